#pragma once
// The application object: start-up, activation, the two desktop events
// ("rapp" brings the program to the front, "quit" quits) and the
// application-level menu commands.
#include <QApplication>
#include <QString>
#include <QUrl>

namespace TextFile {
struct Failure;
}

class App : public QApplication {
    Q_OBJECT
public:
    App(int& argc, char** argv);
    ~App() override;

    static App* instance();

    // True from the start of Event_Open until the main window opens.
    bool appOpening = false;

    // The maker's web server; every web address is a path under it.
    static QUrl webAddress(const QString& path);
    static void setWebBase(const QUrl& base); // tests point it at loopback
    // Asks the browser to open the page at `path` on the maker's web
    // server; when it cannot, a message gives the address to copy.
    static void openWebPage(const QString& path);

    void Event_Open();
    void Event_Activate();
    // Returns true when the event is handled (nothing more to do).
    bool Event_HandleAppleEvent(const QString& eventClass, const QString& eventID);
    bool _FileAboutCoinwheel_Action();
    bool _HelpUsersGuide_Action();
    bool _filePreferences_Action();
    bool _HelpSupport_Action();
    void InstallUserGuide();
    void bringtofront();

    // What becomes of the open ledger's change when a save of its lists
    // failed and left the files as they were: it stays in the window (the
    // ledger stays open until a save succeeds), only totals the program
    // works out again were not written, or the caller says what becomes of
    // it in words of its own.
    enum class LedgerChange { KeptInWindow, TotalsOnly, SaidApart };
    // What the user is told of a file that could not be saved: which file
    // and why, and what they will find (the old version, the change
    // recorded and finished later, or kept in the window).
    static QString saveFailureMessage(const TextFile::Failure& failure,
                                      LedgerChange change = LedgerChange::KeptInWindow);

    // Creates the data folders and returns the data folder's path.
    static QString makeDataFolders();

    // Shows the splash window, which starts the version check and later
    // brings up the main window.
    static void showFirstWindow();

    // Attaches the application's menu handlers to the menu bar by item name.
    void attachMenuHandlers();

    // Quits once: closes the main window (which saves) and ends the loop.
    // The user's quit asks before a change that could not be saved is
    // lost; once nobody answers (Dialogs::nobodyAnswers: a signal, the
    // session ending) it saves what it can and ends without waiting on any
    // message.
    void quitApplication();
};

#define cwApp (App::instance())
