#include "ledger/balances.h"

#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"

#include <QHash>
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
// Rewrites an amount cell in its standard form with the long masks (by
// sign, or the unsigned one). A cell that already begins with a standard
// amount only loses what follows it (the display space).
void reformat(ListModel& m, int r, int c, bool bySign)
{
    const QStringView text = m.cellView(r, c);
    if (text.isEmpty()) { // an imported row's amount and adjustment: zero
        m.setCell(r, c, QLatin1StringView("0.00"));
        return;
    }
    const qsizetype n = Amounts::standardPrefix(text);
    if (n >= 0) {
        m.truncateCell(r, c, n);
        return;
    }
    const double v = Amounts::leadingNumber(text);
    setAmount(m, r, c, v, bySign && v < 0 ? Amounts::kLongNeg : Amounts::kLong);
}
const char* shortMask(double v) { return v < 0 ? Amounts::kShortNeg : Amounts::kShort; }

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
    double taxTotal = 0.0;
    double amountTotal = 0.0;
    // Transactions name their account in a few spellings; each spelling is
    // folded once and then found by its exact text.
    std::deque<QString> spellings;
    QHash<QStringView, int> slotOfSpelling; // views into `spellings`; -1 = no account
    int lastSlot = -1;
    QStringView lastSpelling;
    bool haveLast = false;
    for (int t = 0; t < trans.rowCount(); ++t) {
        if (reconcile && !trans.cellCheck(t))
            continue;
        const double total = num(trans, t, Trans::Total);
        taxTotal += num(trans, t, Trans::Adjustment);
        amountTotal += total;
        if (slotOf.isEmpty())
            continue;
        const QStringView name = trans.cellView(t, Trans::Account);
        if (!haveLast || name != lastSpelling) {
            auto it = slotOfSpelling.constFind(name);
            if (it == slotOfSpelling.constEnd()) {
                spellings.push_back(name.toString());
                const auto s = slotOf.constFind(spellings.back().toCaseFolded());
                it = slotOfSpelling.insert(QStringView(spellings.back()), s == slotOf.constEnd() ? -1 : *s);
            }
            lastSpelling = it.key();
            lastSlot = *it;
            haveLast = true;
        }
        if (lastSlot >= 0)
            nameTotal[size_t(lastSlot)] += total;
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

    formatAllAmounts(accounts, trans, totals);

    // The date keys. A ledger holds a few thousand date texts at most;
    // each is read once.
    struct DateKey {
        char text[Dates::kDateKeyBuffer];
        qsizetype length = -1; // -1: the date does not read
    };
    std::deque<QString> dateTexts;
    QHash<QStringView, DateKey> keyOf; // views into `dateTexts`
    for (int t = 0; t < trans.rowCount(); ++t) {
        const QStringView date = trans.cellView(t, Trans::Date);
        auto it = keyOf.constFind(date);
        if (it == keyOf.constEnd()) {
            DateKey k;
            if (const auto d = Dates::parse(date))
                k.length = Dates::writeDateKey(*d, k.text);
            it = keyOf.insert(QStringView(dateTexts.emplace_back(date.toString())), k);
        }
        if (it->length >= 0)
            trans.setCell(t, Trans::DateKey, QLatin1StringView(it->text, it->length));
    }
}

void addSpaces(ListModel& accounts, ListModel& trans)
{
    BatchGuard ga(accounts);
    BatchGuard gt(trans);
    for (int r = 0; r < trans.rowCount(); ++r)
        trans.appendToCell(r, Trans::Total, QLatin1Char(' '));
    for (int r = 0; r < accounts.rowCount(); ++r)
        accounts.appendToCell(r, Acc::Balance, QLatin1Char(' '));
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
                 Totals& totals)
{
    if (accounts.rowCount() == 0 || ledgerName.isEmpty())
        return true;
    compute(accounts, trans, reconcile, totals);
    // The user's rows first, the totals derived from them second: when the
    // transactions cannot be saved the old pair stays as it was, and when
    // only the accounts fail the next computation writes the totals again.
    const bool ok = ListboxManager::saveListBox(trans, LedgerFiles::transFile(ledgerName))
        && ListboxManager::saveListBox(accounts, LedgerFiles::accountFile(ledgerName));
    addSpaces(accounts, trans);
    return ok;
}

} // namespace Balances
