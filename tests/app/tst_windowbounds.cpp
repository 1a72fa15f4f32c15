// Remembered window bounds that do not fit the screens (a damaged record,
// another monitor, another desktop) come back wholly on a screen, frame
// included, moved as little as needed and no larger than the available
// area, before the window is first drawn. Bounds that fit are restored as
// recorded. A window with nothing remembered opens wholly on the screen,
// frame included.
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
#include <functional>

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
        .arg(TestEnv::rectText(outer))
        .arg(leastOuter.width())
        .arg(leastOuter.height())
        .arg(TestEnv::rectText(area));
}

// The child: every window opened in turn on the screen of the file given,
// with the window bounds remembered that CW_REMEMBERED holds (lines of the
// geometry file), each reported as "name|frame|content|least content size|
// available area|frame of the window it belongs to" (the last empty for a
// window that belongs to none on show).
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
    smartWindowsGlobals::windowSpecs() = smartWindowsGlobals::parse(qgetenv("CW_REMEMBERED"));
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
// QT_SCALE_FACTOR; empty for none), with the window bounds `remembered`
// (lines of the geometry file).
QList<Shown> everyWindow(const QString& config, const QByteArray& scale, const QByteArray& remembered = {})
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!scale.isEmpty())
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    env.insert(QStringLiteral("CW_REMEMBERED"), QString::fromUtf8(remembered));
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

// Each window's frame in device pixels, as the platform draws it: measured
// in a child run unscaled where `shown` was at a scale.
QHash<QString, QMargins> deviceFrames(const QString& config, const QByteArray& scale, const QList<Shown>& shown)
{
    QHash<QString, QMargins> frames;
    for (const Shown& w : scale.isEmpty() ? shown : everyWindow(config, QByteArray()))
        frames.insert(w.name, between(w.outer, w.inner));
    return frames;
}

// What is wrong, if anything, with a remembered window back at `inner`
// (content area) with `frame` around it on `area`, all in device pixels,
// that was saved at `saved` past the area's right and bottom edges: its
// frame lies on the area as offTheScreen() asks for `least` content size;
// along each side where the saved size fits, the size is kept and the
// window moved back only as far as needed, its frame at the area's far edge;
// where the saved size does not fit, the frame starts at the area's near
// edge. `slack` device pixels allow for the rounding at a scale.
QString notBackOnTheScreen(const QRect& inner, const QMargins& frame, const QRect& saved, const QSize& least,
                           const QRect& area, int slack)
{
    const QRect outer = inner.marginsAdded(frame);
    if (const QString fault = offTheScreen(outer, least.grownBy(frame), area); !fault.isEmpty())
        return fault;
    const auto near = [slack](int a, int b) { return std::abs(a - b) <= slack; };
    const QSize savedOuter = saved.size().grownBy(frame);
    const bool across = savedOuter.width() <= area.width()
        ? near(inner.width(), saved.width()) && near(outer.right(), area.right())
        : near(outer.left(), area.left());
    const bool down = savedOuter.height() <= area.height()
        ? near(inner.height(), saved.height()) && near(outer.bottom(), area.bottom())
        : near(outer.top(), area.top());
    if (across && down)
        return QString();
    return QStringLiteral("frame %1, saved at %2, on %3").arg(TestEnv::rectText(outer), TestEnv::rectText(saved), TestEnv::rectText(area));
}

// Makes `home` the home of a run of the program: an empty ledger list, and
// the window bounds `remembered` (lines of the geometry file), if any.
// Gives the folder the program's ledger list lies in.
QString prepareHome(const QString& home, const QByteArray& remembered)
{
    const QString books = home + QStringLiteral("/.local/share/Application Support/Coinwheel");
    QDir().mkpath(books + QStringLiteral("/Books"));
    QFile(books + QStringLiteral("/BookList")).open(QIODevice::WriteOnly);
    if (!remembered.isEmpty()) {
        QFile record(home + QStringLiteral("/.config/AppName_WindowData"));
        if (record.open(QIODevice::WriteOnly))
            record.write(remembered);
    }
    return books;
}

// Runs `program` at `scale` (QT_SCALE_FACTOR; empty for none).
void setScale(RealProgram& program, const QByteArray& scale)
{
    if (scale.isEmpty())
        return;
    QProcessEnvironment env = program.process.processEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
    program.process.setProcessEnvironment(env);
}

