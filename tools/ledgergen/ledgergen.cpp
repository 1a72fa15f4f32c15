/*
 * Generates a random but repeatable ledger. fill builds the account list and the transaction list
 * from one seeded generator. write saves them as a named ledger in a given data folder and adds
 * that ledger to the folder's BookList. Every draw goes through the same generator, so a seed
 * yields the same ledger only while the draws keep their order and number. The first account row
 * is always the main account; after it come one revenue account to every two expense accounts, and
 * each transaction picks one of those and gets a spread date, a signed amount, optional tax and
 * random flags.
 */
#include "ledgergen.h"

#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace LedgerGen {

namespace {
const char* const kRevenue[] = {"Salary", "Consulting", "Interest", "Dividends", "Rent Received", "Sales",
                                "Royalties", "Refunds", "Grants", "Commission", "Bonus", "Side Jobs",
                                "Gifts Received", "Tax Refund"};
const char* const kExpense[] = {"Groceries", "Rent", "Electricity", "Water", "Phone", "Internet", "Fuel",
                                "Car Repairs", "Insurance", "Dining Out", "Clothing", "Doctor", "Pharmacy",
                                "Books", "Travel", "Gifts", "Charity", "Bank Fees", "Office Supplies",
                                "Software", "Subscriptions", "Garden", "Pets", "Childcare", "Education",
                                "Furniture", "Hardware", "Entertainment", "Sport", "Haircuts"};
const char* const kWords[] = {"payment", "invoice", "monthly", "store", "online", "weekly", "transfer",
                              "cash", "card", "order", "service", "refund", "deposit", "annual", "fee"};

// The name of the kth revenue or expense account. No two are alike in
// any letter case, as the account editor demands: once a list runs out
// its names come round again with a number, so any count works.
QString accountName(int k, bool revenue)
{
    // Example: revenue k = 15 with 14 names gives base kRevenue[1] and round 1, so "Consulting 2";
    // k = 1 gives plain "Consulting".
    const int n = revenue ? int(std::size(kRevenue)) : int(std::size(kExpense));
    const QString base = QString::fromLatin1(revenue ? kRevenue[k % n] : kExpense[k % n]);
    const int round = k / n;
    return round == 0 ? base : base + QLatin1Char(' ') + QString::number(round + 1);
}
} // namespace

