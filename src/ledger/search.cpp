/*
 * Scans every cell of every row for the text, case-insensitively, and lists the matching row
 * numbers in ascending order.
 */
#include "ledger/search.h"

#include "platform/listmodel.h"
#include "platform/textcase.h"

namespace Search {

QList<int> matchingRows(const ListModel& list, QStringView text)
{
    QList<int> rows;
    if (text.isEmpty())
        return rows;
    const int columns = list.columnCount();
    for (int r = 0; r < list.rowCount(); ++r) {
        for (int c = 0; c < columns; ++c) {
            if (ci::contains(list.cellView(r, c), text)) {
                rows.append(r);
                // One matching cell is enough; stopping here lists each row once.
                break;
            }
        }
    }
    return rows;
}

} // namespace Search
