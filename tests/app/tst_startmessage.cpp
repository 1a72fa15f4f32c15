// The start's message under real window managers. Started without a
// network, the program's version check fails while the splash window is
// up; its message must then come up over the main window, mapped, above
// it and with the keyboard focus, under every window manager and in every
// start, and once it is answered the program must answer the keys again.
// Each start runs in a child process with an X server of its own, the
// starts of one window manager side by side.
#include "realprogram.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QTemporaryDir>

#include <climits>
#include <cstdio>
#include <memory>

namespace {
using WM = XDisplay::WindowManager;
constexpr int kStarts = 10; // per window manager

QString describe(const QList<XDisplay::Window>& windows)
{
    QStringList parts;
    for (const XDisplay::Window& w : windows)
        parts << QStringLiteral("%1%2 at %3 level %4")
                     .arg(w.dialog ? QStringLiteral("dialog ") : QString(), w.id, TestEnv::rectText(w.frame))
                     .arg(w.stacking);
    return parts.isEmpty() ? QStringLiteral("no window") : parts.join(QStringLiteral("; "));
}

// One start under the window manager named in argv[2]: prints what went
// wrong, if anything, and ends 0 when nothing did.
int oneStart(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    WM wm = WM::None;
    for (WM m : {WM::Openbox, WM::Fluxbox, WM::Icewm}) {
        if (XDisplay::nameOf(m) == QLatin1String(argv[2]))
            wm = m;
    }
    const auto fail = [](const QString& why) {
        std::printf("%s\n", qPrintable(why));
        std::fflush(stdout);
        return 1;
    };
    XDisplay x(QSize(1280, 800), wm);
    if (!x.start())
        return fail(x.error());
    QTemporaryDir home;
    RealProgram program(RealProgram::under(home.path()));
    if (!program.available())
        return fail(QStringLiteral("the program is not built"));
    program.onDisplay(x.name());
    program.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start({QStringLiteral("-platform"), QStringLiteral("xcb")});

    // The main window and over it the message, mapped, with the focus.
    QList<XDisplay::Window> windows;
    QString box, focus;
    const bool shown = TestEnv::waitFor(
        [&] {
            windows = x.windowsOf(QStringLiteral("Coinwheel"));
            focus = x.focus();
            int main = INT_MIN, dialogs = 0;
            for (const XDisplay::Window& w : windows) {
                if (!w.dialog)
                    main = w.stacking;
                dialogs += w.dialog;
            }
            box.clear();
            for (const XDisplay::Window& w : windows) {
                if (w.dialog && dialogs == 1 && main != INT_MIN && w.stacking > main && w.id == focus)
                    box = w.id;
            }
            return !box.isEmpty();
        },
        40000);
    if (!shown)
        return fail(QStringLiteral("no message above the main window with the focus: %1; the focus on %2")
                        .arg(describe(windows), focus));
    // Answered with the keyboard, it goes; then the main window takes the
    // keys: Ctrl+Q ends the program.
    x.key(QStringLiteral("Return"));
    if (!TestEnv::waitFor(
            [&] {
                windows = x.windowsOf(QStringLiteral("Coinwheel"));
                return std::none_of(windows.cbegin(), windows.cend(), [](const auto& w) { return w.dialog; });
            },
            20000))
        return fail(QStringLiteral("the message stayed after Return: %1").arg(describe(windows)));
    const bool quit = TestEnv::waitFor(
        [&] {
            if (program.process.state() == QProcess::NotRunning)
                return true;
            x.key(QStringLiteral("ctrl+q"));
            return program.process.waitForFinished(2000);
        },
        30000);
    if (!quit)
        return fail(QStringLiteral("the program did not quit on Ctrl+Q: %1").arg(describe(x.windowsOf(QStringLiteral("Coinwheel")))));
    if (program.process.exitStatus() != QProcess::NormalExit || program.process.exitCode() != 0)
        return fail(QStringLiteral("the program ended with %1").arg(program.process.exitCode()));
    return 0;
}
} // namespace

class TestStartMessage : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theMessageComesUpOverTheMainWindowInEveryStart_data()
    {
        QTest::addColumn<int>("wm");
        for (WM m : {WM::Openbox, WM::Fluxbox, WM::Icewm, WM::None})
            QTest::newRow(qPrintable(XDisplay::nameOf(m))) << int(m);
    }
    void theMessageComesUpOverTheMainWindowInEveryStart()
    {
        QFETCH(int, wm);
        const WM m = WM(wm);
        if (!XDisplay::installed(m))
            QSKIP("Xvfb, the X clients or the window manager are not installed");
        if (qEnvironmentVariableIsEmpty("CW_EXECUTABLE"))
            QSKIP("the program is not built");
        std::vector<std::unique_ptr<QProcess>> starts;
        for (int i = 0; i < kStarts; ++i) {
            auto& p = starts.emplace_back(std::make_unique<QProcess>());
            p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--one-start"), XDisplay::nameOf(m)});
        }
        QStringList faults;
        for (int i = 0; i < kStarts; ++i) {
            QProcess& p = *starts[size_t(i)];
            const bool ended = p.waitForFinished(240000);
            if (!ended || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
                faults << QStringLiteral("start %1: %2").arg(i + 1).arg(
                    ended ? QString::fromUtf8(p.readAllStandardOutput()).trimmed() : QStringLiteral("did not end"));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestStartMessage, "--one-start", 3, oneStart)
#include "tst_startmessage.moc"
