/*
 * Builds a ledger's summary report: a base row with totals and a blank row, then, for each account
 * after accounts row 0, a heading row, the transactions of its name that pass the view's year or
 * month filter, and a closing row. build works in passes. It folds account names into shared
 * slots, counts each slot's admitted transactions, and lays out spans so every row index is fixed
 * before any row is written. It then fills heading, closing and transaction rows, copies rows for
 * repeated names and adds up the totals. Each row keeps all its cells in one text with end
 * offsets, which cell reads back.
 */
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
    // Only the text before the first slash is read: "3/14/2020" gives 3, "13/1" gives 0, and "2.5"
    // gives 0.
    const qsizetype slash = dateText.indexOf(QLatin1Char('/'));
    const QStringView part = slash < 0 ? dateText : dateText.left(slash);
    const double m = Amounts::leadingNumber(part);
    // Written as a negation, so a NaN is refused as well.
    if (!(m >= 1 && m <= 12) || m != std::floor(m))
        return 0;
    return int(m);
}

QString Report::cell(size_t row, int c) const
{
    // An unknown row or cell gives empty text.
    if (row >= rows.size() || c < 0 || c >= rows[row].ends.size())
        return QString();
    const ListModel::Row& r = rows[row];
    // ends[c] is where cell c stops in the row's text; the cell starts where the previous one
    // stopped, or at 0.
    const quint32 start = c == 0 ? 0 : r.ends[c - 1];
    return QStringView(r.text).mid(start, r.ends[c] - start).toString();
}

namespace {
// A report row made of these cells (missing ones empty), in one allocation.
ListModel::Row rowOf(std::initializer_list<std::pair<Cell, QStringView>> cells)
{
    QStringView at[kCells];
    // Cells not named stay empty; a cell named twice keeps its last text.
    for (const auto& [c, text] : cells)
        at[c] = text;
    static_assert(kCells == 8);
    return ListModel::rowOfCells({at[0], at[1], at[2], at[3], at[4], at[5], at[6], at[7]});
}

bool admits(const ListModel& trans, int j, const View& view)
{
    const QStringView date = trans.cellView(j, Trans::Date);
    // The parsed year's decimal text must equal view.year exactly, so "2024" matches and "02024"
    // does not; an unparsable date is left out.
    if (view.byYear) {
        const auto d = Dates::parse(date);
        return d && QString::number(d->year()) == view.year;
    }
    // Month 0 admits every row; otherwise a date whose month cannot be read is left out.
    return view.month == 0 || monthOf(date) == view.month;
}
} // namespace

