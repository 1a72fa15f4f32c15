/*
 * Brings repeating transactions up to date one step per call: each due row gains a dated copy, and
 * the rule moves onto that copy.
 */
#include "ledger/repeats.h"

#include "ledger/cells.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"

#include <QStringList>

namespace Repeats {

int checkRepeats(ListModel& trans, const QDate& today)
{
    // Fixed before appending: copies keep the rule, so a row two months behind gains one copy now
    // and the next on a later call.
    const int count = trans.rowCount();
    int added = 0;
    for (int r = 0; r < count; ++r) {
        const QStringView rule = trans.cellView(r, Trans::Repeat);
        if (rule.isEmpty() || ci::equals(rule, u"never"))
            continue;
        const auto date = Dates::parse(trans.cellView(r, Trans::Date));
        if (!date)
            continue;
        const QDate next = ci::equals(rule, u"monthly") ? Dates::addMonths(*date, 1) : Dates::addYears(*date, 1);
        if (next > today)
            continue;
        QStringList cells;
        for (int c = 0; c < Trans::kColumns; ++c)
            cells.append(trans.cell(r, c));
        cells[Trans::Date] = Dates::shortDate(next);
        // A future occurrence has not been reconciled yet.
        cells[Trans::Reconciled] = QStringLiteral("false");
        trans.addRowCells(cells);
        // Retiring the source's rule stops it booking the same date again; the copy carries the
        // chain on.
        trans.setCell(r, Trans::Repeat, QStringLiteral("never"));
        ++added;
    }
    return added;
}

} // namespace Repeats
