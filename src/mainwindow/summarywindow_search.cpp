// Finding transactions: every transaction with a cell that contains the
// search text is selected, and the end-search button shows.
#include "ledger/search.h"
#include "mainwindow/summarywindow.h"

void SummaryWindow::findTrans()
{
    const QList<int> found = Search::matchingRows(*transBox->list(), EditField1->text());
    transBox->setSelectedRows(found);
    // The keyboard acts on the first row found (Space ticks it), or on no
    // row when nothing was found; the list is not scrolled.
    transBox->setCurrentRow(found.isEmpty() ? -1 : found.first());
    if (endSearch)
        endSearch->setVisible(true);
    transBox->setFocus(Qt::OtherFocusReason);
}
