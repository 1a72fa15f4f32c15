#include "ledger/balances.h"

#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/parallel.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"

#include <QHash>
#include <algorithm>
#include <atomic>
#include <mutex>
#include <optional>
#include <deque>
#include <vector>

namespace Balances {

namespace {
double num(const ListModel& m, int r, int c)
{
    return Amounts::leadingNumber(m.cellView(r, c));
}

// Writes an amount without allocating when the cell already holds it.
void setAmount(ListModel& m, int r, int c, double value, const char* mask)
{
    char buf[Amounts::kFormatBuffer];
    const qsizetype n = Amounts::formatTo(value, QLatin1StringView(mask), buf);
    m.setCell(r, c, QLatin1StringView(buf, n));
}
const char* shortMask(double v) { return v < 0 ? Amounts::kShortNeg : Amounts::kShort; }

// An amount cell's standard form with the long masks (by sign, or the
// unsigned one), into `out`, and the cell's value as leadingNumber reads
// it; returns the text's length. A cell that already begins with a
// standard amount keeps just that (it loses the display space); an empty
// one (an imported row's amount and adjustment) reads as zero. `out` holds
// at least Amounts::kFormatBuffer characters.
qsizetype standardAmount(QStringView text, bool bySign, char16_t* out, double& value)
{
    if (text.isEmpty()) {
        value = 0.0;
        std::copy_n(u"0.00", 4, out);
        return 4;
    }
    qsizetype n = Amounts::standardPrefix(text, value);
    if (n >= 0) {
        std::copy_n(text.utf16(), n, out);
        return n;
    }
    value = Amounts::leadingNumber(text);
    char buf[Amounts::kFormatBuffer];
    n = Amounts::formatTo(value, QLatin1StringView(bySign && value < 0 ? Amounts::kLongNeg : Amounts::kLong), buf);
    std::copy_n(buf, n, out);
    return n;
}

// Rewrites an amount cell in its standard form.
void reformat(ListModel& m, int r, int c, bool bySign)
{
    char16_t wide[Amounts::kFormatBuffer];
    double value = 0;
    const qsizetype n = standardAmount(m.cellView(r, c), bySign, wide, value);
    char narrow[Amounts::kFormatBuffer]; // amount text is ASCII
    std::copy_n(wide, n, narrow);
    m.setCell(r, c, QLatin1StringView(narrow, n));
}

// A transaction's date key from its date text. Rows of one day often
// stand together, so the last text's key is kept.
class DateKeys {
public:
    // Writes the key into `out` and returns its length, or -1 when the date
    // does not read.
    qsizetype keyOf(QStringView date, char16_t* out)
    {
        if (m_lastSize < 0 || date != QStringView(m_lastText, m_lastSize)) {
            m_keyLength = -1;
            if (const auto d = read(date)) {
                char text[Dates::kDateKeyBuffer];
                m_keyLength = Dates::writeDateKey(*d, text);
                std::copy_n(text, m_keyLength, m_key);
            }
            m_lastSize = date.size() <= kKept ? date.size() : -1;
            std::copy_n(date.utf16(), std::max<qsizetype>(m_lastSize, 0), m_lastText);
        }
        std::copy_n(m_key, std::max<qsizetype>(m_keyLength, 0), out);
        return m_keyLength;
    }

private:
    // The usual M/d/yyyy read directly; any other text as Dates::parse reads it.
    static std::optional<QDate> read(QStringView s)
    {
        const char16_t* const p = s.utf16();
        const qsizetype n = s.size();
        qsizetype i = 0;
        int part[3] = {};
        for (int k = 0; k < 3; ++k) {
            const qsizetype from = i;
            while (i < n && i - from < (k == 2 ? 4 : 2) && p[i] >= u'0' && p[i] <= u'9')
                part[k] = part[k] * 10 + (p[i++] - u'0');
            const bool ends = k == 2 ? (i == n && i - from == 4) : (i > from && i < n && p[i] == u'/');
            if (!ends)
                return Dates::parse(s);
            ++i;
        }
        const QDate d(part[2], part[0], part[1]);
        if (!d.isValid())
            return std::nullopt;
        return d;
    }

