#pragma once
// The main ledger window. It holds the open ledger in its three lists
// (LedgerList, accountsBox, transBox) and owns the balance computation.
// Other windows reach the ledger through SummaryWindow::instance().
#include "app/app.h"
#include "ledger/balances.h"
#include "ledger/ledgerfiles.h"
#include "store/textfile.h"
#include "platform/gui/canvas.h"
#include "platform/gui/listview.h"
#include "platform/gui/windowsplitter.h"
#include "widgets/autobutton.h"
#include "widgets/toolbar1.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <functional>

namespace TextImport {
struct Settings;
}

class QMenu;
class QAction;

class SummaryWindow : public QMainWindow {
    Q_OBJECT
public:
    // The single instance, created (and shown) when none is open.
    static SummaryWindow* instance();
    static bool exists();
    // True once the main window's close handling has run: the program is
    // ending.
    static bool programEnding() { return s_ending; }

    // The window's design: content size, minimum and the notes pane's figures.
    static constexpr int kDesignWidth = 990;
    static constexpr int kDesignHeight = 712;
    static constexpr int kMinWidth = 710;
    static constexpr int kMinHeight = 500;

    // --- the open ledger -------------------------------------------------
    ListView* LedgerList = nullptr;  // one cell: ledger names with two spaces
    ListView* accountsBox = nullptr; // seven cells per account row
    ListView* transBox = nullptr;    // twelve cells per transaction row
    QString theLedger;               // open ledger's name, "" when none
    bool notesOpen = false;
    QString printRequest;

    // --- controls, in creation order -------------------------------------
    Canvas* Rectangle1 = nullptr;
    Canvas* shadowCan1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QRadioButton* RadioButton2 = nullptr; // "Reconcile"
    QRadioButton* RadioButton1 = nullptr; // "Regular"
    QLabel* StaticText14 = nullptr;
    QLabel* StaticText15 = nullptr;
    QLabel* StaticText16 = nullptr;
    Canvas* Canvas5 = nullptr;
    Canvas* Canvas11 = nullptr;
    Canvas* shadowCan = nullptr;
    QFrame* Placard1 = nullptr;
    AutoButton* editTransBtn = nullptr;
    AutoButton* deltransbtn = nullptr;
    AutoButton* addtransbtn = nullptr;
    Canvas* Canvas6 = nullptr;
    QLineEdit* EditField1 = nullptr; // search field
    AutoButton* Canvas7 = nullptr;   // go button of the search
    AutoButton* endSearch = nullptr;
    QLabel* StaticText2 = nullptr;
    WindowSplitter* WindowSplitter1 = nullptr;
    QLabel* taxText = nullptr; // hidden totals labels
    QLabel* balText = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText12 = nullptr;
    Canvas* Canvas8 = nullptr;
    AutoButton* addgroupbutton = nullptr;
    QFrame* Separator2 = nullptr;
    AutoButton* deletegroupbutton = nullptr;
    QFrame* Separator1 = nullptr;
    Canvas* Canvas1 = nullptr;
    QLabel* StaticText13 = nullptr;
    QFrame* Separator4 = nullptr;
    QFrame* Separator5 = nullptr;
    Canvas* Canvas9 = nullptr;
    QPlainTextEdit* notesfld = nullptr; // notes pane (plain text)
    QFrame* Separator3 = nullptr;
    Canvas* Canvas10 = nullptr;
    Toolbar1* Toolbar11 = nullptr;
    Canvas* Canvas12 = nullptr;

    // The content area (controls are placed in its coordinates).
    QWidget* content() const { return m_content; }
    // Height of the content area, and setting it (the window follows).
    int contentHeight() const;
    void setContentHeight(int h);

    bool ledgerSelected() const { return LedgerList->listIndex() >= 0; }

    // --- services ----------------------------------------------------------
    // Computes the open ledger, saves it and adds the display spaces; within
    // a booking (OneSave) only computes, and the booking's end saves.
    // `change` false: the save it makes writes only totals (the mode's),
    // which the next opening works out again.
    void calcAll(bool change = true);
    // One booking saves the open ledger once, whatever it books: the
    // transaction, its GST row, the repeats that fall due with it, or a
    // transfer's two rows. While one is open, calcAll computes without
    // saving; when the outermost ends, the ledger as last computed is saved
    // once (transactions first) and then gets its display spaces, so a
    // failing save is told once.
    class OneSave {
    public:
        explicit OneSave(SummaryWindow* w);
        ~OneSave();
        OneSave(const OneSave&) = delete;
        OneSave& operator=(const OneSave&) = delete;

