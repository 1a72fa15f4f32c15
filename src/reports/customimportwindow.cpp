/*
 * A modal sheet that gathers the settings for importing a delimited text file of transactions and
 * then runs the import through the main window. instance() creates the one sheet on demand,
 * parented to the summary window when one exists, and shows it with focus in the card number
 * field. Continue turns the controls into a TextImport::Settings, checks that a ledger is open,
 * asks for the file, passes both to SummaryWindow::importTransactions, closes the sheet and shows
 * the returned message. The static QPointer is cleared in closeEvent and also falls to null by
 * itself once the dialog is deleted on close.
 */
#include "reports/customimportwindow.h"

#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QKeyEvent>

// Null whenever no sheet is open: cleared by closeEvent, or by QPointer itself after
// WA_DeleteOnClose deletes the dialog.
QPointer<CustomImportWindow> CustomImportWindow::s_instance;

CustomImportWindow* CustomImportWindow::instance()
{
    // A sheet already open is returned as it stands, keeping whatever the user has typed into it.
    if (!s_instance) {
        QWidget* parent = SummaryWindow::exists() ? SummaryWindow::instance() : nullptr;
        s_instance = new CustomImportWindow(parent);
        s_instance->show();
        s_instance->Open();
    }
    return s_instance;
}

bool CustomImportWindow::exists()
{
    return !s_instance.isNull();
}

CustomImportWindow::CustomImportWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Custom Data Import"));
    // The size is fixed because every control below is placed at an absolute position rather than
    // in a layout.
    setFixedSize(526, 239);
    ScreenFit::placeOnFirstShow(this);
    CreateControls();
}

void CustomImportWindow::CreateControls()
{
    auto label = [this](const QString& text, int x, int y, int w, int h) {
        auto* l = new QLabel(text, this);
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        l->setGeometry(x, y, w, h);
        return l;
    };
    auto column = [this](const QString& text, int x, int y) {
        auto* e = new QLineEdit(text, this);
        e->setAlignment(Qt::AlignCenter);
        e->setGeometry(x, y, 24, 22);
        return e;
    };

    StaticText8 = label(QStringLiteral("Indicate which import data columns correspond to the appropriate transaction "
                                       "column names below. If the import data does not contain data for a "
                                       "transaction column enter a zero."),
                        25, 22, 481, 48);
    StaticText8->setWordWrap(true);
    StaticText8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    StaticText5 = label(QStringLiteral("*Acc/Card #"), 80, 82, 78, 20);
    StaticText3 = label(QStringLiteral("Acc Name/Type"), 170, 82, 106, 20);
    StaticText2 = label(QStringLiteral("Date"), 292, 82, 39, 20);
    StaticText6 = label(QStringLiteral("Amount"), 340, 81, 63, 20);
    StaticText4 = label(QStringLiteral("Description"), 408, 82, 78, 20);
    StaticText7 = label(QStringLiteral("Column #:"), 18, 108, 76, 20);
    QFont bold = StaticText7->font();
    bold.setBold(true);
    StaticText7->setFont(bold);
    StaticText7->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The default column numbers, 1 to 5, follow the headings from left to right, so a file whose
    // fields already come in that order needs no change.
    EditField31 = column(QStringLiteral("1"), 113, 107);
    EditField1 = column(QStringLiteral("2"), 206, 107);
    EditField2 = column(QStringLiteral("3"), 294, 106);
    EditField5 = column(QStringLiteral("4"), 351, 106);
    EditField3 = column(QStringLiteral("5"), 435, 106);

    CheckBox1 = new QCheckBox(QStringLiteral("Spreadsheet Date Format (1-Jan-10)"), this);
    CheckBox1->setGeometry(49, 142, 256, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("Comma Delimited"), this);
    RadioButton2->setGeometry(317, 142, 156, 20);
    // Comma is the default separator; the button group keeps exactly one of the two checked.
    RadioButton2->setChecked(true);
    RadioButton1 = new QRadioButton(QStringLiteral("Tab Delimited"), this);
    RadioButton1->setGeometry(317, 167, 111, 20);
    auto* group = new QButtonGroup(this);
    group->addButton(RadioButton2);
    group->addButton(RadioButton1);

    StaticText9 = label(QStringLiteral("*Not used in Coinwheel"), 42, 188, 257, 20);
    QFont italic = StaticText9->font();
    italic.setItalic(true);
    StaticText9->setFont(italic);

    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(288, 199, 80, 20);
    PushButton2->setAutoDefault(false);
    PushButton1 = new QPushButton(QStringLiteral("Continue"), this);
    PushButton1->setGeometry(380, 199, 109, 20);
    // Continue is the default button, so Enter runs the import, while Cancel never becomes default
    // by taking focus.
    PushButton1->setDefault(true);

    setTabOrder(EditField1, EditField2);
    setTabOrder(EditField2, EditField5);
    setTabOrder(EditField5, EditField3);
    setTabOrder(EditField3, PushButton1);
    setTabOrder(PushButton1, PushButton2);
    setTabOrder(PushButton2, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, CheckBox1);
    setTabOrder(CheckBox1, EditField31);

    connect(PushButton1, &QPushButton::clicked, this, &CustomImportWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &CustomImportWindow::PushButton2_Action);
    // Every control is fitted first; the two groups are then given one shared size so that the
    // headings and the separator choices stay uniform.
    TextFit::fitAll(this);
    // The column headings read as one row, the two separators as one choice.
    TextFit::shareOneSize({StaticText5, StaticText3, StaticText2, StaticText6, StaticText4});
    TextFit::shareOneSize({RadioButton2, RadioButton1});
}