    static constexpr qsizetype kKept = 16;
    char16_t m_lastText[kKept] = {};
    qsizetype m_lastSize = -1;
    char16_t m_key[Dates::kDateKeyBuffer] = {};
    qsizetype m_keyLength = -1;
};

// Finds the account slot of a transaction's account name. Transactions
// name their account in a few spellings; each is folded once and then
// found by its exact text.
class SlotFinder {
public:
    explicit SlotFinder(const QHash<QString, int>& slotOf)
        : m_slotOf(slotOf)
    {
    }
    // The slot, or -1 when no account has that name.
    int slotOf(QStringView name)
    {
        if (!m_haveLast || name != m_lastSpelling) {
            auto it = m_slotOfSpelling.constFind(name);
            if (it == m_slotOfSpelling.constEnd()) {
                m_spellings.push_back(name.toString());
                const auto s = m_slotOf.constFind(m_spellings.back().toCaseFolded());
                it = m_slotOfSpelling.insert(QStringView(m_spellings.back()), s == m_slotOf.constEnd() ? -1 : *s);
            }
            m_lastSpelling = it.key();
            m_lastSlot = *it;
            m_haveLast = true;
        }
        return m_lastSlot;
    }

private:
    const QHash<QString, int>& m_slotOf; // folded name -> slot
    std::deque<QString> m_spellings;
    QHash<QStringView, int> m_slotOfSpelling; // views into m_spellings
    QStringView m_lastSpelling;
    int m_lastSlot = -1;
    bool m_haveLast = false;
};

struct BatchGuard {
    ListModel& m;
    explicit BatchGuard(ListModel& model) : m(model) { m.beginBatch(); }
    ~BatchGuard() { m.endBatch(); }
};
} // namespace

void formatAllAmounts(ListModel& accounts, ListModel& trans, Totals& totals)
{
    BatchGuard ga(accounts);
    BatchGuard gt(trans);
    for (int r = 0; r < accounts.rowCount(); ++r) {
        reformat(accounts, r, Acc::Opening, false);
        reformat(accounts, r, Acc::Total, true);
        reformat(accounts, r, Acc::Balance, true);
    }
    for (int r = 0; r < trans.rowCount(); ++r) {
        reformat(trans, r, Trans::Amount, true);
        reformat(trans, r, Trans::Adjustment, false);
        reformat(trans, r, Trans::Total, true);
    }
    totals.taxText = Amounts::formatUnsigned(Amounts::leadingNumber(totals.taxText));
    totals.balText = Amounts::formatUnsigned(Amounts::leadingNumber(totals.balText));
}

void compute(ListModel& accounts, ListModel& trans, bool reconcile, Totals& totals)
{
    if (accounts.rowCount() == 0)
        return;
    BatchGuard ga(accounts);
    BatchGuard gt(trans);

    const int nAcc = accounts.rowCount();
    std::vector<double> accTotal(size_t(nAcc), 0.0);

    // Old type texts.
    const QStringView type0 = accounts.cellView(0, Acc::Type);
    if (ci::equals(type0, u"asset") || ci::equals(type0, u"main account"))
        accounts.setCell(0, Acc::Type, QStringLiteral("Base Account"));
    for (int i = 1; i < nAcc; ++i) {
        if (ci::equals(accounts.cellView(i, Acc::Type), u"asset"))
            accounts.setCell(i, Acc::Type, QStringLiteral("Revenue"));
    }

    // One pass over the transactions: each name's total, summed in list
    // order, then handed to every account row of that name.
    QHash<QString, int> slotOf; // folded name -> index into nameTotal
    std::vector<std::vector<int>> rowsOfSlot;
    for (int i = 1; i < nAcc; ++i) {
        const QString k = ci::key(accounts.cellView(i, Acc::Name));
        auto it = slotOf.find(k);
        if (it == slotOf.end()) {
            it = slotOf.insert(k, int(rowsOfSlot.size()));
            rowsOfSlot.emplace_back();
        }
        rowsOfSlot[size_t(*it)].push_back(i);
    }
    std::vector<double> nameTotal(rowsOfSlot.size(), 0.0);

    // Each row gets its amounts in their standard form and its date key,
    // in one edit of the row (cells 5 to 8 stand together), and gives the
    // amounts as they stood and its account's slot. Rows do not depend on
    // each other, so this runs on several threads.
    static_assert(Trans::Adjustment == Trans::Amount + 1 && Trans::Total == Trans::Amount + 2
                  && Trans::DateKey == Trans::Amount + 3);
    constexpr int kExcluded = -2; // Reconcile mode, not checked
    struct RowSum {
        double adjustment;
        double total;
        int slot; // -1: no account of that name
    };
    const int nTrans = trans.rowCount();
    // Each piece keeps its rows' amounts in a list of its own (no list of
    // every row at once), handed over with where the piece starts.
    std::mutex partsMutex;
    std::vector<std::pair<qsizetype, std::vector<RowSum>>> parts;
    std::atomic<bool> changed{false};
    Parallel::forRanges(nTrans, 8192, [&](qsizetype from, qsizetype to) {
        std::vector<RowSum> sums;
        sums.reserve(size_t(to - from));
        DateKeys dateKeys;
        SlotFinder finder(slotOf);
        char16_t cells[3 * Amounts::kFormatBuffer + Dates::kDateKeyBuffer];
        bool any = false;
        for (int t = int(from); t < int(to); ++t) {
            qsizetype lengths[4];
            double amount = 0, adjustment = 0, total = 0;
            char16_t* out = cells;
            lengths[0] = standardAmount(trans.cellView(t, Trans::Amount), true, out, amount);
            out += lengths[0];
            lengths[1] = standardAmount(trans.cellView(t, Trans::Adjustment), false, out, adjustment);
            out += lengths[1];
            lengths[2] = standardAmount(trans.cellView(t, Trans::Total), true, out, total);
            out += lengths[2];
            // A date that does not read leaves the key as it was.
            lengths[3] = dateKeys.keyOf(trans.cellView(t, Trans::Date), out);
            const int count = lengths[3] >= 0 ? 4 : 3;
            if (count == 4)
                out += lengths[3];
            RowSum& sum = sums.emplace_back();
            sum.adjustment = adjustment;
            sum.total = total;
            sum.slot = reconcile && !trans.cellCheck(t) ? kExcluded
                : slotOf.isEmpty()                      ? -1
                                                        : finder.slotOf(trans.cellView(t, Trans::Account));
            any |= trans.replaceCells(t, Trans::Amount, count, QStringView(cells, out - cells), lengths);
        }
        if (any)
            changed.store(true, std::memory_order_relaxed);
        std::lock_guard<std::mutex> lock(partsMutex);
        parts.emplace_back(from, std::move(sums));
    });
    if (changed.load())
        trans.rowsRewritten();

    // The sums, in list order.
    std::sort(parts.begin(), parts.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    double taxTotal = 0.0;
    double amountTotal = 0.0;
    for (const auto& part : parts) {
        for (const RowSum& sum : part.second) {
            if (sum.slot == kExcluded)
                continue;
            taxTotal += sum.adjustment;
            amountTotal += sum.total;
            if (sum.slot >= 0)
                nameTotal[size_t(sum.slot)] += sum.total;
        }
    }
    for (size_t s = 0; s < rowsOfSlot.size(); ++s) {
        for (int row : rowsOfSlot[s])
            accTotal[size_t(row)] = nameTotal[s];
    }

    for (int i = 1; i < nAcc; ++i) {
        const double total = accTotal[size_t(i)];
        setAmount(accounts, i, Acc::Total, total, shortMask(total));
        const double balance = num(accounts, i, Acc::Opening) + total;
        setAmount(accounts, i, Acc::Balance, balance, shortMask(balance));
    }

    // Base sum from the totals as just written (two decimals).
    double baseSum = 0.0;
    for (int i = 1; i < nAcc; ++i)
        baseSum += num(accounts, i, Acc::Total);
    accounts.setCell(0, Acc::Total, Amounts::formatShort(baseSum));
    accounts.setCell(0, Acc::Balance, Amounts::formatShort(num(accounts, 0, Acc::Opening) + baseSum));

    totals.taxText = Amounts::format(taxTotal, Amounts::kShort);
    totals.balText = Amounts::format(amountTotal, Amounts::kShort);

    for (int r = 0; r < nAcc; ++r) {
        reformat(accounts, r, Acc::Opening, false);
        reformat(accounts, r, Acc::Total, true);
        reformat(accounts, r, Acc::Balance, true);
    }
    totals.taxText = Amounts::formatUnsigned(Amounts::leadingNumber(totals.taxText));
    totals.balText = Amounts::formatUnsigned(Amounts::leadingNumber(totals.balText));
}

bool computeOpened(ListModel& accounts, ListModel& trans, Totals& totals)
{
    // The accounts list is short: its file text before and after is
    // compared whole, at no cost next to the pass over the transactions.
    const QByteArray stored = ListboxManager::serialize(accounts);
    compute(accounts, trans, false, totals);
    return ListboxManager::serialize(accounts) == stored;
}

void addSpaces(ListModel& accounts, ListModel& trans)
{
    BatchGuard ga(accounts);
    BatchGuard gt(trans);
    trans.appendToCells(Trans::Total, QLatin1Char(' '));
    accounts.appendToCells(Acc::Balance, QLatin1Char(' '));
}

void doCheckboxes(ListModel& trans)
{
    BatchGuard gt(trans);
    for (int r = 0; r < trans.rowCount(); ++r) {
        if (ci::equals(trans.cellView(r, Trans::Reconciled), u"true"))
            trans.setCellCheck(r, true);
    }
}

bool calcAndSave(ListModel& accounts, ListModel& trans, bool reconcile, const QString& ledgerName,
                 Totals& totals, const LedgerFiles::NewListing& listing, TextFile::Outcome* saved)
{
    if (saved)
        *saved = TextFile::Outcome::Done;
    if (accounts.rowCount() == 0 || ledgerName.isEmpty())
        return true;
    compute(accounts, trans, reconcile, totals);
    // The user's rows first, the totals derived from them second: when the
    // transactions cannot be saved the old pair stays as it was, and when
    // only the accounts fail the next computation writes the totals again.
    const bool ok = LedgerFiles::saveLedger(ledgerName, accounts, trans, LedgerFiles::SaveLists::Both, listing, saved);
    addSpaces(accounts, trans);
    return ok;
}

} // namespace Balances