    private:
        QPointer<SummaryWindow> m_window;
    };
    // Computes like calcAll without saving (the caller saves both lists next), and also adds the display spaces.
    void calcAllUnsaved();
    void formatAllAmounts();
    void addSpaces();
    void doCheckboxes();
    // Loads the selected row's ledger; a file that is there but not read whole leaves both lists empty, and the result says why.
    TextFile::ReadResult openABook();
    // Writes BookList from the ledger list; false when it was not written
    // (never after BookList could not be read at start-up).
    bool saveBooks();
    void getNotes();
    // False when the notes could not be written.
    bool saveNotes();
    void saveWindowData();
    // Books the due occurrences of repeating transactions; when it adds
    // any, the ledger is computed and saved (calcAll) so that they count at
    // once. Returns whether it booked any.
    bool CheckRepeats();
    // Saves both lists of the open ledger as they stand (no recomputation),
    // the transactions first. False when a file could not be saved (the
    // writer has told the user which); true when no ledger is open.
    // `change` false: the save carries no change of the user's (see
    // carriesChange).
    bool saveLists(bool change = true);
    // Saves the open ledger's two lists as they stand, and, with the first
    // save of a ledger just made, BookList listing it (as calcAll's save
    // does). False when a file could not be saved (told). `change` false:
    // the save writes only totals the next opening works out again.
    bool saveLedgerFiles(LedgerFiles::SaveLists what = LedgerFiles::SaveLists::Both, bool change = true);
    // A ledger just made is listed in BookList (as `names`) by its first
    // save; leaving it or quitting lists it as it is.
    void listOnFirstSave(const QString& ledger, const QStringList& names);
    // Whether BookList may be written; when it could not be read at
    // start-up, says so to the user and returns false.
    bool bookListWritable();
    // Leaves the open ledger, whichever way it is left (another ledger or
    // none chosen, a new ledger, the program's close): Regular mode on, the
    // ledger computed over every transaction and its lists saved, before
    // anything replaces them. Writes nothing when no ledger is open.
    // False when the ledger holds a change that could not be saved (this
    // save or an earlier one failed and left its files as they were): it
    // must not be left, and `failure` says why (not told yet). A failure
    // that loses only totals the next opening works out again is told,
    // and the ledger may be left.
    bool leaveLedger(TextFile::Failure* failure = nullptr);
    // Leaves the open ledger for another (or none); when its change could
    // not be saved, the ledger stays open with its change, and the user is
    // told why and what to do, over `over` (this window when null). False
    // then: the caller goes no further.
    bool leaveForAnother(QWidget* over = nullptr);
    // Whether the open ledger holds a change its files do not: a save of it
    // failed and left them as they were (or, for a heading's sort order,
    // none has been made yet). Cleared by the next save that reaches the
    // disk; the ledger is not left while it holds one.
    bool hasUnsavedChange() const { return m_unsaved; }
    // The ledger just opened is computed in Regular mode; its accounts file
    // is saved (with the transactions, as every save of a ledger) only when
    // it did not hold the computed totals, so a ledger whose files agree is
    // never written by opening it.
    void settleOpenedTotals();

    // --- openers of other windows and commands ------------------------------
    // Each is filled in by the code that builds its window.
    void showTransactionEditor();   // add a transaction (add button, File > New Transaction)
    void editTransaction();         // the selected transaction in the editor
    void showAccountEditorForNew(); // toolbar Add, File > New Account
    void editAccount();             // the selected account in the editor
    void showNewLedgerSheet();      // the new-ledger button
    void makeNewAccount();          // after a new ledger: the base account's editor
    void showTransferWindow();      // toolbar Transfer
    void showAccountTransactions(); // toolbar Transactions, double-click on an account
    void showLedgerSummary();       // toolbar Ledger
    void showCharts();              // toolbar Graphs
    void showImport();              // File > Import Transactions...
    // Imports the transactions of the file at `path` into the open ledger
    // (computed and saved when rows came in); returns what the user is told.
    QString importTransactions(const QString& path, const TextImport::Settings& settings);
    void findTrans();               // search
    void exportData();              // File > Export
    void printAll();                // the accounts and transactions report

    // --- ledger list ---------------------------------------------------------
    void LedgerList_Open();
    // Lists the ledgers of BookList, as an action left under way leaves it.
    void fillLedgerList(const LedgerFiles::Unfinished& left);
    // Asks whether an earlier action that cannot be finished is kept for a
    // later try or set aside, and sets it aside when told.
    void offerToSetAside(const LedgerFiles::Unfinished& left);
    void LedgerList_Change();
    // Runs from the ledger list's edit filter: renames the ledger to `typed`, or refuses it.
    void LedgerList_CellLostFocus(int row, const QString& typed);
    void addgroupbutton_Action();
    void deletegroupbutton_Action();

    // --- accounts pane -------------------------------------------------------
    QColor accountsBox_TextColor(int row, bool isSelected) const;
    // A dragged account row dropped before row `to`; false refuses the drop.
    bool accountsBox_DragReorderRows(int from, int to);
    void accountsBox_DoubleClick();
    void RadioButton_Action();

