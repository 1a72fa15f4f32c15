// The main window's openers of the transaction editor and the transfer window.
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"

void SummaryWindow::showTransactionEditor()
{
    // A transaction needs an open ledger to go to.
    if (!ledgerSelected()) {
        MsgBox(QStringLiteral("No ledger selected."), this);
        return;
    }
    TransactionWindow* editor = TransactionWindow::instance(this);
    editor->whichWindow = this;
    editor->show();
}

void SummaryWindow::showTransferWindow()
{
    transferWindow* w = transferWindow::instance();
    w->myParent = this;
    w->show();
    w->raise();
}
