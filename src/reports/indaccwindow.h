#pragma once
// The transactions of one account in a window of their own: the list with
// each row tagged (cell 8) with the index of the transaction it copies,
// the account's balance, a date range, and add, edit, delete and print.
//
// The transaction editor, when opened from here, finds this window again
// through Globals::gfrontIndAccWindow and calls bookingMade once the
// booking (with any repeat it made due and its GST row) is in the
// transactions list and saved.
#include "platform/gui/listview.h"

#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

class AutoButton;
class DateControl;

class indAccWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, created and shown when none is open.
    static indAccWindow* instance();
    static bool exists();

    // The name of the account shown (accounts cell 1).
    QString accNum;

    ListView* ListBox1 = nullptr;       // nine columns; cell 9 memo, 11 repeat rule
    AutoButton* Canvas1 = nullptr; // add
    AutoButton* Canvas2 = nullptr; // delete
    AutoButton* Canvas3 = nullptr; // edit
    AutoButton* Canvas4 = nullptr; // print
    QLabel* StaticText3 = nullptr;      // the account's name
    QLabel* StaticText4 = nullptr;
    DateControl* DateControl1 = nullptr; // From
    DateControl* DateControl2 = nullptr; // To
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QPushButton* BevelButton1 = nullptr; // OK
    QPushButton* BevelButton2 = nullptr; // Apply
    QPushButton* BevelButton3 = nullptr; // Show All
    QLabel* Label3 = nullptr;            // the balance, or after Apply the sum
    QLabel* Label4 = nullptr;

    // Appends the account's transactions and shows its balance.
    void loadAccount();
    // Shows the balance of this window's account (accNum); only when no
    // account has that name, the balance of the row selected in the main
    // window.
    void updateBalance();
    // Brings the window up to date after a booking from its editor changed
    // the transactions list: transactions row `changed` rewritten (-1 for
    // none) and the rows from `firstAdded` on appended (the booked row, the
    // repeats that fell due with it, its GST row). Only those rows are
    // looked at: the list gains, changes or loses just them, and shows its
    // account's balance, keeping its selection and scroll position. The
    // list is whole then: while a range narrows it, add and edit are off.
    void bookingMade(int changed, int firstAdded);

    // Handlers.
    void Canvas1_Action(); // add
    void Canvas2_Action(); // delete
    void Canvas3_Action(); // edit
    void Canvas4_Action(); // print
    void BevelButton1_Action();
    void BevelButton2_Action();
    void BevelButton3_Action();
    void Event_Activate();

protected:
    void changeEvent(QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void done(int r) override;

private:
    indAccWindow();
    ~indAccWindow() override;
    void CreateControls();
    void setEditingEnabled(bool on);
    void showWholeList();
    void forget();

    static QPointer<indAccWindow> s_instance;
};