    // --- transactions pane ---------------------------------------------------
    void transBox_HeaderPressed(int column);
    void transBox_CellAction(int row);
    void transBox_ConstructContextualMenu(QMenu* menu);
    void transBox_ContextualMenuAction(QAction* item);
    void addtransbtn_Action();
    void editTransBtn_Action();
    void deltransbtn_Action();
    void Canvas7_Action();
    void endSearch_Action();

    // --- toolbar -------------------------------------------------------------
    void Toolbar11_Action(const QString& itemName);
    void Toolbar11_DropDownMenuAction(const QString& entry);
    void toggleNotes();

    // --- File menu and window events ----------------------------------------
    void _FilePrint_Action();
    void _FileNewAccount_Action();
    void _FileNewTransaction_Action();
    void _FilePageSetup_Action();
    void _FileExportData_Action();
    void _FileImportData_Action();
    void Event_EnableMenuItems();
    // The menu item of that name in the window's menu bar, or null.
    QAction* menuItem(const QString& name) const;
    void Event_Open();
    // Closing: Regular, save the ledger and the notes, WindowData, quit.
    // Runs once, whichever way the program ends. Run by itself (the
    // application ending), nobody is asked anything. Where nobody can
    // answer (Dialogs::nobodyAnswering: a signal, the session ending), what
    // can be saved is saved, a change that cannot be is given up and said
    // on standard error, and no message waits.
    void Event_Close();

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    SummaryWindow();
    ~SummaryWindow() override;
    void Layout();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();
    void bindHandlers();
    void AddMenuHandlers();
    void redrawShadows();
    void setDeleteLedgerEnabled(bool on);
    void closeNotesPane();
    bool writeLedgerList(const QStringList& names);
    // Records what a save of the open ledger came to (`ok`, and where its
    // lists stand: a ledger waiting to be listed is listed by it), then
    // tells the save's failures, held while it ran, saying what becomes of
    // the change; returns `ok`. `change`: the save carries a change just
    // made (see carriesChange).
    bool saved(bool ok, TextFile::Outcome where, bool change, const QList<TextFile::Failure>& failures);
    // Whether a save of the open ledger carries a change of the user's
    // that its files do not hold: one just made (`fresh`), one an earlier
    // save could not write, or a new ledger not listed yet. Only such a
    // save leaves the ledger unsaved when it fails; any other writes at
    // most the totals the next opening works out again, and its failure
    // says just that.
    bool carriesChange(bool fresh) const;
    // The close handling, once, before the window goes: the ledger left
    // and saved; when its change could not be saved, the user is asked
    // whether to quit (unless nobody can answer). False: the window stays.
    // Once it has run, the program is ending (programEnding).
    bool readyToClose();
    // Whether notes were typed that the notes file does not hold: in the
    // field since they were last read or saved, or after a save of them
    // failed.
    bool notesTyped() const;
    // Saves notes typed (notesTyped); false, and `failure` says why (not
    // told yet), when they could not be saved.
    bool saveTypedNotes(TextFile::Failure* failure);
    // Asks whether to quit and lose the open ledger's change that could
    // not be saved; true to quit.
    bool askToQuit(const TextFile::Failure& failure);
    // What quitting loses of the open ledger's change that could not be
    // saved, as a sentence's end.
    QString changeLost() const;
    // Tells a failed save of the open ledger, saying what becomes of its
    // change.
    void tellLedgerFailure(const TextFile::Failure& failure, App::LedgerChange change);
    AutoButton* makeButton(const QString& face, const QString& tip, std::function<void()> action);
    void Toolbar11_Open();

    static QPointer<SummaryWindow> s_instance;
    static inline bool s_ending = false; // see programEnding()
    // The ledger just made that BookList does not list yet.
    LedgerFiles::NewListing m_unlisted;
    QWidget* m_content = nullptr;
    bool m_unsaved = false;    // see hasUnsavedChange()
    bool m_switching = false;
    bool m_closing = false; // within readyToClose
    // Why BookList could not be read at start-up ("<path>: <reason>"):
    // it is then never written in this run.
    QString m_bookListProblem;
    // The notes shown could not be read: the field stays empty and is
    // never saved over the file.
    bool m_notesUnreadable = false;
    // The notes typed could not be saved: they stay in the field, which
    // is not read anew, and the ledger is not left, until a save succeeds.
    bool m_notesUnsaved = false;
    // How far the window grew when the notes pane opened: it shrinks as
    // far when the pane closes.
    int m_notesGrowth = 150;
    Qt::SortOrder m_dateSort = Qt::DescendingOrder; // so the first press sorts ascending
    QHash<int, Qt::SortOrder> m_headingSort;
    int m_openBookings = 0;         // OneSave scopes open
    bool m_bookingComputed = false; // computed within them, not yet saved
};