void fill(ListModel& accounts, ListModel& trans, const Options& o)
{
    std::mt19937 rng(o.seed);
    // Draws an integer from lo to hi, both included, using a new distribution on each call.
    auto uniform = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };

    // The main account is always written, even when accounts is zero or negative.
    const int nAcc = std::max(1, o.accounts);
    std::vector<QString> names;
    std::vector<bool> isRevenue;
    accounts.addRowCells({QStringLiteral("999"), QStringLiteral("Main Account"), QStringLiteral("Initial Balance"),
                          Amounts::formatUnsigned(uniform(1000, 50000)), QString(), QString(), QString()});
    int revenues = 0, expenses = 0;
    for (int i = 1; i < nAcc; ++i) {
        // i = 1, 4, 7 and so on are revenue, so names[0] is always revenue and names[1], when it
        // exists, is the first expense account.
        const bool revenue = i % 3 == 1; // a third revenue, the rest expenses
        names.push_back(accountName(revenue ? revenues++ : expenses++, revenue));
        isRevenue.push_back(revenue);
        // One account in five opens with 0.00 to 5000.00 in whole cents; the rest open at zero.
        const double opening = uniform(0, 4) == 0 ? uniform(0, 500000) / 100.0 : 0.0;
        accounts.addRowCells({QStringLiteral("999"), names.back(), QString::fromLatin1(revenue ? "Revenue" : "Expense"),
                              Amounts::formatUnsigned(opening), QString(), QString(),
                              uniform(0, 3) == 0 ? QStringLiteral("Notes for ") + names.back() : QString()});
    }

    // Dates over about eight years, in booking order with some disorder.
    const QDate first(2017, 1, 1);
    const qint64 span = first.daysTo(QDate(2024, 12, 31));
    std::vector<ListModel::Row> rows;
    // A negative count reserves nothing rather than turning into a huge size_t.
    rows.reserve(size_t(std::max<qint64>(0, o.transactions)));
    QStringList cells;
    for (qint64 t = 0; t < o.transactions; ++t) {
        cells.clear();
        // With only the main account, every transaction goes to it as a deposit.
        const bool anyAccount = !names.empty();
        int a = anyAccount ? uniform(0, int(names.size()) - 1) : 0;
        // The names.size() > 1 check keeps index 1 valid. Because of short-circuiting, the percent
        // draw happens only when every earlier condition holds, which changes the sequence of
        // later draws.
        if (anyAccount && o.busiestPercent > 0 && names.size() > 1 && uniform(0, 99) < o.busiestPercent)
            a = 1; // the first expense account
        const QString account = anyAccount ? names[size_t(a)] : QStringLiteral("Main Account");
        const bool deposit = anyAccount ? isRevenue[size_t(a)] : true;
        // Spreads t evenly over the span, jitters it by up to 20 days and clamps it into range.
        // Example: t = 50 of 100 lands at span/2 ± 20 days.
        const qint64 dayOffset = std::clamp<qint64>(span * t / std::max<qint64>(1, o.transactions) + uniform(-20, 20),
                                                    0, span);
        const QDate date = first.addDays(dayOffset);
        const double magnitude = uniform(1, 250000) / 100.0;
        const double amount = deposit ? magnitude : -magnitude;
        const bool withTax = uniform(0, 4) == 0;
        // Example: magnitude 123.45 gives round(1234.5) = 1235, so tax is 12.35; a withdrawal of
        // -123.45 totals -135.80 and a deposit totals 135.80.
        const double tax = withTax ? std::round(magnitude * 10.0) / 100.0 : 0.0; // a tenth of the amount
        const double total = amount < 0 ? amount - tax : amount + tax;
        // Half the rows are reconciled; an unreconciled row writes "" one time in four and "false"
        // otherwise.
        const bool reconciled = uniform(0, 1) == 0;
        QString description = QString::fromLatin1(kWords[uniform(0, int(std::size(kWords)) - 1)]);
        description += QLatin1Char(' ');
        description += account;
        if (uniform(0, 9) == 0)
            description += QStringLiteral(", with a comma");
        // 0 gives Monthly and 1 gives Annually, one time in fifty each; 2 to 9 write "never" and
        // the rest "Never".
        const int repeat = uniform(0, 49);
        cells << QString() << account << Dates::shortDate(date) << description
              << (uniform(0, 2) == 0 ? QString::number(uniform(1000, 99999)) : QString())
              << Amounts::formatLong(amount) << Amounts::formatUnsigned(tax) << Amounts::formatLong(total)
              << Dates::dateKey(date) << (uniform(0, 7) == 0 ? QStringLiteral("memo ") + QString::number(t) : QString())
              << QString::fromLatin1(reconciled ? "true" : (uniform(0, 3) == 0 ? "" : "false"))
              << QString::fromLatin1(repeat == 0 ? "Monthly" : repeat == 1 ? "Annually" : repeat < 10 ? "never" : "Never");
        ListModel::Row row = ListModel::makeRow(cells);
        // checked mirrors the reconciled text cell.
        row.checked = reconciled;
        rows.push_back(std::move(row));
    }
    trans.appendRows(std::move(rows));

    Balances::Totals totals;
    Balances::compute(accounts, trans, false, totals);
}

bool write(const QString& dataFolder, const QString& ledgerName, const Options& o)
{
    const QString ledger = LedgerFiles::withPrefix(ledgerName);
    ListModel accounts(Acc::kColumns);
    ListModel trans(Trans::kColumns);
    fill(accounts, trans, o);
    // saveLedger runs while the global data folder points at dataFolder, and the old value is put
    // back whether or not the save worked.
    const QString saved = ListboxManager::ProgramDataFolder;
    ListboxManager::ProgramDataFolder = dataFolder;
    bool ok = LedgerFiles::saveLedger(ledger, accounts, trans);
    ListboxManager::ProgramDataFolder = saved;
    if (ok) {
        // A BookList that cannot be read is not written over.
        QStringList books;
        ok = !LedgerFiles::readBookList(dataFolder, books).failed();
        // When the ledger is already listed, the BookList is left as it is and ok stays true.
        if (ok && !books.contains(ledger)) {
            books.append(ledger);
            ok = LedgerFiles::writeBookList(dataFolder, books);
        }
    }
    return ok;
}

} // namespace LedgerGen
