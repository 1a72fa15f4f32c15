#pragma once
// The account editor: the sheet in which an account is entered or changed
// (name, type, opening amount, notes). In its base-account look the same
// sheet takes the base account's amount. It keeps no data of its own: OK
// writes one row of the main window's accounts list, carries a new name
// into the transactions, saves and has the main window recompute.
#include "platform/gui/cellfields.h"

#include <QDialog>
#include <QPointer>
#include <QString>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class AccountWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance; created and shown (as a sheet of the main
    // window) when none is open.
    static AccountWindow* instance();
    // The open instance, or nullptr; never creates one.
    static AccountWindow* current();

    // --- set by the openers before they show the sheet --------------------
    bool editingOn = false;        // OK rewrites the selected row (else appends)
    int currentStartBalance = 0;   // the edited account's opening amount, whole
    int accountBalance = 0;        // the edited account's balance, whole
    QString oldID;                 // the edited row's cell 0
    QString oldName;               // the edited account's name when opened
    bool nameChanged = false;      // OK tests the name against the others
    bool idChanged = false;        // an opening for a new account
    bool windowOpening = false;    // name changes are the opener's own

    // --- controls --------------------------------------------------------
    QLineEdit* EditField1 = nullptr;      // account name
    QLabel* StaticText1 = nullptr;        // "Account Name:"
    QLabel* StaticText3 = nullptr;        // "Account Type:"
    QRadioButton* RadioButton1 = nullptr; // "Revenue"
    QRadioButton* RadioButton2 = nullptr; // "Expense"
    QLineEdit* EditField3 = nullptr;      // opening amount
    QPlainTextEdit* EditField4 = nullptr; // notes
    QLabel* StaticText4 = nullptr;        // "Opening Balance:" / "Amount:"
    QLabel* StaticText5 = nullptr;        // "$"
    QLabel* StaticText9 = nullptr;        // "Notes:"
    QPushButton* PushButton1 = nullptr;   // OK
    QPushButton* PushButton2 = nullptr;   // Cancel
    QLabel* Canvas1 = nullptr;            // product icon
    QLabel* Canvas2 = nullptr;            // type icon
    QLabel* StaticText11 = nullptr;       // "(optional)"
    CellFields cellFields;                // the name and the notes, as the opener filled them

    // The picture the type icon shows.
    QString canvas2Picture() const { return m_canvas2Picture; }

    // --- handlers --------------------------------------------------------
    void EditField1_TextChange();
    void RadioButton1_Action();
    void RadioButton2_Action();
    void PushButton1_Action(); // OK
    void PushButton2_Action(); // Cancel

    // Renames the account in the transactions list (from oldName to the
    // name field's text).
    void updateAccountIDName();

    // Applies the base-account look: no type buttons or type label, and the
    // amount labelled "Amount:". `hideTypeIcon` for an existing base account.
    void setBaseAccountLook(bool hideTypeIcon);
    bool isBaseAccountLook() const;

    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* e) override;

private:
    explicit AccountWindow(QWidget* parent);
    void setCanvas2Picture(const QString& name);
    // The accounts row being edited, -1 for a new account.
    int editedRow() const;

    QString m_canvas2Picture;
    static QPointer<AccountWindow> s_instance;
};
