#pragma once
// The sheet on which the user describes a text file of transactions before
// importing it: the field number of each transaction column, the separator
// (comma or tab) and the date form. "Continue" runs the import.
#include "ledger/textimport.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

class CustomImportWindow : public QDialog {
    Q_OBJECT
public:
    // The single instance: the open sheet, or a new one with the design
    // values, shown over the main window.
    static CustomImportWindow* instance();
    static bool exists();

    QLabel* StaticText2 = nullptr;
    QLabel* StaticText3 = nullptr;
    QLabel* StaticText4 = nullptr;
    QLabel* StaticText6 = nullptr;
    QLineEdit* EditField1 = nullptr; // account name column
    QLabel* StaticText7 = nullptr;
    QLineEdit* EditField2 = nullptr; // date column
    QLineEdit* EditField3 = nullptr; // description column
    QLineEdit* EditField5 = nullptr; // amount column
    QLabel* StaticText8 = nullptr;
    QPushButton* PushButton1 = nullptr; // Continue
    QPushButton* PushButton2 = nullptr; // Cancel
    QRadioButton* RadioButton1 = nullptr; // Tab Delimited
    QRadioButton* RadioButton2 = nullptr; // Comma Delimited
    QCheckBox* CheckBox1 = nullptr;       // spreadsheet dates
    QLineEdit* EditField31 = nullptr;     // card number column (not used)
    QLabel* StaticText5 = nullptr;
    QLabel* StaticText9 = nullptr;

    // The settings the sheet shows.
    TextImport::Settings settings() const;

    void PushButton1_Action(); // Continue: choose the file and import it
    void PushButton2_Action(); // Cancel

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    explicit CustomImportWindow(QWidget* parent);
    void CreateControls();
    void Open();

    static QPointer<CustomImportWindow> s_instance;
};
