// The main window's opener of the charts window (toolbar "Graphs").
#include "charts/chartingwindow.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/dialogs.h"

void SummaryWindow::showCharts()
{
    const int sel = LedgerList->listIndex();
    if (sel < 0) {
        MsgBox(QStringLiteral("No ledger selected."), this);
        return;
    }
    chartingWindow* w = chartingWindow::instance();
    w->setWindowTitle(LedgerList->cell(sel, 0));
    w->show();
}