Report build(const ListModel& accounts, const ListModel& trans, const View& view)
{
    Report report;
    const int accountCount = accounts.rowCount();
    const int transCount = trans.rowCount();
    const auto acc = [&](int i, int c) { return accounts.cellView(i, c); };

    // One slot per account name (folded), shared by the accounts of equal names.
    QHash<QString, int> slotOfKey;
    // Accounts row 0 is the base row and gets no slot. The vector has at least one entry even when
    // there are no accounts. Slots are numbered in order of first appearance.
    std::vector<int> slotOfAccount(size_t(std::max(accountCount, 1)), -1);
    for (int i = 1; i < accountCount; ++i) {
        const QString key = ci::key(acc(i, Acc::Name));
        auto it = slotOfKey.constFind(key);
        if (it == slotOfKey.constEnd())
            it = slotOfKey.insert(key, int(slotOfKey.size()));
        slotOfAccount[size_t(i)] = *it;
    }
    const size_t slotCount = size_t(slotOfKey.size());

    // The listed transactions' slotCount, in one pass in list order. Names come
    // in a few spellings; each spelling is folded once.
    QHash<QStringView, int> slotOfSpelling; // views into the transactions' cells
    std::vector<int> slotOfTrans(size_t(transCount), -1);
    std::vector<int> listed(slotCount, 0);
    for (int j = 0; j < transCount; ++j) {
        const QStringView name = trans.cellView(j, Trans::Account);
        auto it = slotOfSpelling.constFind(name);
        if (it == slotOfSpelling.constEnd())
            it = slotOfSpelling.insert(name, slotOfKey.value(ci::key(name), -1));
        if (*it < 0 || !admits(trans, j, view))
            continue;
        slotOfTrans[size_t(j)] = *it;
        ++listed[size_t(*it)];
    }

    // Where each account's rows go: its heading row, its transactions in
    // list order, its closing row. An account whose name came before lists
    // the same transactions again.
    struct Span {
        size_t first; // the first transaction row
        int slot;
        bool repeat;
    };
    std::vector<Span> spans;
    spans.reserve(size_t(std::max(accountCount - 1, 0)));
    std::vector<size_t> next(slotCount, 0); // where a slot's next transaction row goes
    std::vector<char> placed(slotCount, 0);
    // Rows 0 (base) and 1 (blank) come first. Example: the first account with 3 listed
    // transactions has its heading at row 2, transactions at 3..5 and closing at 6; the next
    // heading is row 7.
    size_t total = 2;
    for (int i = 1; i < accountCount; ++i) {
        const int slot = slotOfAccount[size_t(i)];
        const size_t first = total + 1;
        // Transaction rows are written only into a slot's first span; repeats are filled by
        // copying later.
        const bool repeat = placed[size_t(slot)];
        if (!repeat) {
            placed[size_t(slot)] = 1;
            next[size_t(slot)] = first;
        }
        spans.push_back({first, slot, repeat});
        total = first + size_t(listed[size_t(slot)]) + 1;
    }
    for (const Span& span : spans)
        report.found = report.found || listed[size_t(span.slot)] > 0;
    // With no listed transaction under any account, the report is empty and `found` is false.
    if (!report.found)
        return Report();

    report.rows.resize(total);
    report.bold.assign(total, 0);
    // Each bold entry is a bit mask of cells.
    report.bold[0] = (1u << Date) | (1u << Name);
    report.rows[1] = rowOf({{Date, u" "}});
    for (int i = 1; i < accountCount; ++i) {
        const Span& span = spans[size_t(i - 1)];
        report.rows[span.first - 1] = rowOf({{Date, u"   "}, {Name, acc(i, Acc::Name)}, {Opening, acc(i, Acc::Opening)}});
        report.bold[span.first - 1] = 1u << Name;
        const size_t closing = span.first + size_t(listed[size_t(span.slot)]);
        report.rows[closing] = rowOf({{Date, u" "}, {Balance, acc(i, Acc::Balance)}, {Type, acc(i, Acc::Type)}});
        report.bold[closing] = 1u << Balance;
    }

    // The transaction rows, reading the transactions in list order.
    std::vector<double> amounts(total, 0.0);
    for (int j = 0; j < transCount; ++j) {
        const int slot = slotOfTrans[size_t(j)];
        if (slot < 0)
            continue;
        // Advancing next keeps the slot's transactions in list order within its first span.
        const size_t at = next[size_t(slot)]++;
        const QStringView totalText = trans.cellView(j, Trans::Total);
        const double amount = Amounts::leadingNumber(totalText);
        amounts[at] = amount;
        report.rows[at] = rowOf({{Date, trans.cellView(j, Trans::Date)},
                                 {Name, trans.cellView(j, Trans::Invoice)},
                                 {Description, trans.cellView(j, Trans::Description)},
                                 {amount < 0 ? Withdrawal : Deposit, totalText}});
    }

    // Repeated accounts take copies of the first one's rows; the totals add
    // up in the order the rows are listed.
    std::vector<size_t> firstOfSlot(slotCount, 0);
    for (const Span& span : spans) {
        if (!span.repeat)
            firstOfSlot[size_t(span.slot)] = span.first;
    }
    double withdrawals = 0, deposits = 0;
    for (const Span& span : spans) {
        // Totals are added over every span, so a repeated account's transactions are counted once
        // more for each repeat.
        const size_t n = size_t(listed[size_t(span.slot)]);
        const size_t from = firstOfSlot[size_t(span.slot)];
        for (size_t k = 0; k < n; ++k) {
            if (span.repeat) {
                report.rows[span.first + k] = report.rows[from + k];
                amounts[span.first + k] = amounts[from + k];
            }
            const double amount = amounts[span.first + k];
            if (amount < 0)
                withdrawals += amount;
            else
                deposits += amount;
        }
    }

    // The base row takes the totals of what is listed.
    const QString w = Amounts::formatShort(withdrawals);
    const QString d = Amounts::formatShort(deposits);
    // The Date cell of the base row holds accounts row 0's Number cell.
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
    // Example: "2024abc" with delta 1 gives 2025; text read as NaN counts as year 0.
    double year = std::trunc(Amounts::leadingNumber(fieldText));
    if (std::isnan(year))
        year = 0;
    year = std::clamp(year, lo, hi);
    // Clamping before and after the addition keeps the cast in range: "2147483647" plus 1 stays
    // 2147483647.
    return qint32(std::clamp(year + delta, lo, hi));
}

} // namespace LedgerSummary
