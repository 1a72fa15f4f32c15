// The main window's openers of the per-account window and the ledger
// summary.
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/displaytext.h"
#include "platform/gui/dialogs.h"
#include "reports/indaccwindow.h"
#include "reports/ledgerwindow.h"

void SummaryWindow::showAccountTransactions()
{
    const int row = accountsBox->listIndex();
    // Row 0 holds the base account, so it counts as no selection, just as -1 does.
    if (row < 1) {
        MsgBox(QStringLiteral("No account selected"), this);
        return;
    }
    const QString name = accountsBox->cell(row, Acc::Name);
    indAccWindow* w = indAccWindow::instance();
    // The name and label are set on the single shared window before loadAccount runs.
    w->accNum = name;
    w->StaticText3->setText(displayString(name));
    w->loadAccount();
}

void SummaryWindow::showLedgerSummary()
{
    const int sel = LedgerList->listIndex();
    if (sel < 0) {
        MsgBox(QStringLiteral("No ledger selected."), this);
        return;
    }
    ledgerWindow* w = ledgerWindow::instance();
    // The title is built from column 0 of the selected ledger row, so a ledger "Home" gives "Home
    // - Summary".
    w->setWindowTitle(LedgerList->cell(sel, 0) + QStringLiteral(" - Summary"));
    w->show();
}
