#pragma once
// The new-ledger sheet: the user names a new ledger; OK adds it to the
// main window's ledger list, opens it, starts its base account in the
// account editor and writes BookList.
#include <QDialog>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPushButton;

class newBookWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance; created and shown (as a sheet of the main
    // window) when none is open.
    static newBookWindow* instance();
    // The open instance, or nullptr; never creates one.
    static newBookWindow* current();

    QLabel* StaticText1 = nullptr;      // "New Ledger Name:"
    QLineEdit* EditField1 = nullptr;    // the name
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel

    void EditField1_TextChange();
    void PushButton1_Action(); // OK: creates the ledger
    void PushButton2_Action(); // Cancel

    void done(int r) override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    explicit newBookWindow(QWidget* parent);
    static QPointer<newBookWindow> s_instance;
};
