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
} // namespace

void load(ListModel& list, const ListModel& trans, const QString& account)
{
    std::vector<ListModel::Row> rows;
    for (int i = 0; i < trans.rowCount(); ++i) {
        if (!ci::equals(trans.cellView(i, Trans::Account), account))
            continue;
        QStringList cells;
        cells.reserve(10);
        for (int c = 0; c <= Trans::Memo; ++c)
            cells.append(trans.cell(i, c));
        cells[IndAcc::kTransIndex] = QString::number(i);
        rows.push_back(ListModel::makeRow(cells));
    }
    list.appendRows(std::move(rows));
    formatAmounts(list);
}

void formatAmounts(ListModel& list)
{
    list.beginBatch();
    for (int r = 0; r < list.rowCount(); ++r) {
        list.setCell(r, Trans::Amount, Amounts::formatLong(Amounts::leadingNumber(list.cellView(r, Trans::Amount))));
        list.setCell(r, Trans::Adjustment,
                     Amounts::formatUnsigned(Amounts::leadingNumber(list.cellView(r, Trans::Adjustment))));
        list.setCell(r, Trans::Total,
                     Amounts::formatLong(Amounts::leadingNumber(list.cellView(r, Trans::Total))) + QLatin1Char(' '));
    }
    list.endBatch();
}

RangeResult applyRange(ListModel& list, const QDate& from, const QDate& to)
{
    RangeResult result;
    std::vector<int> kept;
    kept.reserve(size_t(list.rowCount()));
    for (int r = 0; r < list.rowCount(); ++r) {
        const auto date = Dates::parse(list.cellView(r, Trans::Date));
        if (!date || (from <= *date && *date <= to)) {
            kept.push_back(r);
            result.sum += Amounts::leadingNumber(list.cellView(r, Trans::Total));
        }
    }
    if (int(kept.size()) == list.rowCount())
        return result;
    result.removedAny = true;
    std::vector<ListModel::Row> rows;
    rows.reserve(kept.size());
    for (int r : kept)
        rows.push_back(ListModel::makeRow(rowCells(list, r)));
    list.deleteAllRows();
    list.appendRows(std::move(rows));
    return result;
}

QString sumText(double sum)
{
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
    if (cell.isEmpty() || cell.size() > 9)
        return -1;
    for (QChar ch : cell) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return -1;
    }
    const int k = cell.toInt();
    return k < trans.rowCount() ? k : -1;
}

int rowNaming(const ListModel& list, int transRow)
{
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
