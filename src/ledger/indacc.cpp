/*
 * Keeps a per-account list in step with the transactions list. Each row copies a transaction's
 * cells 0-9, with the amounts in display form, and stores that transaction's row index in cell 8.
 * Edits, deletions and lookups use that index to find the transaction again. load fills the list,
 * bookingMade refreshes one changed row and appends new ones, and applyRange filters by date and
 * sums. deleteRow removes a row from both lists and shifts the stored indices that follow.
 */
#include "ledger/indacc.h"

#include "ledger/cells.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"

#include <cmath>
#include <vector>

namespace IndAccount {
namespace {
// Cells a per-account row carries: 0-8 shown or hidden, 9 the memo, 10
// never written, 11 the repeat rule.
constexpr int kCarried = 12;

// Copies the twelve carried cells, then drops trailing empty cells, but never below the nine
// columns. This keeps the index cell in rows that applyRange rebuilds.
QStringList rowCells(const ListModel& list, int row)
{
    QStringList cells;
    cells.reserve(kCarried);
    for (int c = 0; c < kCarried; ++c)
        cells.append(list.cell(row, c));
    while (!cells.isEmpty() && cells.last().isEmpty() && cells.size() > IndAcc::kColumns)
        cells.removeLast();
    return cells;
}

// The display forms of the amount cells.
QString shownAmount(QStringView cell)
{
    return Amounts::formatLong(Amounts::leadingNumber(cell));
}
QString shownAdjustment(QStringView cell)
{
    return Amounts::formatUnsigned(Amounts::leadingNumber(cell));
}
QString shownTotal(QStringView cell)
{
    return shownAmount(cell) + QLatin1Char(' ');
}

// The cells of the list's row for transaction `i`, as load and
// formatAmounts leave them.
QStringList shownCells(const ListModel& trans, int i)
{
    QStringList cells;
    cells.reserve(Trans::Memo + 1);
    // Cells 0-9 are copied, then cell 8, which holds the date key in the transactions list, is
    // overwritten with the transaction's row index.
    for (int c = 0; c <= Trans::Memo; ++c)
        cells.append(trans.cell(i, c));
    cells[Trans::Amount] = shownAmount(cells[Trans::Amount]);
    cells[Trans::Adjustment] = shownAdjustment(cells[Trans::Adjustment]);
    cells[Trans::Total] = shownTotal(cells[Trans::Total]);
    cells[IndAcc::kTransIndex] = QString::number(i);
    return cells;
}

bool ofAccount(const ListModel& trans, int i, const QString& account)
{
    return ci::equals(trans.cellView(i, Trans::Account), account);
}

// Appends the rows of the account's transactions from `from` on, as shown.
void appendShown(ListModel& list, const ListModel& trans, const QString& account, int from)
{
    // Matching rows are gathered in transaction order, with account names compared ignoring case,
    // and appended in one call.
    std::vector<ListModel::Row> rows;
    for (int i = from; i < trans.rowCount(); ++i) {
        if (ofAccount(trans, i, account))
            rows.push_back(ListModel::makeRow(shownCells(trans, i)));
    }
    list.appendRows(std::move(rows));
}
} // namespace

void load(ListModel& list, const ListModel& trans, const QString& account)
{
    appendShown(list, trans, account, 0);
}

void formatAmounts(ListModel& list)
{
    list.beginBatch();
    for (int r = 0; r < list.rowCount(); ++r) {
        list.setCell(r, Trans::Amount, shownAmount(list.cellView(r, Trans::Amount)));
        list.setCell(r, Trans::Adjustment, shownAdjustment(list.cellView(r, Trans::Adjustment)));
        list.setCell(r, Trans::Total, shownTotal(list.cellView(r, Trans::Total)));
    }
    list.endBatch();
}

void bookingMade(ListModel& list, const ListModel& trans, const QString& account, int changed, int firstAdded)
{
    // A changed index outside the transactions list is ignored, but new rows are still appended.
    if (changed >= 0 && changed < trans.rowCount()) {
        const int row = rowNaming(list, changed);
        // When the changed transaction now belongs to another account, its row is removed from
        // this list, if it had one.
        if (!ofAccount(trans, changed, account)) {
            if (row >= 0)
                list.removeRow(row);
        } else {
            int at = row;
            // The new row goes before the first row with a higher stored index. With stored
            // indices 2, 7 and 9, a changed transaction 5 is inserted at position 1.
            if (at < 0) {
                // Before the first row of a later transaction.
                at = 0;
                while (at < list.rowCount() && list.cellView(at, IndAcc::kTransIndex).toInt() < changed)
                    ++at;
                list.insertRow(at);
            }
            const QStringList cells = shownCells(trans, changed);
            list.beginBatch();
            for (int c = 0; c < cells.size(); ++c)
                list.setCell(at, c, cells[c]);
            list.endBatch();
        }
    }
    // A negative firstAdded is read as 0, so every transaction of the account is appended,
    // starting from the first.
    appendShown(list, trans, account, std::max(firstAdded, 0));
}

RangeResult applyRange(ListModel& list, const QDate& from, const QDate& to)
{
    RangeResult result;
    std::vector<int> kept;
    kept.reserve(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
        const auto date = Dates::parse(list.cellView(r, Trans::Date));
        // Both ends of the range are inclusive. A row whose date does not parse is kept and
        // counted in the sum.
        if (!date || (from <= *date && *date <= to)) {
            kept.push_back(r);
            result.sum += Amounts::leadingNumber(list.cellView(r, Trans::Total));
        }
    }
    // When nothing is dropped, the list is left untouched and removedAny stays false.
    if (int(kept.size()) == list.rowCount())
        return result;
    result.removedAny = true;
    std::vector<ListModel::Row> rows;
    rows.reserve(kept.size());
    for (int r : kept)
        rows.push_back(ListModel::makeRow(rowCells(list, r)));
    // The list is rebuilt from the kept rows' cells, so row positions close up and the stored
    // transaction indices are unchanged.
    list.deleteAllRows();
    list.appendRows(std::move(rows));
    return result;
}

QString sumText(double sum)
{
    // The sum is rounded to cents, a rounded -0 prints as 0, and trailing zeros and a bare point
    // are dropped. So 12.50 gives "12.5", 3.00 gives "3" and -0.004 gives "0".
    const double cents = std::round(sum * 100.0) / 100.0;
    QString text = QString::number(cents == 0 ? 0.0 : cents, 'f', 2);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    return text;
}

int transIndex(const ListModel& list, int row, const ListModel& trans)
{
    if (row < 0 || row >= list.rowCount())
        return -1;
    const QStringView cell = list.cellView(row, IndAcc::kTransIndex);
    // Only 1-9 decimal digits are accepted, so a sign, a space or a number too long for toInt
    // gives -1 rather than a wrong index.
    if (cell.isEmpty() || cell.size() > 9)
        return -1;
    for (QChar ch : cell) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
    }
    const int k = cell.toInt();
    // An index at or past the end of the transactions list gives -1.
    return k < trans.rowCount() ? k : -1;
}

int rowNaming(const ListModel& list, int transRow)
{
    // The index text must match exactly, so "07" is not found for row 7; the first matching row is
    // returned.
    const QString cell = QString::number(transRow);
    for (int r = 0; r < list.rowCount(); ++r) {
        if (list.cellView(r, IndAcc::kTransIndex) == cell)
            return r;
    }
    return -1;
}

bool deleteRow(ListModel& list, ListModel& trans, int row)
{
    const int k = transIndex(list, row, trans);
    if (k < 0)
        return false;
    // The transaction is removed first, then every stored index above it is lowered by one so the
    // other rows still name their transactions. Deleting transaction 4 turns a stored 6 into 5.
    trans.removeRow(k);
    list.removeRow(row);
    list.beginBatch();
    for (int r = 0; r < list.rowCount(); ++r) {
        const int other = list.cellView(r, IndAcc::kTransIndex).toInt();
        if (other > k)
            list.setCell(r, IndAcc::kTransIndex, QString::number(other - 1));
    }
    list.endBatch();
    return true;
}

} // namespace IndAccount
