// A screen that goes away, or whose area shrinks, while the program runs
// takes no window with it: the main window, no longer wholly on a screen,
// comes back wholly on one by the fit it had at opening. A window moved to
// a monitor of another scale keeps its size in its own units. The program itself
// runs on an X server of the test's own whose one screen is cut into
// monitors, the frame read from the X server.
#include "realprogram.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>

namespace {
// A home with no ledgers whose main window is remembered at `remembered`
// (a line of the window positions' file).
bool noLedgersAndWindowAt(const QString& home, const QByteArray& remembered)
{
    const QString books = home + QStringLiteral("/.local/share/Application Support/Coinwheel");
    return QDir().mkpath(books + QStringLiteral("/Books"))
        && TestEnv::writeFile(books + QStringLiteral("/BookList"), QByteArray())
        && TestEnv::writeFile(home + QStringLiteral("/.config/AppName_WindowData"), remembered + '\n');
}
using WM = XDisplay::WindowManager;
} // namespace

class TestScreenChanges : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theMainWindowComesBackOntoAScreen_data()
    {
        QTest::addColumn<int>("wm");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<QRect>>("monitors"); // before the change
        QTest::addColumn<QByteArray>("remembered");
        QTest::addColumn<int>("changed");   // the monitor that changes
        QTest::addColumn<QRect>("becomes"); // its new bounds; none: it goes
        QTest::addColumn<QRect>("area");    // where the window must be then
        const QList<QRect> beside = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 1366, 768)};
        for (WM wm : {WM::Openbox, WM::None}) {
            const QByteArray name = XDisplay::nameOf(wm).toLatin1();
            QTest::newRow(QByteArray(name + ": the second monitor unplugged").constData())
                << int(wm) << QSize(3286, 1080) << beside << QByteArray("Coinwheel;2100;100;990;600") << 1 << QRect()
                << beside[0];
            QTest::newRow(QByteArray(name + ": 1920 x 1080 lowered to 1366 x 768").constData())
                << int(wm) << QSize(1920, 1080) << QList<QRect>{beside[0]} << QByteArray("Coinwheel;800;300;990;600")
                << 0 << QRect(0, 0, 1366, 768) << QRect(0, 0, 1366, 768);
        }
    }
    void theMainWindowComesBackOntoAScreen()
    {
        QFETCH(int, wm);
        QFETCH(QSize, screen);
        QFETCH(QList<QRect>, monitors);
        QFETCH(QByteArray, remembered);
        QFETCH(int, changed);
        QFETCH(QRect, becomes);
        QFETCH(QRect, area);
        if (!XDisplay::installed(WM(wm)))
            QSKIP("Xvfb, the X clients or the window manager are not installed");
        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        XDisplay x(screen, WM(wm));
        QVERIFY2(x.start(), qPrintable(x.error()));
        QVERIFY2(x.setMonitors(monitors), qPrintable(x.error()));

        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        QVERIFY(noLedgersAndWindowAt(home.path(), remembered));
        program.onDisplay(x.name());
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

        // First where it was remembered, on the monitor that changes, the
        // start over: the version check's message (the test's network
        // fails) has come up over the main window, a dialog smaller than the
        // splash window (503 x 226).
        const QRect before = monitors[changed];
        QRect frame;
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         const QList<XDisplay::Window> windows = x.windowsOf(QStringLiteral("Coinwheel"));
                         frame = x.frameOf(QStringLiteral("Coinwheel"));
                         return frame.isValid() && before.contains(frame)
                             && std::any_of(windows.cbegin(), windows.cend(),
                                            [](const auto& w) { return w.dialog && w.content.width() < 480; });
                     },
                     60000),
                 qPrintable(QStringLiteral("frame %1 on %2").arg(TestEnv::rectText(frame), TestEnv::rectText(before))));
        QVERIFY(becomes.isValid() ? x.setMonitor(changed, becomes) : x.removeMonitor(changed));
        const bool back = TestEnv::waitFor(
            [&] {
                frame = x.frameOf(QStringLiteral("Coinwheel"));
                return frame.isValid() && area.contains(frame);
            },
            15000);
        QVERIFY2(back, qPrintable(QStringLiteral("frame %1 on %2").arg(TestEnv::rectText(frame), TestEnv::rectText(area))));
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(60000));
    }

    // Moved to a monitor of twice the scale and back, the main window keeps
    // its size in its own units (990 x 600, which both monitors have room
    // for) and lies wholly on the monitor it came to; Page Setup opened on
    // the monitor at 200 % fits it.
    void aWindowMovedToAMonitorOfAnotherScaleKeepsItsOwnSize_data()
    {
        QTest::addColumn<int>("wm");
        QTest::addColumn<QByteArray>("remembered");
        QTest::addColumn<int>("first"); // the monitor it opens on
        QTest::addColumn<bool>("later"); // moved once the fits of its opening are over
        QTest::newRow("openbox, from 100 %") << int(WM::Openbox) << QByteArray("Coinwheel;200;150;990;600") << 0 << false;
        QTest::newRow("openbox, from 100 %, later") << int(WM::Openbox) << QByteArray("Coinwheel;200;150;990;600") << 0
                                                    << true;
        QTest::newRow("no window manager, from 100 %") << int(WM::None) << QByteArray("Coinwheel;200;150;990;600") << 0
                                                       << false;
    }
    void aWindowMovedToAMonitorOfAnotherScaleKeepsItsOwnSize()
    {
        QFETCH(int, wm);
        QFETCH(QByteArray, remembered);
        QFETCH(int, first);
        QFETCH(bool, later);
        if (!XDisplay::installed(WM(wm)))
            QSKIP("Xvfb, the X clients or the window manager are not installed");
        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        const QList<QRect> monitors = {QRect(0, 0, 1920, 1080), QRect(1920, 0, 2560, 1440)};
        const QList<int> scales = {1, 2};
        const QSize own(990, 600);
        XDisplay x(QSize(4480, 1440), WM(wm));
        QVERIFY2(x.start(), qPrintable(x.error()));
        QVERIFY2(x.setMonitors(monitors), qPrintable(x.error()));

        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        QVERIFY(noLedgersAndWindowAt(home.path(), remembered));
        program.onDisplay(x.name());
        QProcessEnvironment env = program.process.processEnvironment();
        env.insert(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), QStringLiteral("1;2"));
        program.process.setProcessEnvironment(env);
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

        XDisplay::Window main;
        QRect setup; // Page Setup's frame, when it is up
        const auto look = [&] {
            main = {};
            setup = QRect();
            bool dialog = false;
            for (const XDisplay::Window& w : x.windowsOf(QStringLiteral("Coinwheel"))) {
                if (!w.dialog)
                    main = w;
                else if (w.title == QLatin1String("Page Setup"))
                    setup = w.frame;
                dialog = dialog || w.dialog;
            }
            return dialog;
        };
        // The main window on monitor `m`, its own size in that monitor's
        // device pixels.
        const auto onMonitor = [&](int m) {
            QString seen;
            const bool there = TestEnv::waitFor(
                [&] {
                    look();
                    seen = QStringLiteral("frame %1, content %2").arg(TestEnv::rectText(main.frame), TestEnv::rectText(main.content));
                    return monitors[m].contains(main.frame) && main.content.size() == own * scales[m];
                },
                15000);
            if (!there)
                qWarning("on %s at %d00 %%: %s", qPrintable(TestEnv::rectText(monitors[m])), scales[m], qPrintable(seen));
            return there;
        };

        // The start's message (the test's network fails) answered.
        QVERIFY(TestEnv::waitFor([&] { return look() && main.frame.isValid(); }, 60000));
        QVERIFY(x.key(QStringLiteral("Return")));
        QVERIFY(TestEnv::waitFor([&] { return !look() && main.frame.isValid(); }, 20000));
        QVERIFY(onMonitor(first));

        const int other = 1 - first;
        if (later) // the window is watched for a window manager's frame for ten seconds after it opens
            QTest::qWait(11000);
        for (int m : {other, first}) {
            QVERIFY(x.moveWindow(main.id, monitors[m].topLeft() + QPoint(150, 100)));
            QVERIFY(onMonitor(m));
            if (scales[m] != 2)
                continue;
            // Page Setup opened there lies on it, OK and Cancel with it.
            QVERIFY(x.key(QStringLiteral("ctrl+shift+p")));
            const bool fits = TestEnv::waitFor(
                [&] {
                    look();
                    return setup.isValid() && monitors[m].contains(setup);
                },
                20000);
            QVERIFY2(fits, qPrintable(QStringLiteral("Page Setup at %1 on %2").arg(TestEnv::rectText(setup), TestEnv::rectText(monitors[m]))));
            QVERIFY(x.key(QStringLiteral("Escape")));
            QVERIFY(TestEnv::waitFor([&] { return !look() && main.frame.isValid(); }, 20000));
        }
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(60000));
    }
};

CW_TEST_MAIN(TestScreenChanges)
#include "tst_screenchanges.moc"