void CustomImportWindow::Open()
{
    EditField31->setFocus(Qt::OtherFocusReason);
}

// The card number field (EditField31) is never read: only the account, date, description and
// amount columns reach the settings.
TextImport::Settings CustomImportWindow::settings() const
{
    TextImport::Settings s;
    // Tab separation is on only when the Tab button is checked, so the default comma choice gives
    // false.
    s.tabSeparated = RadioButton1->isChecked();
    s.accountColumn = TextImport::columnNumber(EditField1->text());
    s.dateColumn = TextImport::columnNumber(EditField2->text());
    s.descriptionColumn = TextImport::columnNumber(EditField3->text());
    s.amountColumn = TextImport::columnNumber(EditField5->text());
    s.spreadsheetDates = CheckBox1->isChecked();
    return s;
}

void CustomImportWindow::PushButton1_Action()
{
    // The settings are read before the file dialog runs, so they reflect the sheet as it was when
    // Continue was pressed.
    const TextImport::Settings s = settings();
    SummaryWindow* main = SummaryWindow::instance();
    // Rows go only into an open ledger, which is then computed and saved.
    if (!main->ledgerSelected()) {
        // The sheet closes before the message, so the message box appears over the main window and
        // not over a sheet that is on its way out.
        close();
        MsgBox(QStringLiteral("No ledger selected."), main);
        return;
    }
    QPointer<CustomImportWindow> self = this;
    QPointer<SummaryWindow> mainWindow = main;
    const QString path = Dialogs::get().openFile(QStringLiteral("Select a transaction data file"),
                                                 QStringLiteral("comma-separated-values (*.csv *.txt)"), this);
    // The windows may have gone while the dialog waited (the program quit).
    if (!self || !mainWindow)
        return;
    // An empty path means the file dialog was cancelled: the sheet closes and no message is shown.
    if (path.isEmpty()) {
        close();
        return;
    }
    // importTransactions reports its outcome as text, which the sheet shows only after it has
    // closed.
    const QString message = main->importTransactions(path, s);
    close();
    MsgBox(message, main);
}

void CustomImportWindow::PushButton2_Action()
{
    close();
}

void CustomImportWindow::closeEvent(QCloseEvent* e)
{
    // The pointer is cleared only when it still refers to this sheet, so closing an older sheet
    // never forgets a newer one.
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::closeEvent(e);
}

void CustomImportWindow::keyPressEvent(QKeyEvent* e)
{
    // Neither button is the cancel button: Escape leaves the sheet open.
    if (e->key() == Qt::Key_Escape || (e->key() == Qt::Key_Period && (e->modifiers() & Qt::ControlModifier))) {
        // Accepting the key stops QDialog from treating it as a reject, so neither key can close
        // the sheet.
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
