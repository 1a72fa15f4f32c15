#pragma once
// The transaction editor: the sheet in which one transaction is entered or
// changed, and booking it into the main window's transactions list (with
// its GST row when asked), the per-account window's list and the repeats.
//
// One instance at a time: TransactionWindow::instance() creates and shows
// it when none is open; closing it (OK, Cancel, Escape, the GST button)
// clears the slot, so the next reference builds a fresh sheet.
#include "platform/gui/calendarcontrol.h"
#include "platform/gui/cellfields.h"
#include "platform/gui/popupmenu.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

class ListModel;
class ListView;
class indAccWindow;

#include "widgets/autobutton.h"

class TransactionWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance. When none is open, one is built as a sheet on
    // `opener` (by default the active window) and shown, unless `show` is
    // false (the transfer window drives a hidden editor).
    static TransactionWindow* instance(QWidget* opener = nullptr, bool show = true);
    static bool exists();

    // --- properties --------------------------------------------------------
    bool editingOn = false;       // true: the sheet changes an existing transaction
    bool amountChanged = false;   // set on every change of the amount; read by nothing
    qint32 currentAmount = 0;     // the edited total as a whole number; read by nothing
    int accountboxrow = 0;        // accounts row of the chosen account
    QPointer<QWidget> whichWindow; // for whom the booking is made

    // --- controls ----------------------------------------------------------
    PopupMenu* PopupMenu1 = nullptr;        // account: "Select account", then the accounts
    QLabel* StaticText1 = nullptr;
    CalendarControl* CalendarControl1 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField1 = nullptr;        // amount
    QLineEdit* EditField5 = nullptr;        // adjustment
    QLineEdit* EditField3 = nullptr;        // description
    QLineEdit* EditField4 = nullptr;        // invoice number
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText6 = nullptr;
    QRadioButton* RadioButton1 = nullptr;   // "Deposit"
    QRadioButton* RadioButton2 = nullptr;   // "Withdrawal"
    QLabel* StaticText7 = nullptr;
    QPushButton* PushButton1 = nullptr;     // OK
    QPushButton* PushButton2 = nullptr;     // Cancel
    QLabel* StaticText8 = nullptr;
    QLabel* StaticText4 = nullptr;
    AutoButton* Canvas1 = nullptr;          // the GST button
    QLabel* StaticText9 = nullptr;
    QLineEdit* EditField6 = nullptr;        // memo
    QLabel* StaticText10 = nullptr;
    QLabel* StaticText61 = nullptr;
    PopupMenu* PopupMenu2 = nullptr;        // "Never", "Monthly", "Annually"

    // Fills the sheet for editing from a row laid out as the transactions
    // list (cells 1-7, 9 and 11 are read): editingOn, the account, the
    // amount without its sign with Deposit or Withdrawal from that sign
    // (taken from the total when the row's amount lives only there), the
    // adjustment, description, invoice number, memo, date (today when
    // it does not read) and repeat rule, and currentAmount from cell 7.
    // Booking the sheet unchanged writes the same amount, adjustment and
    // total back. whichWindow is left to the caller.
    void fillFromRow(const ListModel& list, int row);

    // --- handlers ----------------------------------------------------------
    void PopupMenu1_Change();
    void EditField1_TextChange();
    void RadioButton1_Action();
    void RadioButton2_Action();
    void PushButton1_Action();
    void PushButton2_Action();
    void Canvas1_Action();
    void Event_Open();

    // What OK (withGst false) and the GST button do: books the sheet's
    // transaction, the repeats that fall due with it and, when asked, its
    // GST row, computing after each; saves the ledger once; then brings the
    // per-account window it was opened from up to date. False (with a
    // message shown, nothing written) when a typed value cannot be booked.
    bool book(bool withGst);
    // The steps of a booking, which save only outside one
    // (SummaryWindow::OneSave). Writes the sheet's transaction, computes
    // and books the repeats that fall due; false (with a message shown,
    // nothing written) when a typed value cannot be booked.
    bool editAddTransaction();
    // Books the GST row after the transaction and computes.
    void doGST();

    // Chooses the first account item whose text equals `name` (any case);
    // false when there is none (the menu keeps its choice).
    bool chooseAccount(const QString& name);

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit TransactionWindow(QWidget* parent);
    void CreateControls();
    QString inputProblem() const;
    bool okAllowed() const;
    indAccWindow* perAccountWindow() const;
    bool forPerAccountWindow() const;
    void selectAccountRow();

    CellFields m_cellFields; // description, invoice number and memo
    int m_bookedRow = -1;    // the transactions row editAddTransaction wrote
    static QPointer<TransactionWindow> s_instance;
};
