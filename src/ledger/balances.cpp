#include "ledger/balances.h"

#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"

#include <QHash>
#include <vector>

namespace Balances {

namespace {
double num(const ListModel& m, int r, int c)
{
    return Amounts::leadingNumber(m.cellView(r, c));
}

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
        accounts.setCell(r, Acc::Opening, Amounts::formatUnsigned(num(accounts, r, Acc::Opening)));
        accounts.setCell(r, Acc::Total, Amounts::formatLong(num(accounts, r, Acc::Total)));
        accounts.setCell(r, Acc::Balance, Amounts::formatLong(num(accounts, r, Acc::Balance)));
    }
    for (int r = 0; r < trans.rowCount(); ++r) {
        trans.setCell(r, Trans::Amount, Amounts::formatLong(num(trans, r, Trans::Amount)));
        trans.setCell(r, Trans::Adjustment, Amounts::formatUnsigned(num(trans, r, Trans::Adjustment)));
        trans.setCell(r, Trans::Total, Amounts::formatLong(num(trans, r, Trans::Total)));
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
    QString folded;
    for (int t = 0; t < trans.rowCount(); ++t) {
        if (reconcile && !trans.cellCheck(t))
            continue;
        const double total = num(trans, t, Trans::Total);
        taxTotal += num(trans, t, Trans::Adjustment);
        amountTotal += total;
        if (slotOf.isEmpty())
            continue;
        folded = trans.cellView(t, Trans::Account).toString().toCaseFolded();
        const auto it = slotOf.constFind(folded);
        if (it != slotOf.constEnd())
            nameTotal[size_t(*it)] += total;
    }
    for (size_t s = 0; s < rowsOfSlot.size(); ++s) {
        for (int row : rowsOfSlot[s])
            accTotal[size_t(row)] = nameTotal[s];
    }

    for (int i = 1; i < nAcc; ++i) {
        accounts.setCell(i, Acc::Total, Amounts::formatShort(accTotal[size_t(i)]));
        accounts.setCell(i, Acc::Balance, Amounts::formatShort(num(accounts, i, Acc::Opening) + accTotal[size_t(i)]));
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

    for (int t = 0; t < trans.rowCount(); ++t) {
        if (const auto d = Dates::parse(trans.cellView(t, Trans::Date)))
            trans.setCell(t, Trans::DateKey, Dates::dateKey(*d));
    }
}

void addSpaces(ListModel& accounts, ListModel& trans)
{
    BatchGuard ga(accounts);
    BatchGuard gt(trans);
    for (int r = 0; r < trans.rowCount(); ++r)
        trans.setCell(r, Trans::Total, trans.cellView(r, Trans::Total) + QLatin1Char(' '));
    for (int r = 0; r < accounts.rowCount(); ++r)
        accounts.setCell(r, Acc::Balance, accounts.cellView(r, Acc::Balance) + QLatin1Char(' '));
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
    const bool okA = ListboxManager::saveListBox(accounts, LedgerFiles::accountFile(ledgerName));
    const bool okT = ListboxManager::saveListBox(trans, LedgerFiles::transFile(ledgerName));
    addSpaces(accounts, trans);
    return okA && okT;
}

} // namespace Balances
