#pragma once
// The Preferences window: the bank card or account number in one field.
// OK stores the field's text; Cancel leaves the value as it was; however
// the window closes, the preference file is written.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

class PrefsWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance, created when none is open, over `owner` (the
    // window the command came from; by default the active one).
    static PrefsWindow* instance(QWidget* owner = nullptr);
    static bool exists();

    QLineEdit* EditField1 = nullptr;
    QLabel* StaticText1 = nullptr;
    QPushButton* PushButton1 = nullptr; // OK
    QPushButton* PushButton2 = nullptr; // Cancel

    void EditField1_Open();
    void PushButton1_Action();
    void PushButton2_Action();
    void Event_Close();

    ~PrefsWindow() override;

private:
    explicit PrefsWindow(QWidget* owner);
};
