// Every dialog and message opens over the window it belongs to, on that
// window's monitor: with the main window on a second monitor, beside or
// below the main one, or at another scale, the real dialogs the program
// shows (message boxes, the file, print and page-setup dialogs,
// Preferences) have the window that issued the command as parent, lie on
// its screen, frame included, and are centred over it as far as the screen
// allows; a message for a window behind the one in front, or for one not
// shown, opens over its own shown window. On a small screen at 150 % a dialog taller than the screen keeps
// its title bar on it, also under a window manager (openbox, fluxbox,
// icewm) once its frame is known, as the X server has it.
#include "app/menubar1.h"
#include "everywindow.h"
#include "store/windowspecs.h"
#include "testsupport.h"
#include "xdisplay.h"

#include <QDir>
#include <QFileDialog>
#include <QLayout>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>
#include <cstdio>

namespace {
QString put(const QRect& r)
{
    return QStringLiteral("%1,%2,%3,%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QRect rectOf(QStringView s)
{
    const QList<QStringView> v = s.split(QLatin1Char(','));
    return v.size() == 4 ? QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()) : QRect();
}

// The production seam, except that the browser opens nothing: a page
// that could not be opened is told in a message.
class NoBrowser : public Dialogs {
public:
    explicit NoBrowser(Dialogs& real)
        : m_real(real)
    {
    }
    void message(const QString& text, QWidget* parent) override { m_real.message(text, parent); }
    QString ask(const QString& text, const QString& explanation, const QStringList& buttons, QWidget* parent,
                int defaultButton) override
    {
        return m_real.ask(text, explanation, buttons, parent, defaultButton);
    }
    void beep() override {}
    QString openFile(const QString& title, const QString& filter, QWidget* parent) override
    {
        return m_real.openFile(title, filter, parent);
    }
    QString saveFile(const QString& title, const QString& suggestedName, QWidget* parent) override
    {
        return m_real.saveFile(title, suggestedName, parent);
    }
    bool print(QPrinter& printer, QWidget* parent) override { return m_real.print(printer, parent); }
    bool pageSetup(QPageLayout& layout, QWidget* parent) override { return m_real.pageSetup(layout, parent); }
    bool openUrl(const QUrl&) override { return false; }
    int bringToFront() override { return 0; }
    bool dismissOpen() override { return m_real.dismissOpen(); }

private:
    Dialogs& m_real;
};

// Watches for the dialogs the program shows; each one, once shown and
// placed, is reported as "command|kind|parent is the owner|frame|owner's
// frame|owner's available area|least frame size" and cancelled, so that
// the command goes on as after a cancel.
class DialogCatcher : public QObject {
public:
    QString command;
    QPointer<QWidget> owner;
    int caught = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (e->type() != QEvent::Show || !dialog || !dialog->isWindow())
            return false;
        QString kind;
        if (qobject_cast<QMessageBox*>(dialog))
            kind = QStringLiteral("message");
        else if (qobject_cast<QFileDialog*>(dialog))
            kind = QStringLiteral("file dialog");
        else if (qobject_cast<QPrintDialog*>(dialog))
            kind = QStringLiteral("print dialog");
        else if (qobject_cast<QPageSetupDialog*>(dialog))
            kind = QStringLiteral("page setup");
        else if (qobject_cast<PrefsWindow*>(dialog))
            kind = QStringLiteral("preferences");
        else
            return false;
        // Once it is placed: the show goes on after this.
        QTimer::singleShot(0, dialog, [this, dialog, kind] {
            // The window it was made for; one not shown lends its place to
            // the shown window it belongs to.
            const QWidget* parent = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
            if (parent && !parent->isVisible() && parent->parentWidget())
                parent = parent->parentWidget()->window();
            QSize least = dialog->minimumSize();
            if (const QLayout* l = dialog->layout())
                least = least.expandedTo(l->totalMinimumSize());
            least = least.grownBy(QMargins(dialog->geometry().left() - dialog->frameGeometry().left(),
                                           dialog->geometry().top() - dialog->frameGeometry().top(),
                                           dialog->frameGeometry().right() - dialog->geometry().right(),
                                           dialog->frameGeometry().bottom() - dialog->geometry().bottom()));
            const QRect ownerFrame = owner ? owner->frameGeometry() : QRect();
            const QRect area = owner ? owner->screen()->availableGeometry() : QRect();
            std::printf("%s|%s|%s|%s|%s|%s|%d,%d\n", qPrintable(command), qPrintable(kind),
                        owner && parent == owner ? "owner" : "other", qPrintable(put(dialog->frameGeometry())),
                        qPrintable(put(ownerFrame)), qPrintable(put(area)), least.width(), least.height());
            std::fflush(stdout);
            ++caught;
            dialog->reject();
        });
        return false;
    }
};

// The child on an X server (DISPLAY): the main window, and its Page Setup
// dialog waiting for the user.
int showPageSetup(int argc, char** argv)
{
    TestEnv::isolate();
    QApplication app(argc, argv);
    Dialogs::install(nullptr);
    ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    SummaryWindow* m = EveryWindow::openLedger();
    m->activateWindow();
    MenuBar1::instance().choose(QStringLiteral("FilePageSetup"), m);
    return 0;
}

// The child: the main window put on the last screen of the file given, and
// from it and the windows it opens every command that shows a dialog.
int showEveryDialog(int argc, char** argv)
{
    if (qstrcmp(argv[2], "xcb") == 0)
        return showPageSetup(argc, argv);
    TestEnv::isolate();
    QByteArray platform = QByteArray("offscreen:configfile=") + argv[2];
    QByteArray dash("-platform");
    char* args[] = {argv[0], dash.data(), platform.data(), nullptr};
    int n = 3;
    QApplication app(n, args);
    Dialogs::install(nullptr);
    NoBrowser seam(Dialogs::get());
    Dialogs::install(&seam);
    ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9")));

    // The main window on the last screen, in the middle of it.
    const QRect last = QGuiApplication::screens().constLast()->availableGeometry();
    smartWindowsGlobals::windowSpecs() = smartWindowsGlobals::parse(
        QStringLiteral("Coinwheel;%1;%2;800;500\n").arg(last.x() + 40).arg(last.y() + 40).toUtf8());
    SummaryWindow* m = EveryWindow::openLedger();
    DialogCatcher catcher;
    app.installEventFilter(&catcher);

    // Runs `command`, whose dialog belongs to `owner`, with `front` in
    // front; a command that showed no dialog is reported as such.
    const auto behind = [&](QWidget* front, QWidget* owner, const QString& command, const std::function<void()>& run) {
        owner->show();
        front->show();
        front->activateWindow();
        QApplication::setActiveWindow(front);
        QCoreApplication::processEvents();
        catcher.command = command;
        catcher.owner = owner;
        const int before = catcher.caught;
        run();
        if (!TestEnv::waitFor([&] { return catcher.caught > before; }, 20000)) {
            std::printf("%s|none\n", qPrintable(command));
            std::fflush(stdout);
        }
    };
    const auto from = [&](QWidget* owner, const QString& command, const std::function<void()>& run) {
        behind(owner, owner, command, run);
    };
    MenuBar1& menus = MenuBar1::instance();
    const auto choose = [&](const char* item) { return [&menus, item] { menus.choose(QString::fromLatin1(item)); }; };

    from(m, QStringLiteral("main window: Print"), choose("FilePrint"));
    from(m, QStringLiteral("main window: Page Setup"), choose("FilePageSetup"));
    // What the application's Preferences command does, from the window in front.
    from(m, QStringLiteral("main window: Preferences"), [] { PrefsWindow::instance()->show(); });
    from(m, QStringLiteral("main window: Export"), choose("FileExportData"));
    from(m, QStringLiteral("main window: a message"), [m] {
        m->accountsBox->setListIndex(0);
        m->showAccountTransactions();
    });

    m->showImport();
    from(CustomImportWindow::instance(), QStringLiteral("import: its file dialog"),
         [] { CustomImportWindow::instance()->PushButton1->click(); });

    m->accountsBox->setListIndex(1);
    m->showAccountTransactions();
    indAccWindow* account = indAccWindow::instance();
    from(account, QStringLiteral("account window: Print"), [account] { account->Canvas4_Action(); });
    from(account, QStringLiteral("account window: a message"), [account] {
        account->ListBox1->setListIndex(-1);
        account->Canvas2_Action();
    });
    from(account, QStringLiteral("account window: Delete"), [account] {
        account->ListBox1->setListIndex(0);
        account->Canvas2_Action();
    });
    // A message for a window that is not the one in front, and one for a
    // window not shown (an editor booking unseen, made from the account
    // window): each over its own shown window, not the one in front. The
    // account window away from the main window's middle.
    account->move(last.right() - account->frameGeometry().width() - 10, last.bottom() - account->frameGeometry().height() - 10);
    behind(m, account, QStringLiteral("main window in front: a message for the account window"),
           [account] { MsgBox(QStringLiteral("For the account window."), account); });
    QPointer<TransactionWindow> unseen = TransactionWindow::instance(account, false);
    behind(m, account, QStringLiteral("main window in front: a message for an unseen editor"),
           [unseen] { MsgBox(QStringLiteral("For the editor."), unseen); });
    delete unseen;
    account->close();

    m->showLedgerSummary();
    from(ledgerWindow::instance(), QStringLiteral("ledger summary: Print"), choose("FilePrint"));
    ledgerWindow::instance()->close();

    from(aboutWindow::instance(), QStringLiteral("about: User's Guide"),
         [] { App::openWebPage(QStringLiteral("/docs/CoinwheelGuide.pdf")); });
    aboutWindow::instance()->close();
    newVersionWindow* offer = newVersionWindow::instance();
    from(offer, QStringLiteral("new version: Download"), [offer] { offer->PushButton1->click(); });
    return 0;
}

// One report line of the child.
struct Caught {
    QString command, kind;
    bool parentIsOwner = false;
    QRect frame, ownerFrame, area;
    QSize least;
};

QList<Caught> everyDialog(const QString& config, const QByteArray& scaleVariable, const QByteArray& scale,
                          QStringList* none)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!scaleVariable.isEmpty())
        env.insert(QString::fromLatin1(scaleVariable), QString::fromLatin1(scale));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--every-dialog"), config});
    QList<Caught> caught;
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) {
        none->append(QStringLiteral("the child failed"));
        return caught;
    }
    for (const QString& line : QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'))) {
        const QStringList f = line.split(QLatin1Char('|'));
        if (f.size() == 2 && f[1] == QLatin1String("none"))
            none->append(f[0]);
        if (f.size() != 7)
            continue;
        const QList<QStringView> least = QStringView(f[6]).split(QLatin1Char(','));
        caught.append({f[0], f[1], f[2] == QLatin1String("owner"), rectOf(f[3]), rectOf(f[4]), rectOf(f[5]),
                       QSize(least.value(0).toInt(), least.value(1).toInt())});
    }
    return caught;
}

