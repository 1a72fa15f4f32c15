// Finding transactions: every transaction with a cell that contains the
// search text is selected, and the end-search button shows.
#include "ledger/search.h"
#include "mainwindow/summarywindow.h"

void SummaryWindow::findTrans()
{
    transBox->setSelectedRows(Search::matchingRows(*transBox->list(), EditField1->text()));
    if (endSearch)
        endSearch->setVisible(true);
    transBox->setFocus(Qt::OtherFocusReason);
}
