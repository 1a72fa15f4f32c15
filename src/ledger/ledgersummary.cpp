#include "ledger/ledgersummary.h"

#include "ledger/cells.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <limits>

namespace LedgerSummary {

QStringList headings()
{
    return {QStringLiteral("Date"),    QStringLiteral("Acc. Name"),  QStringLiteral("Description"),
            QStringLiteral("Opening"), QStringLiteral("Withdrawal"), QStringLiteral("Deposit"),
            QStringLiteral("Balance")};
}

int monthOf(QStringView dateText)
{
    const qsizetype slash = dateText.indexOf(QLatin1Char('/'));
    const QStringView part = slash < 0 ? dateText : dateText.left(slash);
    const double m = Amounts::leadingNumber(part);
    if (!(m >= 1 && m <= 12) || m != std::floor(m))
        return 0;
    return int(m);
}

QString Row::cell(int c) const
{
    if (c < 0 || c >= cells.ends.size())
        return QString();
    const quint32 start = c == 0 ? 0 : cells.ends[c - 1];
    return QStringView(cells.text).mid(start, cells.ends[c] - start).toString();
}

namespace {
// A report row from its cells (missing ones empty), in one allocation.
Row makeRow(std::initializer_list<std::pair<Cell, QStringView>> cells, unsigned bold = 0)
{
    QStringView at[kCells];
    qsizetype total = 0;
    for (const auto& [c, text] : cells) {
        at[c] = text;
        total += text.size();
    }
    Row row;
    row.bold = bold;
    row.cells.text.reserve(total);
    for (const QStringView text : at) {
        row.cells.text.append(text);
        row.cells.ends.append(quint32(row.cells.text.size()));
    }
    return row;
}

bool admits(const ListModel& trans, int j, const View& view)
{
    const QStringView date = trans.cellView(j, Trans::Date);
    if (view.byYear) {
        const auto d = Dates::parse(date);
        return d && QString::number(d->year()) == view.year;
    }
    return view.month == 0 || monthOf(date) == view.month;
}
} // namespace

Report build(const ListModel& accounts, const ListModel& trans, const View& view)
{
    Report report;

    // Transactions by account name, in list order: one pass, whatever the
    // number of accounts. Names come in a few spellings; each spelling is
    // folded once.
    QHash<QString, int> slotOfKey;
    QHash<QStringView, int> slotOfSpelling; // views into the transactions' cells
    std::vector<std::vector<int>> rowsOfSlot;
    for (int j = 0; j < trans.rowCount(); ++j) {
        const QStringView name = trans.cellView(j, Trans::Account);
        auto it = slotOfSpelling.constFind(name);
        if (it == slotOfSpelling.constEnd()) {
            const QString k = ci::key(name);
            auto slot = slotOfKey.constFind(k);
            if (slot == slotOfKey.constEnd()) {
                slot = slotOfKey.insert(k, int(rowsOfSlot.size()));
                rowsOfSlot.emplace_back();
            }
            it = slotOfSpelling.insert(name, *slot);
        }
        rowsOfSlot[size_t(*it)].push_back(j);
    }

    const auto acc = [&](int i, int c) { return accounts.cellView(i, c); };
    report.rows.push_back(makeRow({{Date, acc(0, Acc::Number)},
                                   {Name, acc(0, Acc::Name)},
                                   {Opening, acc(0, Acc::Opening)},
                                   {Balance, acc(0, Acc::Balance)}},
                                  (1u << Date) | (1u << Name)));
    report.rows.push_back(makeRow({{Date, u" "}}));

    double withdrawals = 0, deposits = 0;
    for (int i = 1; i < accounts.rowCount(); ++i) {
        report.rows.push_back(
            makeRow({{Date, u"   "}, {Name, acc(i, Acc::Name)}, {Opening, acc(i, Acc::Opening)}}, 1u << Name));

        const auto it = slotOfKey.constFind(ci::key(acc(i, Acc::Name)));
        if (it != slotOfKey.cend()) {
            for (int j : rowsOfSlot[size_t(*it)]) {
                if (!admits(trans, j, view))
                    continue;
                report.found = true;
                const QStringView totalText = trans.cellView(j, Trans::Total);
                const double total = Amounts::leadingNumber(totalText);
                if (total < 0)
                    withdrawals += total;
                else
                    deposits += total;
                report.rows.push_back(makeRow({{Date, trans.cellView(j, Trans::Date)},
                                               {Name, trans.cellView(j, Trans::Invoice)},
                                               {Description, trans.cellView(j, Trans::Description)},
                                               {total < 0 ? Withdrawal : Deposit, totalText}}));
            }
        }

        report.rows.push_back(
            makeRow({{Date, u" "}, {Balance, acc(i, Acc::Balance)}, {Type, acc(i, Acc::Type)}}, 1u << Balance));
    }

    if (!report.found) {
        report.rows.clear();
        return report;
    }
    const QString w = Amounts::formatShort(withdrawals);
    const QString d = Amounts::formatShort(deposits);
    report.rows[0] = makeRow({{Date, acc(0, Acc::Number)},
                              {Name, acc(0, Acc::Name)},
                              {Opening, acc(0, Acc::Opening)},
                              {Withdrawal, w},
                              {Deposit, d},
                              {Balance, acc(0, Acc::Balance)}},
                             report.rows[0].bold);
    return report;
}

qint32 stepYear(QStringView fieldText, int delta)
{
    constexpr double lo = std::numeric_limits<qint32>::min();
    constexpr double hi = std::numeric_limits<qint32>::max();
    double year = std::trunc(Amounts::leadingNumber(fieldText));
    if (std::isnan(year))
        year = 0;
    year = std::clamp(year, lo, hi);
    return qint32(std::clamp(year + delta, lo, hi));
}

} // namespace LedgerSummary
