#pragma once
// The main ledger window. It holds the open ledger in its three lists
// (LedgerList, accountsBox, transBox) and owns the balance computation.
// Other windows reach the ledger through SummaryWindow::instance().
#include "ledger/balances.h"
#include "platform/gui/listview.h"

#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>

class SummaryWindow : public QMainWindow {
    Q_OBJECT
public:
    // The single instance, created (and shown) when none is open.
    static SummaryWindow* instance();
    static bool exists();

    // --- the open ledger -------------------------------------------------
    ListView* LedgerList = nullptr;  // one cell: ledger names with two spaces
    ListView* accountsBox = nullptr; // seven cells per account row
    ListView* transBox = nullptr;    // twelve cells per transaction row
    QString theLedger;               // open ledger's name, "" when none
    QString oldLedger;
    bool notesOpen = false;
    QString printRequest;

    QRadioButton* RadioButton1 = nullptr; // "Regular"
    QRadioButton* RadioButton2 = nullptr; // "Reconcile"
    QLineEdit* EditField1 = nullptr;      // search field
    QWidget* endSearch = nullptr;         // end-search button, hidden until a search
    QPlainTextEdit* notesfld = nullptr;   // notes pane (plain text)
    QLabel* taxText = nullptr;            // hidden totals labels
    QLabel* balText = nullptr;

    bool ledgerSelected() const { return LedgerList->listIndex() >= 0; }

    // --- services ----------------------------------------------------------
    void calcAll();
    void formatAllAmounts();
    void addSpaces();
    void doCheckboxes();
    void openABook(const QString& unused = QString());
    void saveBooks();
    void removeFiles(const QString& ledger);
    void getNotes();
    void saveNotes();
    void saveWindowData();
    void CheckRepeats();
    // Saves both lists of the open ledger as they stand (no recomputation).
    void saveLists();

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
    void findTrans();               // search
    void exportData();              // File > Export
    void printAll();                // the accounts and transactions report

    // --- handlers ----------------------------------------------------------
    void LedgerList_Open();
    void LedgerList_Change();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    SummaryWindow();
    ~SummaryWindow() override;
    void CreateControls();

    static QPointer<SummaryWindow> s_instance;
    bool m_closing = false;
};
