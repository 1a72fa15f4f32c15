// The notes pane and the screen: opening it grows the main window, and a
// window that would then reach past the screen it is on is moved up, and
// only where the screen is too short made shorter, so that the whole of it,
// frame, menu bar and toolbar included, stays on that screen; the room for
// the notes then comes from the transactions list. Closing the pane gives
// the window back the height it had. Checked on an offscreen screen 940
// pixels high, and on real X screens with a window manager, the frame as
// the X server has it, at scales and on a second monitor.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "store/listboxmanager.h"
#include "store/windowspecs.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QDir>
#include <QFile>
#include <QLayout>
#include <QScreen>

#include <cstdio>
#include <cstdlib>

#include <poll.h>

namespace {
constexpr int kScreenHeight = 940;

// A ledger "  Home" with one account, selected in the main window.
bool makeLedger()
{
    ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    ListModel acc(Acc::kColumns);
    acc.addRowCells({"999", "Bank", "Base Account", "100.00", "", "", ""});
    return ListboxManager::saveListBox(acc, LedgerFiles::accountFile("  Home"))
        && LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {"  Home"});
}

QString text(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The child: the main window on the X server of DISPLAY, at the bounds
// CW_REMEMBERED holds (a line of the geometry file; none for a first
// start), its notes pane opened and closed on the parent's word. Reports
// "least W H" (the window's least size in device pixels), then "ready",
// "opened", "closed" as it goes; waits for "open" and "close" on its input.
int notesOnX(int argc, char** argv)
{
    TestEnv::isolate();
    QApplication app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    if (!makeLedger())
        return 1;
    smartWindowsGlobals::windowSpecs() = smartWindowsGlobals::parse(qgetenv("CW_REMEMBERED"));
    SummaryWindow* w = SummaryWindow::instance();
    if (!QTest::qWaitForWindowExposed(w))
        return 1;
    w->LedgerList->setListIndex(0);
    const auto say = [](const QString& s) {
        std::printf("%s\n", qPrintable(s));
        std::fflush(stdout);
    };
    const qreal scale = w->devicePixelRatio();
    const QSize least = w->minimumSize().expandedTo(w->layout()->totalMinimumSize());
    say(QStringLiteral("least %1 %2").arg(qRound(least.width() * scale)).arg(qRound(least.height() * scale)));
    say(QStringLiteral("ready"));
    // The parent's word is awaited with the event loop running: the window
    // manager's frame comes meanwhile, and with it the fit at opening.
    QFile in;
    in.open(stdin, QIODevice::ReadOnly);
    const auto word = [&in] {
        TestEnv::waitFor(
            [] {
                pollfd p{0, POLLIN, 0};
                return ::poll(&p, 1, 0) > 0;
            },
            120000);
        return in.readLine().trimmed();
    };
    for (const char* step : {"open", "close"}) {
        if (word() != step)
            return 1;
        w->Toolbar11_Action("Notes");
        if (w->notesOpen != (qstrcmp(step, "open") == 0))
            return 1;
        // Where the window is to be, in device pixels.
        const QRect g = w->geometry();
        say(QStringLiteral("%1ed %2 %3 %4 %5")
                .arg(QLatin1String(step))
                .arg(qRound(g.x() * scale))
                .arg(qRound(g.y() * scale))
                .arg(qRound(g.width() * scale))
                .arg(qRound(g.height() * scale)));
    }
    word();
    return 0;
}

// What is wrong, if anything, with a frame on `area`: wholly on it where
// the least frame fits, else its title bar at the area's top (`slack`
// device pixels below it for the rounding at a scale).
QString offTheArea(const QRect& frame, const QSize& leastFrame, const QRect& area, int slack)
{
    const bool fits = leastFrame.height() <= area.height();
    const bool down = fits ? frame.top() >= area.top() && frame.bottom() <= area.bottom()
                           : frame.top() >= area.top() && frame.top() <= area.top() + slack;
    if (down && frame.left() >= area.left() && frame.right() <= area.right())
        return QString();
    return QStringLiteral("frame %1 (at least %2x%3) on %4")
        .arg(text(frame))
        .arg(leastFrame.width())
        .arg(leastFrame.height())
        .arg(text(area));
}
} // namespace