// Runs the program itself on the offscreen screen of `config` at `scale`,
// with the window bounds `remembered` from its last run (none for a first
// start), until its main window is made, and quits it. The bounds it
// records on the way out come back in `recorded`.
void runOnce(const QString& config, const QByteArray& scale, const QByteArray& remembered,
             QList<windowSpecsClass>* recorded)
{
    QTemporaryDir home;
    RealProgram program(RealProgram::under(home.path()));
    FileOpens opens(prepareHome(home.path(), remembered));
    setScale(program, scale);
    program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start({QStringLiteral("-platform"), QStringLiteral("offscreen:configfile=") + config});
    // The main window reads the ledger list as it is made.
    QVERIFY(TestEnv::waitFor([&] { return opens.opened(QStringLiteral("BookList")); }, 120000));
    program.signal(SIGTERM);
    QVERIFY(program.process.waitForFinished(120000));
    QFile record(home.path() + QStringLiteral("/.config/AppName_WindowData"));
    QVERIFY(record.open(QIODevice::ReadOnly));
    *recorded = smartWindowsGlobals::parse(record.readAll());
}

// Runs the program itself on an X server of the test's own with a window
// manager, one screen of `screen` device pixels, at `scale`, with the
// window bounds `remembered` from its last run (none for a first start),
// until its main window's whole frame, as the X server has it, lies on the
// screen and is `placed` there (a minute at the most); then quits it.
void runUnderAWindowManager(const QSize& screen, const QByteArray& scale, const QByteArray& remembered,
                            const std::function<bool(const QRect& frame, const QRect& area)>& placed)
{
    XDisplay x(screen);
    QVERIFY2(x.start(), qPrintable(x.error()));
    QTemporaryDir home;
    RealProgram program(RealProgram::under(home.path()));
    QVERIFY(program.available());
    prepareHome(home.path(), remembered);
    QProcessEnvironment env = program.process.processEnvironment();
    env.insert(QStringLiteral("DISPLAY"), x.name());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    program.process.setProcessEnvironment(env);
    setScale(program, scale);
    program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

    // The window manager frames the window once it is mapped; the program
    // then fits it again.
    const QRect area(QPoint(0, 0), screen);
    QRect frame;
    const bool onTheScreen = TestEnv::waitFor(
        [&] {
            frame = x.frameOf(QStringLiteral("Coinwheel"));
            return frame.isValid() && area.contains(frame) && placed(frame, area);
        },
        60000);
    QVERIFY2(onTheScreen, qPrintable(QStringLiteral("frame %1 on %2").arg(TestEnv::rectText(frame), TestEnv::rectText(area))));
    program.signal(SIGTERM);
    QVERIFY(program.process.waitForFinished(120000));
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

    // Remembered bounds come back with the whole frame on the screen the
    // window lies on most (else the nearest), moved as little as needed and
    // made smaller only where they do not fit, as the toolkit's own geometry
    // restore does; where even the minimum size does not fit, the title bar
    // and the left edge lie on the screen. The frame is given as the window
    // system draws it, in device pixels; the framework hands it on rounded
    // to logical pixels at the scale, and the fit must still keep it on the
    // screen in device pixels. A frame with a side below zero (a window
    // manager still wrapping the window) is no frame yet.
    void recordsComeBackWhollyOnTheScreen_data()
    {
        QTest::addColumn<QList<QRect>>("areas"); // in logical pixels
        QTest::addColumn<QList<qint64>>("record");
        QTest::addColumn<QSize>("minimum");
        QTest::addColumn<QMargins>("frame"); // in device pixels
        QTest::addColumn<qreal>("scale");
        QTest::addColumn<QRect>("expected");
        const QList<QRect> laptop = {QRect(0, 0, 1366, 768)};
        const QList<QRect> leftOfMain = {kTwoScreens[0], QRect(-1280, 0, 1280, 1024)};
        const QList<QRect> aboveMain = {kTwoScreens[0], QRect(0, -1080, 1920, 1080)};
        const QSize small(400, 300);
        const QMargins f(4, 30, 4, 4);
        const auto row = [&](const char* name, const QList<QRect>& areas, const QList<qint64>& record,
                             const QRect& expected, const QMargins& frame = QMargins(4, 30, 4, 4),
                             const QSize& minimum = QSize(400, 300), qreal scale = 1) {
            QTest::newRow(name) << areas << record << minimum << frame << scale << expected;
        };
        row("fits: unchanged", kTwoScreens, {10, 40, 990, 712}, QRect(10, 40, 990, 712));
        row("on the second screen: unchanged", kTwoScreens, {2000, 100, 800, 600}, QRect(2000, 100, 800, 600));
        row("saved on 1920 x 1080, back on 1366 x 768: left and up as far as needed, lower", laptop,
            {930, 200, 990, 796}, QRect(372, 30, 990, 734));
        row("partly off the bottom edge: up as far as needed", laptop, {100, 500, 800, 400}, QRect(100, 364, 800, 400));
        row("across two screens, mostly on the first: wholly on it", kTwoScreens, {1500, 100, 800, 600},
            QRect(1116, 100, 800, 600));
        row("larger than the screen: as large as the screen", laptop, {-50, -50, 3000, 2000}, QRect(4, 30, 1358, 734));
        row("minimum larger than the screen: title bar and left edge on it", laptop, {500, 300, 990, 712},
            QRect(4, 30, 1500, 900), f, QSize(1500, 900));
        row("minimum wider than the screen, not taller: left edge on it, wholly down", laptop, {500, 300, 990, 712},
            QRect(4, 52, 1500, 712), f, QSize(1500, 300));
        row("second screen unplugged: onto the first", {kTwoScreens[0]}, {2000, 100, 800, 600},
            QRect(1116, 100, 800, 600));
        row("second screen unplugged, the window across both: onto the first", {kTwoScreens[0]},
            {1500, 100, 800, 600}, QRect(1116, 100, 800, 600));
        row("a screen left of the main one: right as far as needed", leftOfMain, {-1400, 100, 800, 600},
            QRect(-1276, 100, 800, 600));
        row("the screen on the left unplugged: onto the main one", {kTwoScreens[0]}, {-900, 100, 800, 600},
            QRect(4, 100, 800, 600));
        row("a screen above the main one: up off the main one", aboveMain, {100, -500, 800, 600},
            QRect(100, -604, 800, 600));
        row("32768 square", kTwoScreens, {0, 0, 32768, 32768}, QRect(4, 30, 1912, 1016));
        row("100000 square", kTwoScreens, {0, 0, 100000, 100000}, QRect(4, 30, 1912, 1016));
        row("largest 32-bit: onto the nearest screen", kTwoScreens,
            {2147483647, 2147483647, 2147483647, 2147483647}, QRect(1924, 30, 1272, 990));
        row("smallest 32-bit", kTwoScreens, {-2147483648LL, -2147483648LL, -2147483648LL, -2147483648LL},
            QRect(4, 30, 990, 712));
        row("left and top -32767", kTwoScreens, {-32767, -32767, 990, 712}, QRect(4, 30, 990, 712));
        row("title bar above the screen", kTwoScreens, {300, 5, 990, 712}, QRect(300, 30, 990, 712));
        row("below every screen", kTwoScreens, {300, 5000, 990, 712}, QRect(300, 334, 990, 712));
        row("zero size takes the window's own", kTwoScreens, {10, 40, 0, 0}, QRect(10, 40, 990, 712));
        row("negative size takes the window's own", kTwoScreens, {10, 40, -5, -1}, QRect(10, 40, 990, 712));
        row("all zero", kTwoScreens, {0, 0, 0, 0}, QRect(4, 30, 990, 712));
        row("smaller than the minimum: the minimum", laptop, {1200, 600, 100, 50}, QRect(962, 464, 400, 300));

        // At a scale the frame the framework hands on is rounded to the
        // nearest logical pixel, at 150 % a side of 2 or 3 device pixels to
        // 1 or 2 logical ones (1.5 or 3 device pixels), at 300 % one of 4 to
        // 1 (3 device pixels): counted so, the frame ends past the screen.
        // 1920 x 1080 at 150 % is 1280 x 720.
        const QList<QRect> at150 = {QRect(0, 0, 1280, 720)};
        row("150 %, a frame of 2 device pixels", at150, {600, 300, 990, 500}, QRect(288, 218, 990, 500),
            QMargins(2, 2, 2, 2), small, 1.5);
        row("150 %, a frame of 3 device pixels, an odd width", at150, {600, 300, 989, 499},
            QRect(288, 218, 989, 499), QMargins(3, 3, 3, 3), small, 1.5);
        row("150 %, a frame of 1 device pixel", at150, {600, 300, 989, 499}, QRect(289, 219, 989, 499),
            QMargins(1, 1, 1, 1), small, 1.5);
        row("150 %, larger than the screen", at150, {-40, -40, 3000, 2000}, QRect(3, 16, 1274, 701),
            QMargins(3, 22, 3, 3), small, 1.5);
        row("125 %, a frame of 2 device pixels", {QRect(0, 0, 1536, 864)}, {900, 500, 777, 555},
            QRect(755, 305, 777, 555), QMargins(2, 2, 2, 2), small, 1.25);
        row("200 %, a frame of 2 device pixels", {QRect(0, 0, 960, 540)}, {600, 300, 800, 400},
            QRect(159, 139, 800, 400), QMargins(2, 2, 2, 2), small, 2);
        row("300 %, a frame of 4 device pixels", {QRect(0, 0, 1280, 720)}, {600, 300, 990, 500},
            QRect(288, 218, 990, 500), QMargins(4, 4, 4, 4), small, 3);
        row("a frame with sides of zero: the title bar still counted", laptop, {930, 200, 990, 796},
            QRect(376, 24, 990, 744), QMargins(0, 24, 0, 0));

        // The frame window still smaller than the window, or not yet around
        // it: fitted as with no frame, not with the sides below zero.
        row("frame window smaller than the window: no frame yet", laptop, {930, 200, 990, 796},
            QRect(376, 0, 990, 768), QMargins(4, 30, -600, -500));
        row("left side below zero: no frame yet", laptop, {-30, -10, 1400, 800}, QRect(0, 0, 1366, 768),
            QMargins(-50, 30, 4, 4));
        row("top side below zero: no frame yet", laptop, {-30, -10, 1400, 800}, QRect(0, 0, 1366, 768),
            QMargins(4, -20, 4, 4));
        row("right side below zero: no frame yet", laptop, {-30, -10, 1400, 800}, QRect(0, 0, 1366, 768),
            QMargins(4, 30, -50, 4));
        row("bottom side below zero: no frame yet", laptop, {-30, -10, 1400, 800}, QRect(0, 0, 1366, 768),
            QMargins(4, 30, 4, -50));
        row("below zero at 150 %: no frame yet", at150, {600, 300, 990, 500}, QRect(290, 220, 990, 500),
            QMargins(2, 2, -3, -3), small, 1.5);
    }
    void recordsComeBackWhollyOnTheScreen()
    {
        QFETCH(QList<QRect>, areas);
        QFETCH(QList<qint64>, record);
        QFETCH(QSize, minimum);
        QFETCH(QMargins, frame);
        QFETCH(qreal, scale);
        QFETCH(QRect, expected);
        // As the framework hands the frame on: each side to the nearest
        // logical pixel.
        const QMargins told(qRound(frame.left() / scale), qRound(frame.top() / scale), qRound(frame.right() / scale),
                            qRound(frame.bottom() / scale));
        const QRect g = ScreenFit::fitted(record[0], record[1], record[2], record[3], QRect(100, 100, 990, 712),
                                          minimum, ScreenFit::framing(told, scale), areas);
        QCOMPARE(g, expected);
        if (frame.left() < 0 || frame.top() < 0 || frame.right() < 0 || frame.bottom() < 0)
            return;
        // In device pixels, as the window system draws it.
        const QRect outer = devicePixels(g, scale).marginsAdded(frame);
        const QSize leastOuter = devicePixels(QRect(QPoint(), minimum), scale).size().grownBy(frame);
        QStringList faults;
        for (const QRect& area : areas) {
            if (const QString fault = offTheScreen(outer, leastOuter, devicePixels(area, scale)); !fault.isEmpty())
                faults << fault;
        }
        QVERIFY2(faults.size() < areas.size(), qPrintable(faults.join(QStringLiteral("; "))));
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
        const QHash<QString, QMargins> frames = deviceFrames(config, scale, shown);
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
        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        QList<windowSpecsClass> specs;
        runOnce(config, scale, QByteArray(), &specs);
        if (QTest::currentTestFailed())
            return;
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
                              .arg(w.name, TestEnv::rectText(w.outer))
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
        // Off the centre by a device pixel at most, for the rounding at the
        // scale.
        runUnderAWindowManager(screen, scale, QByteArray(), [](const QRect& frame, const QRect& area) {
            const QPoint off = offCentre(frame, area);
            return std::abs(off.x()) <= 2 && std::abs(off.y()) <= 2;
        });
    }

    // The windows whose bounds are remembered (the main window, the ledger
    // summary), saved on a 1920 x 1080 screen past the right and bottom
    // edges of a smaller one (an external monitor unplugged), come back
    // with their whole frame on it: moved left and up only as far as
    // needed, as large as saved where that fits, else as large as the
    // screen allows. Checked on the real windows, and for the main window
    // on the program itself: the bounds it records on the way out.
    void rememberedWindowsComeBackWhollyOnASmallerScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QByteArray();
        QTest::newRow("1280 x 720") << QSize(1280, 720) << QByteArray();
        QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << QByteArray("1.5");
    }
    void rememberedWindowsComeBackWhollyOnASmallerScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scale);
        const qreal factor = scale.isEmpty() ? 1.0 : scale.toDouble();
        const int slack = scale.isEmpty() ? 0 : 2;
        const QRect device(QPoint(0, 0), screen);
        const QString config = TestEnv::screenConfig(screen, true);
        QVERIFY(!config.isEmpty());
        const QHash<QString, QRect> saved = {{QStringLiteral("main window"), QRect(930, 200, 990, 796)},
                                             {QStringLiteral("ledger summary"), QRect(1150, 400, 723, 560)}};
        const QByteArray remembered("Coinwheel;930;200;990;796\nLedger Summary;1150;400;723;560\n");

        const QList<Shown> shown = everyWindow(config, scale, remembered);
        QCOMPARE(shown.size(), 13);
        const QHash<QString, QMargins> frames = deviceFrames(config, scale, shown);
        QStringList faults;
        QHash<QString, QSize> least; // in device pixels
        for (const Shown& w : shown) {
            if (!saved.contains(w.name))
                continue;
            least.insert(w.name, devicePixels(QRect(QPoint(), w.least), factor).size());
            if (const QString fault = notBackOnTheScreen(devicePixels(w.inner, factor), frames.value(w.name),
                                                         devicePixels(saved.value(w.name), factor),
                                                         least.value(w.name), device, slack);
                !fault.isEmpty())
                faults << w.name + QStringLiteral(": ") + fault;
        }
        QCOMPARE(least.size(), saved.size());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));

        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        QList<windowSpecsClass> specs;
        runOnce(config, scale, "Coinwheel;930;200;990;796\n", &specs);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(specs.size(), 1);
        const windowSpecsClass& s = specs.first();
        const QString main = QStringLiteral("main window");
        const QString fault =
            notBackOnTheScreen(devicePixels(QRect(s.theLeft, s.theTop, s.theWidth, s.theHeight), factor),
                               frames.value(main), devicePixels(saved.value(main), factor), least.value(main), device,
                               slack);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // Under a window manager the frame is known only once the window is
    // mapped. The main window saved on a 1920 x 1080 screen past the right
    // and bottom edges of a smaller one comes back, as the X server has it,
    // with its whole frame, title bar included, on the screen: moved left
    // only as far as needed (its frame at the right edge) and as tall as
    // the screen.
    void rememberedWindowUnderAWindowManagerComesBackWhollyOnTheScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scale");
        QTest::newRow("1366 x 768") << QSize(1366, 768) << QByteArray();
        QTest::newRow("1920 x 1080 at 150 %") << QSize(1920, 1080) << QByteArray("1.5");
    }
    void rememberedWindowUnderAWindowManagerComesBackWhollyOnTheScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scale);
        if (!XDisplay::installed())
            QSKIP("Xvfb or openbox is not installed");
        // A device pixel or two off the edges for the rounding at the scale.
        const int slack = scale.isEmpty() ? 0 : 2;
        runUnderAWindowManager(screen, scale, "Coinwheel;930;200;990;796\n",
                               [slack](const QRect& frame, const QRect& area) {
                                   return frame.right() >= area.right() - slack && frame.top() <= area.top() + slack;
                               });
    }

    // A window made shorter than its least height on a screen too short for
    // it gets that height back on one with room for it.
    void aShortenedWindowGetsItsLeastHeightBackWhereThereIsRoom()
    {
        QWidget w;
        w.setMinimumSize(400, 700);
        w.setGeometry(10, 40, 500, 760);
        ScreenFit::keepOn(&w, QRect(0, 0, 800, 600));
        QVERIFY2(w.geometry().bottom() < 600 && w.minimumHeight() < 700, qPrintable(TestEnv::rectText(w.geometry())));
        ScreenFit::keepOn(&w, QRect(0, 0, 1920, 1080));
        QCOMPARE(w.minimumHeight(), 700);
        QVERIFY(w.height() >= 700);
    }
};

CW_TEST_MAIN_WITH_CHILD(TestWindowBounds, "--every-window", 3, openEveryWindow)
#include "tst_windowbounds.moc"
