// Remembered window bounds that do not fit the screens (a damaged record,
// another monitor, another desktop) are kept within reach: the size no
// larger than the available area, the title bar on it, before the window
// is first drawn. Bounds that fit are restored as recorded. A window with
// nothing remembered opens wholly on the screen, frame included.
#include "everywindow.h"
#include "fileopens.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/screenfit.h"
#include "realprogram.h"
#include "store/listboxmanager.h"
#include "store/windowspecs.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QLayout>
#include <QScreen>
#include <QTemporaryDir>

#include <algorithm>
#include <csignal>
#include <cstdio>

namespace {
const QList<QRect> kTwoScreens = {QRect(0, 0, 1920, 1050), QRect(1920, 0, 1280, 1024)};

// Whether `g` (content area) with `frame` around it fits `area` and its
// title bar can be grabbed there.
bool withinReach(const QRect& g, const QMargins& frame, const QRect& area)
{
    const QRect outer = g.marginsAdded(frame);
    const int across = std::min(outer.right(), area.right()) - std::max(outer.left(), area.left()) + 1;
    return outer.width() <= area.width() && outer.height() <= area.height() && outer.top() >= area.top()
        && outer.top() < area.bottom() - 10 && across >= std::min(40, outer.width());
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// What is wrong with a window's frame at `outer` on `area`, if anything:
// along each side where the window's least frame size fits, the frame lies
// wholly in the area; where it does not, the left edge and the title bar
// still lie on it.
QString offTheScreen(const QRect& outer, const QSize& leastOuter, const QRect& area)
{
    const bool fitsAcross = leastOuter.width() <= area.width();
    const bool fitsDown = leastOuter.height() <= area.height();
    const bool across = fitsAcross ? outer.left() >= area.left() && outer.right() <= area.right()
                                   : outer.left() >= area.left() && outer.left() < area.right();
    const bool down = fitsDown ? outer.top() >= area.top() && outer.bottom() <= area.bottom()
                               : outer.top() >= area.top() && outer.top() < area.bottom();
    if (across && down)
        return QString();
    return QStringLiteral("frame %1 (at least %2x%3) on %4")
        .arg(text(outer))
        .arg(leastOuter.width())
        .arg(leastOuter.height())
        .arg(text(area));
}

// The child: every window opened in turn on the screen of the file given,
// each reported as "name|frame|content|least content size|available area|
// frame of the window it belongs to" (the last empty for a window that
// belongs to none on show).
int openEveryWindow(int, char** argv)
{
    TestEnv::isolate();
    QByteArray platform = QByteArray("offscreen:configfile=") + argv[2];
    QByteArray dash("-platform");
    char* args[] = {argv[0], dash.data(), platform.data(), nullptr};
    int n = 3;
    QApplication app(n, args);
    Dialogs::install(&TestSeam::seam());
    ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    const auto put = [](const QRect& r) {
        return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    EveryWindow::visit([&](const QString& name, QWidget* w) {
        QSize least = w->minimumSize();
        if (const QLayout* l = w->layout())
            least = least.expandedTo(l->totalMinimumSize());
        const QWidget* parent = w->parentWidget() ? w->parentWidget()->window() : nullptr;
        std::printf("%s|%s|%s|%d,%d|%s|%s\n", qPrintable(name), qPrintable(put(w->frameGeometry())),
                    qPrintable(put(w->geometry())), least.width(), least.height(),
                    qPrintable(put(w->screen()->availableGeometry())),
                    parent && parent->isVisible() ? qPrintable(put(parent->frameGeometry())) : "");
    });
    std::fflush(stdout);
    return 0;
}

QRect rectOf(QStringView s)
{
    const QList<QStringView> v = s.split(QLatin1Char(','));
    return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
}

QSize sizeOf(QStringView s)
{
    const QList<QStringView> v = s.split(QLatin1Char(','));
    return v.size() == 2 ? QSize(v[0].toInt(), v[1].toInt()) : QSize();
}

QMargins between(const QRect& outer, const QRect& inner)
{
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

// A window as the child reports it.
struct Shown {
    QString name;
    QRect outer, inner, area, parentOuter;
    QSize least;
};

// Every window of the program, opened by a child on the screen of
// `config`, at `scale` logical pixels to the device pixel (the framework's
// QT_SCALE_FACTOR; empty for none).
QList<Shown> everyWindow(const QString& config, const QByteArray& scale)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--every-window"), config});
    QList<Shown> shown;
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return shown;
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() == 6)
            shown.append({f[0], rectOf(f[1]), rectOf(f[2]), rectOf(f[4]), rectOf(f[5]), sizeOf(f[3])});
    }
    return shown;
}

// Logical pixels as the framework hands them to the window system at
// `scale`: position and size each rounded to whole device pixels.
QRect devicePixels(const QRect& r, qreal scale)
{
    return QRect(qRound(r.x() * scale), qRound(r.y() * scale), qRound(r.width() * scale), qRound(r.height() * scale));
}

// How far the centre of `r` lies from that of `over`, in half pixels.
QPoint offCentre(const QRect& r, const QRect& over)
{
    return QPoint(2 * r.x() + r.width() - 2 * over.x() - over.width(),
                  2 * r.y() + r.height() - 2 * over.y() - over.height());
}
} // namespace

