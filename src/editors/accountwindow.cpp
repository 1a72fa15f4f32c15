/*
 * Implements the single account editor sheet over the main window. The constructor lays out the
 * fixed controls. An opener sets the public fields and then shows the sheet. OK checks the name,
 * the amount and the notes in that order and stops at the first problem. It then appends a new
 * account row or rewrites the selected one, renames the account in the transactions and has the
 * main window recompute. Cancel changes nothing. Both end the sheet, which clears the single
 * instance.
 */
#include "editors/accountwindow.h"

#include "platform/gui/labels.h"
#include "ledger/accountedit.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/listview.h"
#include "platform/gui/screenfit.h"
#include "platform/gui/textfit.h"
#include "widgets/pictures.h"
#include "platform/textcase.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

// Becomes null by itself once the dialog is deleted on close. done and closeEvent clear it
// earlier, as soon as the sheet ends.
QPointer<AccountWindow> AccountWindow::s_instance;

namespace {
// Labels are plain text, so their text is shown exactly as given. Field captions are right-aligned
// against their fields.
QLabel* label(QWidget* parent, const QString& text, const QRect& at, bool right)
{
    auto* l = new QLabel(text, parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(at);
    l->setAlignment((right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return l;
}
// isBaseAccountLook recognises the base look only by this label text, so setBaseAccountLook must
// set the same string.
const QString kAmountLabel = QStringLiteral("Amount:");
} // namespace

AccountWindow* AccountWindow::instance()
{
    if (!s_instance) {
        // The sheet's parent is the main window, which window modality then blocks while the sheet
        // is open.
        s_instance = new AccountWindow(SummaryWindow::instance());
        s_instance->show();
    }
    return s_instance;
}

AccountWindow* AccountWindow::current()
{
    return s_instance;
}

AccountWindow::AccountWindow(QWidget* parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Account Information"));
    setFixedSize(409, 297);
    ScreenFit::placeOnFirstShow(this);

    EditField1 = new QLineEdit(this);
    EditField1->setGeometry(130, 45, 257, 22);
    StaticText1 = label(this, QStringLiteral("Account Name:"), QRect(25, 46, 100, 20), true);
    StaticText3 = label(this, QStringLiteral("Account Type:"), QRect(8, 72, 119, 20), true);
    RadioButton1 = new QRadioButton(QStringLiteral("Revenue"), this);
    RadioButton1->setGeometry(129, 72, 84, 20);
    RadioButton2 = new QRadioButton(QStringLiteral("Expense"), this);
    RadioButton2->setGeometry(217, 72, 76, 20);
    // The type icon set below starts as the minus picture to match this default choice of Expense.
    // The two must change together.
    RadioButton2->setChecked(true);
    EditField3 = new QLineEdit(this);
    EditField3->setGeometry(145, 97, 123, 22);
    EditField3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    EditField4 = new QPlainTextEdit(this);
    EditField4->setGeometry(132, 130, 248, 115);
    EditField4->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    EditField4->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    EditField4->setTabChangesFocus(true);
    // The event filter catches Return and Enter in the notes field.
    EditField4->installEventFilter(this);
    StaticText4 = label(this, QStringLiteral("Opening Balance:"), QRect(8, 98, 119, 20), true);
    StaticText5 = label(this, QStringLiteral("$"), QRect(132, 99, 14, 20), false);
    StaticText9 = label(this, QStringLiteral("Notes:"), QRect(8, 131, 119, 20), true);
    PushButton1 = new QPushButton(QStringLiteral("OK"), this);
    PushButton1->setGeometry(293, 257, 80, 20);
    PushButton1->setAutoDefault(false);
    PushButton1->setDefault(true);
    // Stays disabled until a name is typed; EditField1_TextChange turns it on and off.
    PushButton1->setEnabled(false);
    PushButton2 = new QPushButton(QStringLiteral("Cancel"), this);
    PushButton2->setGeometry(201, 257, 80, 20);
    PushButton2->setAutoDefault(false);
    Canvas1 = new QLabel(this);
    Canvas1->setGeometry(42, 157, 65, 70);
    Canvas1->setAlignment(Qt::AlignCenter);
    Canvas1->setPixmap(Pictures::get(QStringLiteral("CWIcon64")));
    Canvas2 = new QLabel(this);
    Canvas2->setGeometry(293, 66, 41, 29);
    Canvas2->setAlignment(Qt::AlignCenter);
    setCanvas2Picture(QStringLiteral("accountMinus9"));
    StaticText11 = label(this, QStringLiteral("(optional)"), QRect(273, 97, 100, 20), false);

    setTabOrder(EditField1, RadioButton1);
    setTabOrder(RadioButton1, RadioButton2);
    setTabOrder(RadioButton2, EditField3);
    setTabOrder(EditField3, EditField4);
    setTabOrder(EditField4, PushButton1);
    setTabOrder(PushButton1, PushButton2);

    connect(EditField1, &QLineEdit::textChanged, this, &AccountWindow::EditField1_TextChange);
    connect(RadioButton1, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton1_Action();
    });
    connect(RadioButton2, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RadioButton2_Action();
    });
    connect(PushButton1, &QPushButton::clicked, this, &AccountWindow::PushButton1_Action);
    connect(PushButton2, &QPushButton::clicked, this, &AccountWindow::PushButton2_Action);
    TextFit::fitAll(this);
    TextFit::shareOneSize({RadioButton1, RadioButton2});
    // The captions of the fields read as one column.
    TextFit::shareOneSize({StaticText1, StaticText3, StaticText4, StaticText9});
    Labels::letClicksThrough(this); // "$" lies over the opening amount's edge
    EditField1->setFocus();
}

void AccountWindow::setCanvas2Picture(const QString& name)
{
    // The name is kept so that canvas2Picture can report which picture is shown, because the
    // pixmap itself does not carry its name.
    m_canvas2Picture = name;
    Canvas2->setPixmap(Pictures::get(name));
}

void AccountWindow::EditField1_TextChange()
{
    // OK is enabled exactly when the name field is not empty.
    PushButton1->setEnabled(!EditField1->text().isEmpty());
    // nameChanged is set only when editing an existing account and only after the opener has
    // filled the field. For a new account it keeps the value the opener gave it.
    if (editingOn && !windowOpening)
        nameChanged = true;
}

void AccountWindow::RadioButton1_Action()
{
    setCanvas2Picture(QStringLiteral("accountPlus9"));
}

void AccountWindow::RadioButton2_Action()
{
    setCanvas2Picture(QStringLiteral("accountMinus9"));
}

void AccountWindow::setBaseAccountLook(bool hideTypeIcon)
{
    RadioButton1->setVisible(false);
    RadioButton2->setVisible(false);
    StaticText3->setVisible(false);
    if (hideTypeIcon)
        Canvas2->setVisible(false);
    StaticText4->setText(kAmountLabel);
}

bool AccountWindow::isBaseAccountLook() const
{
    return ci::equals(StaticText4->text(), kAmountLabel);
}

int AccountWindow::editedRow() const
{
    // The selected row of the accounts list can itself be negative when nothing is selected; OK
    // refuses that case.
    if (!editingOn)
        return -1;
    return SummaryWindow::instance()->accountsBox->listIndex();
}

void AccountWindow::updateAccountIDName()
{
    // oldName comes from the opener, and the new name is read through cellFields.
    AccountEdit::renameInTransactions(*SummaryWindow::instance()->transBox->list(), oldName, cellFields.text(EditField1));
}

void AccountWindow::PushButton1_Action()
{
    if (EditField1->text().isEmpty())
        return; // OK is disabled then
    SummaryWindow* sw = SummaryWindow::instance();
    ListModel& accounts = *sw->accountsBox->list();
    const int s = editedRow();
    // When editing with no row selected, nothing is written and the sheet stays open.
    if (editingOn && s < 0) {
        MsgBox(QStringLiteral("No account selected."), this);
        return;
    }

    // The name and the notes are stored as typed or refused, and the name
    // (once typed in) may not be another account's name in any letter case.
    // The account's own name, also in another case, is fine.
    const QString nameProblem = AccountEdit::nameProblem(accounts, cellFields.text(EditField1), s, nameChanged);
    // Each failed check shows its message, moves focus to the faulty field and returns before any
    // cell is written.
    if (!nameProblem.isEmpty()) {
        MsgBox(nameProblem, this);
        EditField1->setFocus();
        return;
    }
    const QString amountProblem = AccountEdit::amountProblem(EditField3->text());
    if (!amountProblem.isEmpty()) {
        MsgBox(amountProblem, this);
        EditField3->setFocus();
        return;
    }

    const QString notesProblem = AccountEdit::notesProblem(cellFields.text(EditField4));
    if (!notesProblem.isEmpty()) {
        MsgBox(notesProblem, this);
        EditField4->setFocus();
        return;
    }

    // The type comes from the base look or from the Revenue button; Expense is the other case.
    const QString type = AccountEdit::typeText(isBaseAccountLook(), RadioButton1->isChecked());
    const QString name = cellFields.text(EditField1);
    const QString amount = EditField3->text();
    const QString notes = cellFields.text(EditField4);

    if (!editingOn) {
        accounts.addRow(QStringLiteral("999"));
        // The new row is the last one, so its cells are filled through lastIndex. Its row picture
        // depends on the row count and the shown type cell.
        const int n = accounts.lastIndex();
        accounts.setCell(n, Acc::Name, name);
        accounts.setCell(n, Acc::Type, type);
        accounts.setCell(n, Acc::Opening, amount);
        accounts.setCell(n, Acc::Notes, notes);
        accounts.setRowPicture(n, AccountEdit::rowPicture(accounts.rowCount(), accounts.cellView(n, Acc::Type)));
    } else {
        // Editing empties the row's Number cell before writing the fields again.
        accounts.setCell(s, Acc::Number, QString());
        accounts.setCell(s, Acc::Name, name);
        accounts.setCell(s, Acc::Type, type);
        accounts.setCell(s, Acc::Opening, amount);
        accounts.setCell(s, Acc::Notes, notes);
        // The rename runs after the row has been rewritten and uses oldName from when the sheet
        // was opened.
        updateAccountIDName();
    }

    sw->accountsBox->viewport()->update();
    // The computation saves the open ledger, the transactions before the
    // accounts (a new account name has reached its transactions): the
    // accounts are never written alone over transactions that did not save.
    // With no ledger selected nothing is written.
    sw->calcAll();
    // accept ends the sheet through done, which clears s_instance. Because of WA_DeleteOnClose, it
    // also deletes the dialog.
    accept();
}

void AccountWindow::PushButton2_Action()
{
    // Cancel writes nothing to the lists.
    reject();
}

bool AccountWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditField4 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Return and Enter in the notes are consumed with a beep, so no line break is inserted.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Dialogs::get().beep();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void AccountWindow::done(int r)
{
    // Clearing this here means an instance() call made after OK or Cancel creates a fresh sheet
    // instead of returning the one that is closing.
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::done(r);
}

void AccountWindow::closeEvent(QCloseEvent* e)
{
    // This also covers the close box, which ends the sheet without going through OK or Cancel.
    if (s_instance == this)
        s_instance = nullptr;
    QDialog::closeEvent(e);
}
