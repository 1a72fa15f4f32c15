// Finding transactions: every transaction with a cell that contains the
// search text is selected, and the end-search button shows.
#include "ledger/search.h"
#include "mainwindow/summarywindow.h"

#include <QItemSelection>

void SummaryWindow::findTrans()
{
    const QList<int> rows = Search::matchingRows(*transBox->list(), EditField1->text());
    // One selection change for the whole result, whatever its size.
    QItemSelection selection;
    ListModel* model = transBox->list();
    const int last = model->columnCount() - 1;
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype j = i;
        while (j + 1 < rows.size() && rows[j + 1] == rows[j] + 1)
            ++j;
        selection.select(model->index(rows[i], 0), model->index(rows[j], last));
        i = j + 1;
    }
    transBox->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (endSearch)
        endSearch->setVisible(true);
    transBox->setFocus(Qt::OtherFocusReason);
}
