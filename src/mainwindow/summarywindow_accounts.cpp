// The main window's openers of the account editor and the new-ledger
// sheet, and the start of a new ledger's base account.
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "ledger/accountedit.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "platform/textcase.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
const QString kBaseAccountHint = QStringLiteral(
    "Enter your total available cash amount in the 'Amount' field. (eg. bank balance, balance forward, "
    "annual operating budget, etc.) Enter '0' if an initial balance is not needed. ");
}

void SummaryWindow::showAccountEditorForNew()
{
    // A new account belongs to the open ledger; without one there is no
    // file it could be saved to.
    if (!ledgerSelected()) {
        MsgBox(QStringLiteral("No ledger selected."), this);
        return;
    }
    AccountWindow* w = AccountWindow::instance();
    w->idChanged = true;
    w->nameChanged = true;
    w->show();
}

void SummaryWindow::editAccount()
{
    const int r = accountsBox->listIndex();
    if (r < 0) {
        MsgBox(QStringLiteral("No account selected."), this);
        return;
    }
    AccountWindow* w = AccountWindow::instance();
    if (r == 0) {
        w->EditField1->setText(QStringLiteral("Initial Balance"));
        w->setBaseAccountLook(true);
    }
    w->oldName = accountsBox->cell(r, Acc::Name);
    w->oldID = accountsBox->cell(r, Acc::Number);
    w->editingOn = true;
    w->windowOpening = true;
    w->cellFields.fill(w->EditField1, accountsBox->cell(r, Acc::Name));
    if (ci::equals(accountsBox->cell(r, Acc::Type), u"Revenue"))
        w->RadioButton1->setChecked(true);
    else
        w->RadioButton2->setChecked(true);
    // An account's type cannot be changed by editing.
    w->RadioButton1->setEnabled(false);
    w->RadioButton2->setEnabled(false);
    w->EditField3->setText(accountsBox->cell(r, Acc::Opening));
    w->currentStartBalance = AccountEdit::wholeNumber(accountsBox->cell(r, Acc::Opening));
    w->accountBalance = AccountEdit::wholeNumber(accountsBox->cell(r, Acc::Balance));
    w->cellFields.fill(w->EditField4, accountsBox->cell(r, Acc::Notes));
    w->PushButton1->setEnabled(true);
    w->show();
    w->windowOpening = false;
}

void SummaryWindow::makeNewAccount()
{
    if (accountsBox->rowCount() > 0) {
        calcAll();
        return;
    }
    AccountWindow* w = AccountWindow::instance();
    w->idChanged = true;
    w->nameChanged = true;
    w->EditField4->setPlainText(kBaseAccountHint);
    w->EditField1->setText(QStringLiteral("Initial Balance"));
    w->EditField1->setCursorPosition(w->EditField1->text().size());
    w->setBaseAccountLook(false);
    w->show();
    w->EditField3->setFocus();
}

void SummaryWindow::showNewLedgerSheet()
{
    // A new ledger is written to BookList; one that could not be read is not.
    if (!bookListWritable())
        return;
    newBookWindow::instance()->show();
}
