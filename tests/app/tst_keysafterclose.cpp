// Where no window manager hands the keyboard on, a dialog that closes gives
// the keys back to the window it belongs to: after Page Setup or
// Preferences, opened and closed with the keyboard, Ctrl+Q still quits.
// The program runs on an X server of the test's own with no window manager.
#include "realprogram.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QTemporaryDir>

#include <algorithm>
#include <functional>

namespace {
using WM = XDisplay::WindowManager;

// Whether the program shows its main window alone.
bool mainAlone(const QList<XDisplay::Window>& windows)
{
    return windows.size() == 1 && !windows[0].dialog;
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
};

CW_TEST_MAIN(TestKeysAfterClose)
#include "tst_keysafterclose.moc"
