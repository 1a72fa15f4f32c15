// The main window's frame under real window managers, on screens too small
// for it or at a fractional scale: as the X server has it once the window
// manager has framed it, the frame lies wholly on the screen's free area
// (the window manager's work area), not a pixel past it, its title bar
// within reach; and the bounds the program records on the way out are
// where the window really is.
#include "realprogram.h"
#include "store/windowspecs.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>

namespace {
using WM = XDisplay::WindowManager;
} // namespace

class TestFramesOnScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartFrameLiesOnTheFreeArea_data()
    {
        QTest::addColumn<int>("wm");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("icewm, 1024 x 600") << int(WM::Icewm) << QSize(1024, 600) << QByteArray();
        QTest::newRow("icewm, 800 x 600") << int(WM::Icewm) << QSize(800, 600) << QByteArray();
        QTest::newRow("icewm, 1366 x 768 at 125 %") << int(WM::Icewm) << QSize(1366, 768) << QByteArray("1.25");
        QTest::newRow("fluxbox, 1366 x 768") << int(WM::Fluxbox) << QSize(1366, 768) << QByteArray();
        QTest::newRow("fluxbox, 1024 x 600") << int(WM::Fluxbox) << QSize(1024, 600) << QByteArray();
        // KWin maps a window as tall as the screen maximised vertically,
        // taller than it asked for.
        QTest::newRow("kwin, 1024 x 600") << int(WM::Kwin) << QSize(1024, 600) << QByteArray();
        QTest::newRow("no window manager, 1366 x 768 at 150 %") << int(WM::None) << QSize(1366, 768) << QByteArray("1.5");
    }
    void firstStartFrameLiesOnTheFreeArea()
    {
        QFETCH(int, wm);
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scale);
        if (!XDisplay::installed(WM(wm)))
            QSKIP("Xvfb, the X clients or the window manager are not installed");
        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        XDisplay x(screen, WM(wm));
        QVERIFY2(x.start(), qPrintable(x.error()));
        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        const QString books = home.path() + QStringLiteral("/.local/share/Application Support/Coinwheel");
        QVERIFY(QDir().mkpath(books + QStringLiteral("/Books")));
        QVERIFY(QFile(books + QStringLiteral("/BookList")).open(QIODevice::WriteOnly));
        program.onDisplay(x.name(), scale);
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

        // The start over: the version check's message (the test's network
        // fails) has come up over the main window, a dialog smaller than the
        // splash window (503 x 226 at 100 %). Then the main window's
        // frame lies on the free area: once the window manager has framed
        // the window, the program fits it again.
        const QRect area = x.workArea();
        const qreal factor = scale.isEmpty() ? 1.0 : scale.toDouble();
        XDisplay::Window main;
        bool message = false;
        const auto look = [&] {
            for (const XDisplay::Window& w : x.windowsOf(QStringLiteral("Coinwheel"))) {
                if (!w.dialog)
                    main = w;
                message = message || (w.dialog && w.content.width() < 480 * factor);
            }
        };
        QVERIFY(TestEnv::waitFor([&] { return look(), message && main.frame.isValid(); }, 60000));
        const bool onTheArea = TestEnv::waitFor([&] { return look(), area.contains(main.frame); }, 10000);
        QVERIFY2(onTheArea, qPrintable(QStringLiteral("frame %1 on %2").arg(TestEnv::rectText(main.frame), TestEnv::rectText(area))));

        // What the program records is where its window is.
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(60000));
        if (!scale.isEmpty())
            return; // recorded in logical pixels
        QFile record(home.path() + QStringLiteral("/.config/AppName_WindowData"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QList<windowSpecsClass> specs = smartWindowsGlobals::parse(record.readAll());
        QCOMPARE(specs.size(), 1);
        const QRect recorded(specs[0].theLeft, specs[0].theTop, specs[0].theWidth, specs[0].theHeight);
        QCOMPARE(TestEnv::rectText(recorded), TestEnv::rectText(main.content));
    }
};

CW_TEST_MAIN(TestFramesOnScreen)
#include "tst_framesonscreen.moc"