class TestWindowBounds : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void recordsAreKeptWithinReach_data()
    {
        QTest::addColumn<QList<qint64>>("record");
        QTest::addColumn<QRect>("expected"); // an empty rect: only "within reach" is asserted
        const QRect current(100, 100, 990, 712);
        QTest::newRow("fits: unchanged") << QList<qint64>{10, 40, 990, 712} << QRect(10, 40, 990, 712);
        QTest::newRow("on the second screen: unchanged") << QList<qint64>{2000, 100, 800, 600} << QRect(2000, 100, 800, 600);
        QTest::newRow("partly off the right edge: unchanged") << QList<qint64>{1500, 100, 800, 600} << QRect(1500, 100, 800, 600);
        QTest::newRow("32768 square") << QList<qint64>{0, 0, 32768, 32768} << QRect();
        QTest::newRow("100000 square") << QList<qint64>{0, 0, 100000, 100000} << QRect();
        QTest::newRow("largest 32-bit") << QList<qint64>{2147483647, 2147483647, 2147483647, 2147483647} << QRect();
        QTest::newRow("smallest 32-bit") << QList<qint64>{-2147483648LL, -2147483648LL, -2147483648LL, -2147483648LL}
                                         << QRect(4, 30, 990, 712);
        QTest::newRow("20000 square") << QList<qint64>{0, 0, 20000, 20000} << QRect();
        QTest::newRow("left and top -32767") << QList<qint64>{-32767, -32767, 990, 712} << QRect(4, 30, 990, 712);
        QTest::newRow("title bar above the screen") << QList<qint64>{300, 5, 990, 712} << QRect(300, 30, 990, 712);
        QTest::newRow("below every screen") << QList<qint64>{300, 5000, 990, 712} << QRect();
        QTest::newRow("zero size takes the window's own") << QList<qint64>{10, 40, 0, 0} << QRect(10, 40, 990, 712);
        QTest::newRow("negative size takes the window's own") << QList<qint64>{10, 40, -5, -1} << QRect(10, 40, 990, 712);
        QTest::newRow("all zero") << QList<qint64>{0, 0, 0, 0} << QRect(0, 30, 990, 712);
    }
    void recordsAreKeptWithinReach()
    {
        QFETCH(QList<qint64>, record);
        QFETCH(QRect, expected);
        const QMargins frame(4, 30, 4, 4);
        const QRect g = ScreenFit::fitted(record[0], record[1], record[2], record[3], QRect(100, 100, 990, 712), frame,
                                          kTwoScreens);
        if (!expected.isEmpty())
            QCOMPARE(g, expected);
        QVERIFY2(withinReach(g, frame, kTwoScreens[0]) || withinReach(g, frame, kTwoScreens[1]),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(g.x()).arg(g.y()).arg(g.width()).arg(g.height())));
    }

    // The main window and the real screen: a record far beyond the screen
    // once crashed the window's first paint and took gigabytes.
    void mainWindowOpensWithinTheScreen_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("32768 square") << QByteArray("Coinwheel;0;0;32768;32768");
        QTest::newRow("largest 32-bit") << QByteArray("Coinwheel;0;0;2147483647;2147483647");
        QTest::newRow("20000 square") << QByteArray("Coinwheel;0;0;20000;20000");
        QTest::newRow("off to the top left") << QByteArray("Coinwheel;-32767;-32767;990;712");
        QTest::newRow("zero") << QByteArray("Coinwheel;0;0;0;0");
    }
    void mainWindowOpensWithinTheScreen()
    {
        QFETCH(QByteArray, line);
        smartWindowsGlobals::windowSpecs() = smartWindowsGlobals::parse(line);
        QPointer<SummaryWindow> m = SummaryWindow::instance();
        QVERIFY(m->isVisible());
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY2(withinReach(m->geometry(), QMargins(), area),
                 qPrintable(QStringLiteral("%1,%2 %3x%4").arg(m->x()).arg(m->y()).arg(m->width()).arg(m->height())));
        QVERIFY(!m->grab().isNull()); // the whole window paints
        m->deleteLater();
        QTRY_VERIFY(!m);
    }

    // With nothing remembered every window opens on the screen, frame
    // included: the design size where it fits, less down to the window's
    // minimum where it does not, and on a screen too small even for that
    // the title bar and the left edge on it. The main window's design with
    // its menu bar and toolbar is taller than a 1366 x 768 laptop screen.
    // At a fractional scale the frame covers a fraction of a logical pixel
    // more than the framework tells: it is checked in device pixels.
    void newWindowsOpenOnTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QByteArray();
        QTest::newRow("1280 x 720") << QSize(1280, 720) << QByteArray();
        QTest::newRow("800 x 600") << QSize(800, 600) << QByteArray();
        QTest::newRow("960 x 540") << QSize(960, 540) << QByteArray();
        QTest::newRow("1024 x 500, lower than the ledger summary") << QSize(1024, 500) << QByteArray();
        QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << QByteArray("1.5");
        QTest::newRow("1280 x 720 at 150 %") << QSize(1280, 720) << QByteArray("1.5");
        QTest::newRow("1920 x 1080 at 200 %") << QSize(1920, 1080) << QByteArray("2");
    }
    void newWindowsOpenOnTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scale);
        const qreal factor = scale.isEmpty() ? 1.0 : scale.toDouble();
        const QRect device(QPoint(0, 0), screen);
        const QString config = TestEnv::screenConfig(screen, true);
        QVERIFY(!config.isEmpty());

        // Every window, in a child on that screen; the frames in device
        // pixels as the platform draws them, measured unscaled.
        const QList<Shown> shown = everyWindow(config, scale);
        QCOMPARE(shown.size(), 13); // every window of the program
        QHash<QString, QMargins> frames;
        for (const Shown& w : scale.isEmpty() ? shown : everyWindow(config, QByteArray()))
            frames.insert(w.name, between(w.outer, w.inner));
        QStringList faults;
        for (const Shown& w : shown) {
            QCOMPARE(devicePixels(w.area, factor), device);
            const QMargins frame = frames.value(w.name);
            QVERIFY2(!frame.isNull(), qPrintable(w.name + QStringLiteral(": no frame")));
            const QRect outer = devicePixels(w.inner, factor).marginsAdded(frame);
            const QSize leastOuter = devicePixels(QRect(QPoint(), w.least), factor).size().grownBy(frame);
            if (const QString fault = offTheScreen(outer, leastOuter, device); !fault.isEmpty())
                faults << w.name + QStringLiteral(": ") + fault;
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        // The main window of the program itself, on its first start: the
        // bounds it records on the way out, with the frame measured above.
        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        if (!program.available())
            QSKIP("the program is not built");
        const QString books = home.path() + QStringLiteral("/.local/share/Application Support/Coinwheel");
        QVERIFY(QDir().mkpath(books + QStringLiteral("/Books")));
        QFile(books + QStringLiteral("/BookList")).open(QIODevice::WriteOnly);
        FileOpens opens(books);
        if (!scale.isEmpty()) {
            QProcessEnvironment env = program.process.processEnvironment();
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
            program.process.setProcessEnvironment(env);
        }
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start({QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config});
        // The main window reads the ledger list as it is made.
        QVERIFY(TestEnv::waitFor([&] { return opens.opened(QStringLiteral("BookList")); }, 120000));
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(120000));
        QFile record(home.path() + QStringLiteral("/.config/AppName_WindowData"));
        QVERIFY(record.open(QIODevice::ReadOnly));
        const QList<windowSpecsClass> specs = smartWindowsGlobals::parse(record.readAll());
        QCOMPARE(specs.size(), 1);
        const windowSpecsClass& s = specs.first();
        const auto main = std::find_if(shown.begin(), shown.end(), [](const Shown& w) { return w.name == "main window"; });
        QVERIFY(main != shown.end());
        const QMargins frame = frames.value(main->name);
        const QRect outer = devicePixels(QRect(s.theLeft, s.theTop, s.theWidth, s.theHeight), factor).marginsAdded(frame);
        const QSize leastOuter = devicePixels(QRect(QPoint(), main->least), factor).size().grownBy(frame);
        const QString fault = offTheScreen(outer, leastOuter, device);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // With nothing remembered a window opens where its design puts it, its
    // frame centred: the main window, the ledger summary, About and the
    // new-version window on the main screen; a dialog over the window it
    // belongs to, else on the main screen, where the framework puts one.
    void newWindowsOpenCentred()
    {
        const QString config = TestEnv::screenConfig(QSize(1920, 1080), true);
        const QList<Shown> shown = everyWindow(config, QByteArray());
        QCOMPARE(shown.size(), 13);
        const QStringList onTheScreen = {"main window", "ledger summary", "about", "new version"};
        QStringList faults;
        int overAWindow = 0;
        for (const Shown& w : shown) {
            const bool overParent = !onTheScreen.contains(w.name) && w.parentOuter.isValid();
            overAWindow += overParent;
            const QPoint off = offCentre(w.outer, overParent ? w.parentOuter : w.area);
            if (std::abs(off.x()) > 1 || std::abs(off.y()) > 1)
                faults << QStringLiteral("%1: frame %2, %3 half pixels off the centre of %4")
                              .arg(w.name, text(w.outer))
                              .arg(std::max(std::abs(off.x()), std::abs(off.y())))
                              .arg(overParent ? QStringLiteral("its window") : QStringLiteral("the screen"));
        }
        QVERIFY(overAWindow >= 5); // the sheets and the windows the main window opens
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }

    // Under a window manager a window's frame becomes known only once the
    // window is mapped, after it was placed. The program, started for the
    // first time, fits its main window again then: as the X server has it,
    // its whole frame, title bar included, lies on the screen, also where
    // the frame is a fraction of a pixel at the scale, and the frame is
    // centred on the screen.
    void firstStartUnderAWindowManagerOpensWhollyOnTheScreenCentred_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("1366 x 768, lower than the window") << QSize(1366, 768) << QByteArray();
        QTest::newRow("1920 x 1080") << QSize(1920, 1080) << QByteArray();
        QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << QByteArray("1.5");
    }
    void firstStartUnderAWindowManagerOpensWhollyOnTheScreenCentred()
    {
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scale);
        if (!XDisplay::installed())
            QSKIP("Xvfb or openbox is not installed");
        XDisplay x(screen);
        QVERIFY2(x.start(), qPrintable(x.error()));

        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        QVERIFY(program.available());
        const QString books = home.path() + QStringLiteral("/.local/share/Application Support/Coinwheel");
        QVERIFY(QDir().mkpath(books + QStringLiteral("/Books")));
        QFile(books + QStringLiteral("/BookList")).open(QIODevice::WriteOnly);
        QProcessEnvironment env = program.process.processEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!scale.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        program.process.setProcessEnvironment(env);
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

        // The window manager frames the window once it is mapped; the
        // program then fits it again. Off the centre by a device pixel at
        // most, for the rounding at the scale.
        const QRect area(QPoint(0, 0), screen);
        QRect frame;
        const bool placed = TestEnv::waitFor(
            [&] {
                frame = x.frameOf(QStringLiteral("Coinwheel"));
                const QPoint off = offCentre(frame, area);
                return frame.isValid() && area.contains(frame) && std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
            },
            60000);
        QVERIFY2(placed, qPrintable(QStringLiteral("frame %1 on %2").arg(text(frame), text(area))));
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(120000));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestWindowBounds, "--every-window", 3, openEveryWindow)
#include "tst_windowbounds.moc"
