#include "app/app.h"

#include "app/aboutwindow.h"
#include "app/menubar1.h"
#include "app/prefswindow.h"
#include "app/splashwindow.h"
#include "store/preferences.h"
#include "store/windowspecs.h"
#include "platform/gui/listview.h"
#include "widgets/pictures.h"

#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/folders.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/keyfocus.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace {
QUrl& webBase()
{
    static QUrl base(QStringLiteral("https://www.coinwheel.app"));
    return base;
}
} // namespace

QString App::saveFailureMessage(const TextFile::Failure& f, LedgerChange change)
{
    const QString file = QFileInfo(f.path).fileName();
    QString text;
    if (!f.earlierProblem.isEmpty()) {
        text = f.earlierAction.isEmpty()
            ? QStringLiteral("The file \"%1\" could not be saved, because an earlier change could not be finished (%2).")
                  .arg(file, f.earlierProblem)
            : QStringLiteral("The file \"%1\" could not be saved, because an earlier change, %2, could not be finished (%3).")
                  .arg(file, f.earlierAction, f.earlierProblem);
        if (f.earlierUnfinishable)
            text += QStringLiteral(" Coinwheel cannot finish that change as its record stands, and saves nothing "
                                   "until it is set aside: quit Coinwheel, and choose Set Aside when it next starts.");
    } else {
        text = QStringLiteral("The file \"%1\" could not be saved (%2).").arg(file, f.reason);
    }
    switch (f.kept) {
    case TextFile::Outcome::Unchanged:
        // A file saved for the first time (a new ledger's) had none.
        if (QFileInfo::exists(f.path))
            text += QStringLiteral(" Its previous version is unchanged.");
        // A ledger's change stays in its lists, which every later save of
        // the ledger writes whole: the ledger is not left until one has.
        if (!LedgerFiles::ledgerOfFile(file, true).isEmpty()) {
            switch (change) {
            case LedgerChange::KeptInWindow:
                text += f.earlierUnfinishable
                    ? QStringLiteral(" The change stays in the window only until Coinwheel quits: it cannot be saved "
                                     "before then.")
                    : QStringLiteral(" The change is kept in the window and saved with the ledger's next save.");
                break;
            case LedgerChange::TotalsOnly:
                // The transactions stand in the files as last saved; the
                // accounts' totals over every transaction (Regular mode)
                // are what opening the ledger computes and saves.
                text += QStringLiteral(" Nothing else is lost: only the accounts' totals and balances over every "
                                       "transaction were not written, and Coinwheel works them out again when the "
                                       "ledger is next opened.");
                break;
            case LedgerChange::SaidApart:
                break;
            }
        } else if (change == LedgerChange::KeptInWindow && !LedgerFiles::ledgerOfFile(file).isEmpty()) {
            // A ledger's notes: the field keeps them, and the ledger is
            // not left until a save of them succeeds.
            text += QStringLiteral(" The notes stay in the field, and Coinwheel saves them again when you leave the "
                                   "field or the ledger.");
        }
        break;
    case TextFile::Outcome::Finishing:
        text += QStringLiteral(" The change is recorded, and Coinwheel finishes saving it at the next save or when it "
                               "next starts: do not make it again.");
        break;
    case TextFile::Outcome::Unconfirmed:
        text += QStringLiteral(" The new version is in place, but the disk did not confirm it.");
        break;
    }
    return text;
}

App::App(int& argc, char** argv)
    : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Coinwheel"));
    setOrganizationName(QStringLiteral("Coinwheel"));
    setQuitOnLastWindowClosed(false);
    TextFile::setFailureHandler([](const TextFile::Failure& failure) { MsgBox(saveFailureMessage(failure)); });
    ListView::setPictureLookup(&Pictures::get);
    attachMenuHandlers();
    KeyFocus::handBackOnClose(this);
    connect(this, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState s) {
        if (s == Qt::ApplicationActive)
            Event_Activate();
    });
}

void App::attachMenuHandlers()
{
    MenuBar1& bar = MenuBar1::instance();
    bar.addHandler(QStringLiteral("FileAboutCoinwheel"), [this] { return _FileAboutCoinwheel_Action(); });
    bar.addHandler(QStringLiteral("HelpUsersGuide"), [this] { return _HelpUsersGuide_Action(); });
    bar.addHandler(QStringLiteral("filePreferences"), [this] { return _filePreferences_Action(); });
    bar.addHandler(QStringLiteral("HelpSupport"), [this] { return _HelpSupport_Action(); });
}

