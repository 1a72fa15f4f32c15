#pragma once
// The transfer window: moves money from one account of the open ledger to
// another. Both lists show the accounts with their balances; an amount is
// checked against the source's balance and previewed in both lists, and
// Execute books a withdrawal and a deposit through the transaction editor
// without showing it. Closing the window books due repeating transactions.
//
// One instance at a time: transferWindow::instance() creates and shows it
// when none is open; the slot is cleared when it closes.
#include "platform/gui/listview.h"
#include "widgets/autobutton.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

class SummaryWindow;

class transferWindow : public QDialog {
    Q_OBJECT
public:
    static transferWindow* instance();
    static bool exists();

    // --- properties --------------------------------------------------------
    QPointer<SummaryWindow> myParent; // the main window that opened it
    double sourceAmount = 0;          // balance shown for the source row
    double destAmount = 0;            // balance shown for the destination row
    double transferAmount = 0;        // the amount typed
    int sourceRow = 0;
    int destRow = 0;
    double origSourceAmount = 0;      // balances before any preview, for Reset
    double origDestAmount = 0;

    // --- controls ----------------------------------------------------------
    ListView* ListBox1 = nullptr; // "Transfer From:"
    QTimer* Timer1 = nullptr;     // fills the lists 200 ms after opening
    QPushButton* PushButton1 = nullptr; // "Done"
    ListView* ListBox2 = nullptr; // "Transfer To:"
    QLabel* StaticText1 = nullptr;
    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLineEdit* EditField1 = nullptr; // the amount
    AutoButton* resetBtn = nullptr;
    QLabel* StaticText4 = nullptr;
    QTimer* Timer2 = nullptr;     // clears the selections 150 ms after a transfer
    QLabel* StaticText5 = nullptr;
    AutoButton* transBtn = nullptr; // Execute

    // --- handlers ----------------------------------------------------------
    void ListBox1_Change();
    void ListBox1_Open();
    bool ListBox1_HeaderPressed(int column);
    void Timer1_Action();
    void PushButton1_Action();
    void ListBox2_Change();
    void ListBox2_Open();
    bool ListBox2_HeaderPressed(int column);
    void EditField1_TextChange();
    void resetBtn_Action();
    void Timer2_Action();
    void transBtn_Action();
    void Event_Close();

    void doTransferFromTo();
    void resetAccounts();

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    transferWindow();
    void CreateControls();
    void listChange(ListView* list, double& amount, int& row, double& orig);
    // True when the amount text passes every check and may be booked.
    bool amountPasses(bool showMessages);
    void preview(double amount);
    // Puts back the texts a preview wrote over; the lists show balances again.
    void undoPreview();
    // Column 1 of every row shows the balance the main window's accounts
    // list holds now.
    void showLedgerBalances();
    void finish();

    static QPointer<transferWindow> s_instance;
    bool m_closed = false;
    // The cells the shown preview has written over, with their texts before it.
    struct Overwritten {
        ListView* list;
        int row;
        QString text;
    };
    QList<Overwritten> m_previewed;
};
