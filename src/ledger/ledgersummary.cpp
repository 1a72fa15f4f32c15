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

QString Report::cell(size_t row, int c) const
{
    if (row >= rows.size() || c < 0 || c >= rows[row].ends.size())
        return QString();
    const ListModel::Row& r = rows[row];
    const quint32 start = c == 0 ? 0 : r.ends[c - 1];
    return QStringView(r.text).mid(start, r.ends[c] - start).toString();
}

namespace {
// A report row made of these cells (missing ones empty), in one allocation.
ListModel::Row rowOf(std::initializer_list<std::pair<Cell, QStringView>> cells)
{
    QStringView at[kCells];
    for (const auto& [c, text] : cells)
        at[c] = text;
    static_assert(kCells == 8);
    return ListModel::rowOfCells({at[0], at[1], at[2], at[3], at[4], at[5], at[6], at[7]});
}

void addRow(Report& report, std::initializer_list<std::pair<Cell, QStringView>> cells, unsigned bold = 0)
{
    report.rows.push_back(rowOf(cells));
    report.bold.push_back(bold);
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

    // Every transaction is listed at most once per account row of its name.
    report.rows.reserve(size_t(trans.rowCount()) + 2 * size_t(accounts.rowCount()) + 2);
    report.bold.reserve(report.rows.capacity());
    const auto acc = [&](int i, int c) { return accounts.cellView(i, c); };
    addRow(report,
           {{Date, acc(0, Acc::Number)},
            {Name, acc(0, Acc::Name)},
            {Opening, acc(0, Acc::Opening)},
            {Balance, acc(0, Acc::Balance)}},
           (1u << Date) | (1u << Name));
    addRow(report, {{Date, u" "}});

    double withdrawals = 0, deposits = 0;
    for (int i = 1; i < accounts.rowCount(); ++i) {
        addRow(report, {{Date, u"   "}, {Name, acc(i, Acc::Name)}, {Opening, acc(i, Acc::Opening)}}, 1u << Name);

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
                addRow(report, {{Date, trans.cellView(j, Trans::Date)},
                                {Name, trans.cellView(j, Trans::Invoice)},
                                {Description, trans.cellView(j, Trans::Description)},
                                {total < 0 ? Withdrawal : Deposit, totalText}});
            }
        }

        addRow(report, {{Date, u" "}, {Balance, acc(i, Acc::Balance)}, {Type, acc(i, Acc::Type)}}, 1u << Balance);
    }

    if (!report.found)
        return Report();
    // The base row takes the totals of what is listed.
    const QString w = Amounts::formatShort(withdrawals);
    const QString d = Amounts::formatShort(deposits);
    report.rows[0] = rowOf({{Date, acc(0, Acc::Number)},
                            {Name, acc(0, Acc::Name)},
                            {Opening, acc(0, Acc::Opening)},
                            {Withdrawal, w},
                            {Deposit, d},
                            {Balance, acc(0, Acc::Balance)}});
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