class TestNotesScreen : public QObject {
    Q_OBJECT
    SummaryWindow* w = nullptr;

private slots:
    void initTestCase()
    {
        QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().height(), kScreenHeight);
        QVERIFY(makeLedger());
        w = SummaryWindow::instance();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        w->LedgerList->setListIndex(0);
    }

    void init()
    {
        if (w->notesOpen)
            w->Toolbar11_Action("Notes");
    }

    void notesPaneKeepsTheWholeWindowOnTheScreen_data()
    {
        QTest::addColumn<int>("top");           // of the window's frame
        QTest::addColumn<int>("contentHeight"); // before the pane opens
        QTest::newRow("design size, top 143: moved up") << 143 << int(SummaryWindow::kDesignHeight);
        QTest::newRow("design size, top 20: moved up, shorter") << 20 << int(SummaryWindow::kDesignHeight);
        QTest::newRow("content 650, top 40: fits") << 40 << 650;
        QTest::newRow("minimum size, top 50: fits") << 50 << int(SummaryWindow::kMinHeight);
        QTest::newRow("content 800, top 0: shorter") << 0 << 800;
    }
    void notesPaneKeepsTheWholeWindowOnTheScreen()
    {
        QFETCH(int, top);
        QFETCH(int, contentHeight);
        w->setContentHeight(contentHeight);
        w->move(w->frameGeometry().left(), top);
        const int around = w->frameGeometry().height() - w->contentHeight();
        QVERIFY(around > 0); // menu bar and toolbar at least
        const int grown = contentHeight + 150 + around;

        w->Toolbar11_Action("Notes");
        QVERIFY(w->notesOpen);
        const QRect frame = w->frameGeometry();
        QVERIFY2(frame.top() >= 0 && frame.bottom() < kScreenHeight, qPrintable(text(frame)));
        if (grown <= kScreenHeight) {
            // Grown whole, moved up only as far as needed.
            QCOMPARE(frame.height(), grown);
            QCOMPARE(frame.top(), std::min(top, kScreenHeight - grown));
        } else {
            QCOMPARE(frame.top(), 0);
            QCOMPARE(frame.height(), kScreenHeight);
        }
        // The notes field lies wholly within the window's content area.
        QVERIFY(w->notesfld->isVisible());
        QVERIFY(w->content()->rect().contains(w->notesfld->geometry()));

        w->Toolbar11_Action("Notes");
        QVERIFY(!w->notesOpen);
        QCOMPARE(w->contentHeight(), contentHeight);
        QVERIFY(w->frameGeometry().top() >= 0 && w->frameGeometry().bottom() < kScreenHeight);
    }

    // On an X server with a window manager, the frame as the X server has
    // it lies wholly on the screen (or monitor) the window is on after the
    // pane opens and after it closes; where not even the window's least
    // size fits, its title bar is at the screen's top.
    void notesPaneKeepsTheFrameOnItsScreenUnderAWindowManager_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QList<QRect>>("monitors"); // none: the whole screen
        QTest::addColumn<QByteArray>("scale");
        QTest::addColumn<QByteArray>("remembered");
        QTest::addColumn<int>("on"); // the monitor the window is on
        QTest::newRow("800 x 600") << QSize(800, 600) << QList<QRect>() << QByteArray() << QByteArray() << 0;
        QTest::newRow("1366 x 768 at 125 %") << QSize(1366, 768) << QList<QRect>() << QByteArray("1.25")
                                             << QByteArray() << 0;
        QTest::newRow("1366 x 768 at 150 %") << QSize(1366, 768) << QList<QRect>() << QByteArray("1.5")
                                             << QByteArray() << 0;
        QTest::newRow("second monitor beside") << QSize(3286, 1080)
                                               << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1366, 768)}
                                               << QByteArray() << QByteArray("Coinwheel;2100;60;990;600") << 1;
        QTest::newRow("second monitor below") << QSize(1920, 1848)
                                              << QList<QRect>{QRect(0, 0, 1920, 1080), QRect(0, 1080, 1366, 768)}
                                              << QByteArray() << QByteArray("Coinwheel;100;1150;990;600") << 1;
    }
    void notesPaneKeepsTheFrameOnItsScreenUnderAWindowManager()
    {
        QFETCH(QSize, screen);
        QFETCH(QList<QRect>, monitors);
        QFETCH(QByteArray, scale);
        QFETCH(QByteArray, remembered);
        QFETCH(int, on);
        if (!XDisplay::installed())
            QSKIP("Xvfb or openbox is not installed");
        XDisplay x(screen);
        QVERIFY2(x.start(), qPrintable(x.error()));
        if (!monitors.isEmpty())
            QVERIFY2(x.setMonitors(monitors), qPrintable(x.error()));
        // The window manager's work area, as it has it at the time (it
        // follows the monitors).
        const auto area = [&] { return monitors.isEmpty() ? x.workArea() : monitors[on].intersected(x.workArea()); };

        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!scale.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        env.insert(QStringLiteral("CW_REMEMBERED"), QString::fromLatin1(remembered));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--notes-on-x")});
        const auto heard = [&](const char* word) {
            return TestEnv::waitFor(
                [&] { return child.canReadLine() || child.state() == QProcess::NotRunning; }, 60000)
                && child.readLine().trimmed().startsWith(word);
        };
        QVERIFY(TestEnv::waitFor([&] { return child.canReadLine(); }, 60000));
        const QList<QByteArray> least = child.readLine().trimmed().split(' ');
        QCOMPARE(least.size(), 3);
        QVERIFY(heard("ready"));
        QRect frame;
        QVERIFY(TestEnv::waitFor([&] { return (frame = x.frameOf(QStringLiteral("Coinwheel"))).isValid(); }, 30000));

        QStringList faults;
        for (const char* step : {"open", "close"}) {
            child.write(QByteArray(step) + '\n');
            QVERIFY(TestEnv::waitFor([&] { return child.canReadLine(); }, 60000));
            const QList<QByteArray> said = child.readLine().trimmed().split(' ');
            QCOMPARE(said.size(), 5);
            QVERIFY(said[0].startsWith(step));
            const QRect put(said[1].toInt(), said[2].toInt(), said[3].toInt(), said[4].toInt());
            // The frame once the window manager has followed the program
            // (a device pixel or two off at a scale); the least frame is the
            // least size with that frame around it.
            const auto near = [](const QRect& a, const QRect& b) {
                return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2
                    && std::abs(a.width() - b.width()) <= 2 && std::abs(a.height() - b.height()) <= 2;
            };
            XDisplay::Window main;
            const bool followed = TestEnv::waitFor(
                [&] {
                    for (const XDisplay::Window& win : x.windowsOf(QString())) {
                        if (!win.dialog && win.title == QLatin1String("Coinwheel"))
                            main = win;
                    }
                    return near(main.content, put);
                },
                10000);
            QVERIFY2(followed, qPrintable(QStringLiteral("after %1 the window is at %2, put at %3")
                                              .arg(QLatin1String(step), text(main.content), text(put))));
            const QSize leastFrame =
                QSize(least[1].toInt(), least[2].toInt()) + (main.frame.size() - main.content.size());
            if (const QString fault = offTheArea(main.frame, leastFrame, area(), scale.isEmpty() ? 0 : 2);
                !fault.isEmpty())
                faults << QStringLiteral("after %1: %2").arg(QLatin1String(step), fault);
        }
        child.write("end\n");
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
    }
};

// The offscreen platform is given one screen 940 pixels high.
int main(int argc, char** argv)
{
    if (argc == 2 && qstrcmp(argv[1], "--notes-on-x") == 0)
        return notesOnX(argc, argv);
    TestEnv::isolate();
    TestEnv::useScreen(QSize(1280, kScreenHeight));
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    Dialogs::install(&TestSeam::seam());
    TestNotesScreen tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_notesscreen.moc"
