// Where no window manager hands the keyboard on, a dialog or window that
// closes gives the keys back to the window it belongs to (a window of its
// own, to the one that had them before): after Page Setup or Preferences,
// opened and closed with the keyboard, Ctrl+Q still quits the program; the
// main window has the keys again after each of the program's windows
// closes. On an X server of the test's own with no window manager.
#include "everywindow.h"
#include "realprogram.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

#include <algorithm>
#include <functional>

namespace {
using WM = XDisplay::WindowManager;

// Whether the program shows its main window alone.
bool mainAlone(const QList<XDisplay::Window>& windows)
{
    return windows.size() == 1 && !windows[0].dialog;
}

// The child on the X server (DISPLAY), the application as the program
// makes it: each window shown from the main window, given the keys and
// closed; prints "window|yes" where the main window has the keys again,
// else "window|no".
int closeEachWindow(int argc, char** argv)
{
    TestEnv::isolate();
    App app(argc, argv);
    ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    SummaryWindow* m = EveryWindow::openLedger();
    const auto hasKeys = [](QWidget* w) { return TestEnv::waitFor([w] { return QApplication::activeWindow() == w; }, 5000); };
    m->activateWindow();
    if (!hasKeys(m))
        return 1;
    const auto tryOne = [&](const char* name, const std::function<QWidget*()>& open) {
        QPointer<QWidget> w = open();
        w->show();
        w->activateWindow();
        const bool had = hasKeys(w);
        w->close();
        std::printf("%s|%s\n", name, had && hasKeys(m) ? "yes" : "no");
        std::fflush(stdout);
        if (!hasKeys(m)) { // on for the next one
            m->activateWindow();
            hasKeys(m);
        }
    };
    m->accountsBox->setListIndex(1);
    tryOne("account window", [m] { m->showAccountTransactions(); return indAccWindow::instance(); });
    tryOne("Ledger Summary", [m] { m->showLedgerSummary(); return ledgerWindow::instance(); });
    tryOne("Transfer", [m] { m->showTransferWindow(); return transferWindow::instance(); });
    tryOne("the editor", [m] { m->showTransactionEditor(); return TransactionWindow::instance(); });
    tryOne("Charts", [m] { m->showCharts(); return chartingWindow::instance(); });
    tryOne("About", [] { return aboutWindow::instance(); });
    return 0;
}
} // namespace

class TestKeysAfterClose : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theKeysComeBackWhenADialogCloses_data()
    {
        QTest::addColumn<QStringList>("open"); // keys that open the dialog from the main window
        QTest::addColumn<QString>("title");
        QTest::newRow("Page Setup") << QStringList{QStringLiteral("ctrl+shift+p")} << QStringLiteral("Page Setup");
        QTest::newRow("Preferences") << QStringList{QStringLiteral("alt+e"), QStringLiteral("Up"), QStringLiteral("Return")}
                                     << QStringLiteral("Preferences");
    }
    void theKeysComeBackWhenADialogCloses()
    {
        QFETCH(QStringList, open);
        QFETCH(QString, title);
        if (!XDisplay::installed(WM::None))
            QSKIP("Xvfb or the X clients are not installed");
        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        XDisplay x(QSize(1280, 800), WM::None);
        QVERIFY2(x.start(), qPrintable(x.error()));
        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        program.onDisplay(x.name());
        program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

        // The start's message (the test's network fails) answered, the main
        // window has the keys.
        QList<XDisplay::Window> windows;
        const auto focusOn = [&](bool dialog) {
            windows = x.windowsOf(QStringLiteral("Coinwheel"));
            const QString focus = x.focus();
            return std::any_of(windows.cbegin(), windows.cend(),
                               [&](const auto& w) { return w.dialog == dialog && w.id == focus; });
        };
        // A key typed as a window comes may come before the program takes
        // it: typed again until it does its work.
        const auto pressUntil = [&](const QString& key, const std::function<bool()>& done) {
            return TestEnv::waitFor(
                [&] {
                    x.key(key);
                    return TestEnv::waitFor(done, 1000);
                },
                20000);
        };
        QVERIFY(TestEnv::waitFor([&] { return focusOn(true); }, 60000));
        QVERIFY(pressUntil(QStringLiteral("Return"), [&] { return focusOn(false) && mainAlone(windows); }));

        for (const QString& k : open)
            QVERIFY(x.key(k));
        QVERIFY2(TestEnv::waitFor(
                     [&] {
                         return focusOn(true)
                             && std::any_of(windows.cbegin(), windows.cend(), [&](const auto& w) { return w.title == title; });
                     },
                     20000),
                 qPrintable(title + QStringLiteral(" did not open with the keys")));
        QVERIFY(pressUntil(QStringLiteral("Escape"), [&] { return mainAlone(x.windowsOf(QStringLiteral("Coinwheel"))); }));

        // The keys are the main window's again: Ctrl+Q ends the program.
        const bool quit = TestEnv::waitFor(
            [&] {
                if (program.process.state() == QProcess::NotRunning)
                    return true;
                x.key(QStringLiteral("ctrl+q"));
                return program.process.waitForFinished(1000);
            },
            10000);
        QVERIFY2(quit, qPrintable(QStringLiteral("Ctrl+Q did nothing after %1 closed; the focus on %2").arg(title, x.focus())));
        QCOMPARE(program.process.exitCode(), 0);
    }

    void theMainWindowHasTheKeysAgainAfterEachWindowCloses()
    {
        if (!XDisplay::installed(WM::None))
            QSKIP("Xvfb or the X clients are not installed");
        XDisplay x(QSize(1280, 800), WM::None);
        QVERIFY2(x.start(), qPrintable(x.error()));
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.name());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--close-each")});
        QVERIFY(child.waitForFinished(120000));
        QCOMPARE(child.exitCode(), 0);
        const QString out = QString::fromUtf8(child.readAllStandardOutput()).trimmed();
        QCOMPARE(out, QStringLiteral("account window|yes\nLedger Summary|yes\nTransfer|yes\nthe editor|yes\nCharts|yes\nAbout|yes"));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestKeysAfterClose, "--close-each", 2, closeEachWindow)
#include "tst_keysafterclose.moc"