App::~App()
{
    TextFile::setFailureHandler(nullptr);
}

App* App::instance()
{
    return qobject_cast<App*>(QCoreApplication::instance());
}

QUrl App::webAddress(const QString& path)
{
    QUrl u = webBase();
    u.setPath(path);
    return u;
}

void App::setWebBase(const QUrl& base)
{
    webBase() = base;
}

void App::openWebPage(const QString& path)
{
    const QUrl address = webAddress(path);
    if (!Dialogs::get().openUrl(address))
        MsgBox(QStringLiteral("The page could not be opened. Its address is:\n") + address.toString());
}

QString App::makeDataFolders()
{
    // Library -> Application Support -> Coinwheel -> Books, each made when missing.
    const QString path = Folders::dataFolderPath();
    Folders::makePath(path);
    return path;
}

void App::Event_Open()
{
    appOpening = true;
    // A fresh account may have no preferences folder yet; the preference
    // and the window geometry are kept there.
    Folders::makePath(Folders::preferences());
    prefsDictionary::getPreferences();
    ListboxManager::ProgramDataFolder = makeDataFolders();
    LedgerFiles::addTwoSpacePrefix(ListboxManager::ProgramDataFolder);
    InstallUserGuide();
    smartWindowsGlobals::getWindowSpecs();
    showFirstWindow();
}

void App::showFirstWindow()
{
    // The splash window starts the version check and, after its time,
    // shows the main window.
    SplashWindow::instance()->show();
}

void App::Event_Activate()
{
    // Not while starting, and not once the main window has closed to quit.
    if (appOpening || SummaryWindow::programEnding())
        return;
    SummaryWindow* w = SummaryWindow::instance();
    w->show();
}

bool App::Event_HandleAppleEvent(const QString&, const QString& eventID)
{
    if (ci::equals(eventID, u"rapp")) {
        bringtofront();
        return false;
    }
    if (ci::equals(eventID, u"quit")) {
        // Sent by a signal or another process: nobody waits to answer
        // whatever would be shown from now on (a message held for the main
        // window, a failure met while saving).
        Dialogs::nobodyAnswers();
        quitApplication();
        return false;
    }
    return true;
}

bool App::_FileAboutCoinwheel_Action()
{
    aboutWindow* w = aboutWindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool App::_HelpUsersGuide_Action()
{
    openWebPage(QStringLiteral("/docs/CoinwheelGuide.pdf"));
    return true;
}

bool App::_filePreferences_Action()
{
    PrefsWindow* w = PrefsWindow::instance();
    w->show();
    w->raise();
    w->activateWindow();
    return true;
}

bool App::_HelpSupport_Action()
{
    openWebPage(QStringLiteral("/support.html"));
    return true;
}

void App::InstallUserGuide()
{
    const QString appFolder = Folders::applicationFolder();
    QDir parent(appFolder + QStringLiteral("/.."));
    if (!parent.exists())
        return;
    const QString resources = QDir::cleanPath(parent.absolutePath() + QStringLiteral("/Resources"));
    if (!QFileInfo(resources).isDir())
        return;
    const QString target = resources + QStringLiteral("/User's Guide.pdf");
    if (QFileInfo::exists(target))
        return;
    const QString source = appFolder + QStringLiteral("/User's Guide.pdf");
    if (QFileInfo::exists(source))
        TextFile::copyFile(source, target);
}

void App::bringtofront()
{
    const int result = Dialogs::get().bringToFront();
    if (result < 0) {
        Dialogs::get().beep();
        MsgBox(QStringLiteral("failed; error ") + QString::number(result));
    }
}

void App::quitApplication()
{
    // A dialog waiting for its answer (a file, print or message dialog)
    // waits inside the code that opened it: it is cancelled first, and the
    // quit comes back once that code has gone on and the window it works
    // on is still there. (A quit that closed the windows under a waiting
    // dialog would leave its opener working on windows already deleted.)
    if (Dialogs::get().dismissOpen()) {
        QMetaObject::invokeMethod(this, [this] { quitApplication(); }, Qt::QueuedConnection);
        return;
    }
    // Closing the main window runs its close handling (save, quit) once.
    if (SummaryWindow::exists()) {
        SummaryWindow::instance()->close();
        return;
    }
    // Before the main window there is nothing to save. The loops end at
    // once: a plain quit() would ask the splash window, which stays until
    // its time is up, and a message waiting on it, to close first.
    exit(0);
}