// Where a frame of `size` centred over `owner` comes to lie when moved as
// little as needed onto `area`, along one side: `start` and `length` of
// the owner and the area, `extent` of the frame. Where it does not fit,
// its left edge or title bar lies on the area's near edge.
int centredOn(int ownerStart, int ownerLength, int extent, int areaStart, int areaLength)
{
    const int centred = ownerStart + (ownerLength - extent) / 2;
    return std::max(areaStart, std::min(centred, areaStart + areaLength - extent));
}

// Runs an X client on `display`; what it wrote, empty when it failed.
QString xClient(const QString& display, const QStringList& arguments)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    p.start(arguments.first(), arguments.mid(1));
    return p.waitForFinished(30000) && p.exitCode() == 0 ? QString::fromUtf8(p.readAllStandardOutput()) : QString();
}

// The whole frame of the shown dialog with this title, title bar
// included, as the X server of `display` has it, in device pixels; invalid
// while there is none with a frame.
QRect dialogFrame(const QString& display, const QString& title)
{
    const auto run = [&](const QStringList& arguments) { return xClient(display, arguments); };
    const QString tree = run({QStringLiteral("xwininfo"), QStringLiteral("-root"), QStringLiteral("-tree")});
    const QRegularExpression line(QStringLiteral(R"(^\s*(0x[0-9a-f]+) "%1": \()").arg(QRegularExpression::escape(title)),
                                  QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(tree); it.hasNext();) {
        const QString id = it.next().captured(1);
        const QString info = run({QStringLiteral("xwininfo"), QStringLiteral("-id"), id});
        if (!info.contains(QLatin1String("IsViewable")))
            continue;
        const auto value = [&](const char* label) {
            return QRegularExpression(QRegularExpression::escape(QLatin1String(label)) + QStringLiteral(R"(:\s*(-?\d+))"))
                .match(info)
                .captured(1)
                .toInt();
        };
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral(R"(= (\d+), (\d+), (\d+), (\d+))"))
                .match(run({QStringLiteral("xprop"), QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS")}));
        if (!m.hasMatch())
            continue;
        return QRect(value("Absolute upper-left X"), value("Absolute upper-left Y"), value("Width"), value("Height"))
            .marginsAdded(QMargins(m.captured(1).toInt(), m.captured(3).toInt(), m.captured(2).toInt(),
                                   m.captured(4).toInt()));
    }
    return QRect();
}
} // namespace

class TestDialogOwners : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyDialogOpensOverItsWindowOnItsMonitor_data()
    {
        QTest::addColumn<QList<QRect>>("screens"); // in device pixels, the main one first
        QTest::addColumn<QByteArray>("scaleVariable");
        QTest::addColumn<QByteArray>("scale");
        const QRect main(0, 0, 1920, 1080);
        QTest::newRow("second monitor on the right") << QList<QRect>{main, QRect(1920, 0, 1366, 768)} << QByteArray()
                                                     << QByteArray();
        QTest::newRow("second monitor on the left") << QList<QRect>{main, QRect(-1280, 0, 1280, 1024)} << QByteArray()
                                                    << QByteArray();
        QTest::newRow("second monitor below") << QList<QRect>{main, QRect(0, 1080, 1366, 768)} << QByteArray()
                                              << QByteArray();
        QTest::newRow("second monitor at 200 %")
            << QList<QRect>{main, QRect(1920, 0, 1920, 1080)} << QByteArray("QT_SCREEN_SCALE_FACTORS")
            << QByteArray("1;2");
        QTest::newRow("1280 x 720 at 150 %") << QList<QRect>{QRect(0, 0, 1280, 720)} << QByteArray("QT_SCALE_FACTOR")
                                             << QByteArray("1.5");
    }
    void everyDialogOpensOverItsWindowOnItsMonitor()
    {
        QFETCH(QList<QRect>, screens);
        QFETCH(QByteArray, scaleVariable);
        QFETCH(QByteArray, scale);
        QStringList described;
        for (qsizetype i = 0; i < screens.size(); ++i) {
            const QRect& s = screens[i];
            described << QStringLiteral(R"({"name": "S%1", "x": %2, "y": %3, "width": %4, "height": %5, )"
                                        R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1})")
                             .arg(i + 1)
                             .arg(s.x())
                             .arg(s.y())
                             .arg(s.width())
                             .arg(s.height());
        }
        const QString config = TestEnv::home() + QStringLiteral("/screens-%1.json").arg(QTest::currentDataTag());
        QVERIFY(TestEnv::writeFile(config, QStringLiteral(R"({"windowFrameMargins": true, "screens": [%1]})")
                                               .arg(described.join(QStringLiteral(", ")))
                                               .toUtf8()));

        QStringList none;
        const QList<Caught> caught = everyDialog(config, scaleVariable, scale, &none);
        QVERIFY2(none.isEmpty(), qPrintable(QStringLiteral("no dialog: ") + none.join(QStringLiteral("; "))));
        const QStringList expected = {"main window: Print",     "main window: Page Setup",  "main window: Preferences",
                                      "main window: Export",    "main window: a message",   "import: its file dialog",
                                      "account window: Print",  "account window: a message", "account window: Delete",
                                      "main window in front: a message for the account window",
                                      "main window in front: a message for an unseen editor",
                                      "ledger summary: Print",  "about: User's Guide",      "new version: Download"};
        QStringList commands;
        for (const Caught& c : caught)
            commands << c.command;
        QCOMPARE(commands, expected);

        // The framework rounds a frame to logical pixels at a scale: a pixel
        // either way.
        const int slack = scale.isEmpty() ? 0 : 1;
        QStringList faults;
        for (const Caught& c : caught) {
            const QString what = c.command + QStringLiteral(" (") + c.kind + QStringLiteral(")");
            if (!c.parentIsOwner)
                faults << what + QStringLiteral(": not the window's own");
            // The owner itself on the screen it was put on.
            if (!c.area.intersects(c.ownerFrame))
                faults << what + QStringLiteral(": its window at %1 is off %2").arg(put(c.ownerFrame), put(c.area));
            const QRect want(centredOn(c.ownerFrame.x(), c.ownerFrame.width(), c.frame.width(), c.area.x(), c.area.width()),
                             centredOn(c.ownerFrame.y(), c.ownerFrame.height(), c.frame.height(), c.area.y(), c.area.height()),
                             c.frame.width(), c.frame.height());
            const bool fits = c.least.width() <= c.area.width() && c.least.height() <= c.area.height();
            const QRect area = c.area.adjusted(-slack, -slack, slack, slack);
            const bool onTheScreen =
                fits ? area.contains(c.frame) : c.frame.top() >= area.top() && c.frame.left() >= area.left();
            if (!onTheScreen || std::abs(c.frame.x() - want.x()) > 1 + slack || std::abs(c.frame.y() - want.y()) > 1 + slack)
                faults << what + QStringLiteral(": frame %1 over its window at %2 on %3, not %4")
                                     .arg(put(c.frame), put(c.ownerFrame), put(c.area), put(want));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n"))));
    }

    // Under a window manager the frame is known only once the dialog is
    // mapped. Page Setup, taller than a small screen, opens over the main
    // window with its title bar on the screen, as the X server has it.
    void pageSetupUnderAWindowManagerKeepsItsTitleBarOnTheScreen_data()
    {
        QTest::addColumn<XDisplay::WindowManager>("manager");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QByteArray>("scale");
        using WM = XDisplay::WindowManager;
        QTest::newRow("openbox, 1280 x 720 at 150 %") << WM::Openbox << QSize(1280, 720) << QByteArray("1.5");
        QTest::newRow("fluxbox, 1280 x 720 at 150 %") << WM::Fluxbox << QSize(1280, 720) << QByteArray("1.5");
        QTest::newRow("icewm, 1280 x 720 at 150 %") << WM::Icewm << QSize(1280, 720) << QByteArray("1.5");
        QTest::newRow("icewm, 1024 x 600") << WM::Icewm << QSize(1024, 600) << QByteArray();
    }
    void pageSetupUnderAWindowManagerKeepsItsTitleBarOnTheScreen()
    {
        QFETCH(XDisplay::WindowManager, manager);
        QFETCH(QSize, screen);
        QFETCH(QByteArray, scale);
        if (!XDisplay::installed(manager))
            QSKIP("Xvfb or the window manager is not installed");
        XDisplay x(screen, manager);
        QVERIFY2(x.start(), qPrintable(x.error()));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), x.name());
        QProcess child;
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!scale.isEmpty())
            env.insert(QStringLiteral("QT_SCALE_FACTOR"), QString::fromLatin1(scale));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--every-dialog"), QStringLiteral("xcb")});
        const QRect area(QPoint(0, 0), screen);
        QRect frame;
        const bool onTheScreen = TestEnv::waitFor(
            [&] {
                frame = dialogFrame(x.name(), QStringLiteral("Page Setup"));
                return frame.isValid() && frame.top() >= area.top() && frame.left() >= area.left()
                    && (frame.height() > area.height() || area.contains(frame));
            },
            60000);
        child.kill();
        child.waitForFinished(30000);
        QVERIFY2(onTheScreen, qPrintable(QStringLiteral("frame %1").arg(put(frame))));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestDialogOwners, "--every-dialog", 3, showEveryDialog)
#include "tst_dialogowners.moc"
