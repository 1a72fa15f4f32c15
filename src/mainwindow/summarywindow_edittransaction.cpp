// The main window's edit command for the selected transaction.
#include "editors/transactionwindow.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"
#include "store/listboxmanager.h"

void SummaryWindow::editTransaction()
{
    const int r = transBox->listIndex(); // the lowest selected row
    if (r < 0) {
        MsgBox(QStringLiteral("No transaction selected."), this);
        return;
    }
    TransactionWindow* editor = TransactionWindow::instance(this);
    // The editor takes the row's amount with its own sign (Deposit or
    // Withdrawal) and its adjustment, so that OK on an unchanged sheet
    // writes the same transaction back. whichWindow stays the editor.
    editor->fillFromRow(*transBox->list(), r);
    // Nothing of the user's is changed yet: a failure of this save loses
    // nothing the files held.
    saveLists(false);
    editor->show();
}
