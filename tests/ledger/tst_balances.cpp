// The balance computation: exact texts of the worked cases, Regular and
// Reconcile, and what reaches the ledger files.
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QFile>
#include <QHash>
#include <QTest>

namespace {
// Adds an account row in the stored cell order: code 999, name, type and opening, then three empty
// cells, the first two of which the computation fills as Total and Balance.
void account(ListModel& m, const QString& name, const QString& type, const QString& opening)
{
    m.addRowCells({"999", name, type, opening, "", "", ""});
}
// Adds a twelve-cell transaction row whose amount and total cells both hold total, with adjustment
// adj (default 0), description d and an empty date key. It returns the row's index so a caller can
// check that row or change its cells.
int trans(ListModel& m, const QString& acct, const QString& date, const QString& total, const QString& adj = "0")
{
    m.addRowCells({"", acct, date, "d", "", total, adj, total, "", "", "", "Never"});
    return m.lastIndex();
}
// Reads a whole file as raw bytes. A file that cannot be opened gives an empty array and so fails
// the comparison that uses it.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

class TestBalances : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Points the data folder at the test folder before any case runs, so calcAndSave writes its
    // files there and readFile finds them.
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void baseAccountRollUp()
    {
        ListModel a(7), t(12);
        account(a, "Bank", "Initial Balance", "1000");
        account(a, "Sales", "Revenue", "0");
        account(a, "Rent", "Expense", "0");
        trans(t, "Sales", "1/5/2024", "250");
        trans(t, "rent", "1/6/2024", "-400"); // case does not matter
        Balances::Totals tot;
        // Worked: Sales +250 and rent -400 (matched to Rent despite its case) give the base
        // account a total of 250 - 400 = -150.00 and a balance of 1000 + (-150) = 850.00. The
        // opening is reformatted to 1000.00, row 0 receives its date key, and balText is the sum
        // of all transaction totals, -150.00.
        Balances::compute(a, t, false, tot);
        QCOMPARE(a.cell(0, Acc::Total), QStringLiteral("-150.00"));
        QCOMPARE(a.cell(0, Acc::Balance), QStringLiteral("850.00"));
        QCOMPARE(a.cell(1, Acc::Balance), QStringLiteral("250.00"));
        QCOMPARE(a.cell(2, Acc::Total), QStringLiteral("-400.00"));
        QCOMPARE(a.cell(0, Acc::Opening), QStringLiteral("1000.00"));
        QCOMPARE(t.cell(0, Trans::DateKey), QStringLiteral("3787257600"));
        QCOMPARE(tot.balText, QStringLiteral("-150.00"));
    }

    // The base account's total is the other accounts' totals, whatever its
    // own cells held before (a stored ledger, or the last computation):
    // computing again gives the same figures, in either mode.
    void baseTotalIgnoresWhatTheBaseRowHeldBefore_data()
    {
        QTest::addColumn<bool>("reconcile");
        QTest::newRow("Regular") << false;
        QTest::newRow("Reconcile") << true;
    }
    void baseTotalIgnoresWhatTheBaseRowHeldBefore()
    {
        QFETCH(bool, reconcile);
        ListModel a(7), t(12);
        // The base row starts with stale cells 5000.00 and 6000.00, and the Sales row is checked.
        // Regular counts both rows (250 - 400 = -150.00, balance 850.00); Reconcile counts only
        // the checked one (250.00, balance 1250.00). Rent's opening of 20 never reaches the base
        // total, and the second pass must give what the first gave.
        a.addRowCells({"999", "Bank", "Initial Balance", "1000", "5000.00", "6000.00", ""});
        account(a, "Sales", "Revenue", "0");
        account(a, "Rent", "Expense", "20");
        t.setCellCheck(trans(t, "Sales", "1/5/2024", "250"), true);
        trans(t, "Rent", "1/6/2024", "-400");
        const QString total = reconcile ? "250.00" : "-150.00";
        const QString balance = reconcile ? "1250.00" : "850.00";
        for (int run = 0; run < 2; ++run) {
            Balances::Totals tot;
            Balances::compute(a, t, reconcile, tot);
            QCOMPARE(a.cell(0, Acc::Total), total);
            QCOMPARE(a.cell(0, Acc::Balance), balance);
            QCOMPARE(a.cell(0, Acc::Opening), QStringLiteral("1000.00"));
        }
    }

    void reconcileCountsCheckedRowsOnly()
    {
        ListModel a(7), t(12);
        account(a, "Bank", "Initial Balance", "100");
        account(a, "Sales", "Revenue", "10");
        trans(t, "Sales", "1/5/2024", "5", "1");
        const int r = trans(t, "Sales", "1/6/2024", "7", "2");
        Balances::Totals tot;
        // With no row checked, Reconcile leaves Sales at total 0.00 and at a balance equal to its
        // opening, 10.00. Checking the second row gives 7.00 with tax 2.00. Regular then counts
        // both rows, 5 + 7 = 12.00 and 1 + 2 = 3.00, so the reused Totals is overwritten rather
        // than added to.
        Balances::compute(a, t, true, tot);
        QCOMPARE(a.cell(1, Acc::Total), QStringLiteral("0.00"));
        QCOMPARE(a.cell(1, Acc::Balance), QStringLiteral("10.00"));
        t.setCellCheck(r, true);
        Balances::compute(a, t, true, tot);
        QCOMPARE(a.cell(1, Acc::Total), QStringLiteral("7.00"));
        QCOMPARE(tot.taxText, QStringLiteral("2.00"));
        Balances::compute(a, t, false, tot);
        QCOMPARE(a.cell(1, Acc::Total), QStringLiteral("12.00"));
        QCOMPARE(tot.taxText, QStringLiteral("3.00"));
    }

    void unmatchedAndDuplicateNames()
    {
        ListModel a(7), t(12);
        account(a, "Bank", "Initial Balance", "0");
        account(a, "Food", "Expense", "0");
        account(a, "FOOD", "Expense", "0");
        trans(t, "food", "1/1/2024", "-10");
        trans(t, "Bank", "1/1/2024", "-99");   // on the base account's name
        trans(t, "Nobody", "1/1/2024", "-1");  // on no account
        Balances::Totals tot;
        // food matches both Food and FOOD case-blindly, so each gets -10.00, and the base total,
        // the sum of the other accounts' totals, counts it twice as -20.00. The rows on Bank and
        // on Nobody reach no account total, yet balText sums every row: -10 - 99 - 1 = -110.00.
        Balances::compute(a, t, false, tot);
        QCOMPARE(a.cell(1, Acc::Total), QStringLiteral("-10.00"));
        QCOMPARE(a.cell(2, Acc::Total), QStringLiteral("-10.00"));
        QCOMPARE(a.cell(0, Acc::Total), QStringLiteral("-20.00"));
        QCOMPARE(tot.balText, QStringLiteral("-110.00"));
    }

    void oldTypeTextsAndOpenings()
    {
        ListModel a(7), t(12);
        account(a, "Bank", "Main Account", "1,000.50");
        account(a, "A", "ASSET", "-25");
        account(a, "B", "Expense", "x");
        account(a, "C", "main account", "5");
        const int r = trans(t, "A", "not a date", "abc");
        t.setCell(r, Trans::DateKey, "keep");
        Balances::Totals tot;
        // Row 0's Main Account becomes Base Account and ASSET becomes Revenue, while row 3's main
        // account is left unchanged. Openings are read up to the first non-number: 1,000.50 gives
        // 1.00, x gives 0.00 and -25 keeps its sign. The total abc becomes 0.00, so A's balance is
        // its opening, and the unreadable date leaves the date key keep in place.
        Balances::compute(a, t, false, tot);
        QCOMPARE(a.cell(0, Acc::Type), QStringLiteral("Base Account"));
        QCOMPARE(a.cell(1, Acc::Type), QStringLiteral("Revenue"));
        QCOMPARE(a.cell(3, Acc::Type), QStringLiteral("main account"));
        QCOMPARE(a.cell(0, Acc::Opening), QStringLiteral("1.00"));
        QCOMPARE(a.cell(1, Acc::Opening), QStringLiteral("-25.00")); // sign kept
        QCOMPARE(a.cell(1, Acc::Balance), QStringLiteral("-25.00"));
        QCOMPARE(a.cell(2, Acc::Opening), QStringLiteral("0.00"));
        QCOMPARE(t.cell(r, Trans::Total), QStringLiteral("0.00"));
        QCOMPARE(t.cell(r, Trans::DateKey), QStringLiteral("keep"));
    }

    void calcAndSaveWritesFilesWithoutDisplaySpaces()
    {
        ListModel a(7), t(12);
        account(a, "Bank", "Initial Balance", "50");
        account(a, "Sales", "Revenue", "0");
        trans(t, "Sales", "2/1/2024", "20.5 ");
        Balances::Totals tot;
        // calcAndSave writes files named by the ledger name followed by AccountData and TransData
        // in the data folder. In the lists, amounts get a trailing display space (20.50 followed
        // by a space); in the files they have none. Bank's balance is 50 + 20.50 = 70.50.
        QVERIFY(Balances::calcAndSave(a, t, false, "  Shop", tot));
        QCOMPARE(a.cell(1, Acc::Balance), QStringLiteral("20.50 "));
        QCOMPARE(t.cell(0, Trans::Total), QStringLiteral("20.50 "));
        const QString dir = ListboxManager::ProgramDataFolder;
        QCOMPARE(readFile(dir + "/  ShopAccountData"),
                 QByteArray("999@#@Bank@#@Initial Balance@#@50.00@#@20.50@#@70.50@#@@#@\n"
                            "999@#@Sales@#@Revenue@#@0.00@#@20.50@#@20.50@#@@#@\n"));
        QVERIFY(readFile(dir + "/  ShopTransData").contains("@#@20.50@#@3789590400@#@"));
        // Computing again removes the space before adding it back.
        QVERIFY(Balances::calcAndSave(a, t, false, "  Shop", tot));
        QCOMPARE(t.cell(0, Trans::Total), QStringLiteral("20.50 "));
    }

    void accountNamedBeyondTheBasicPlaneCountsBesideForeignBytes()
    {
        // "\U0001F7E2 Savings" (its low 16 bits are those of a character
        // that stands for a byte) in files whose transaction line also holds
        // a byte that is not UTF-8: the name must read the same in both
        // files, or the account's transactions stop counting.
        const QString dir = ListboxManager::ProgramDataFolder;
        // Writes the bytes unchanged, so a file can hold a byte that is not valid UTF-8.
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile f(dir + QLatin1Char('/') + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        write("  GreenAccountData", "999@#@Bank@#@Initial Balance@#@0.00@#@@#@@#@@#@\n"
                                    "999@#@\xf0\x9f\x9f\xa2 Savings@#@Revenue@#@0.00@#@@#@@#@@#@\n");
        write("  GreenTransData", "@#@\xf0\x9f\x9f\xa2 Savings@#@1/2/2024@#@Caf\xe9@#@@#@100.00@#@0@#@100.00@#@@#@@#@false@#@Never@#@\n");
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        ListboxManager::loadListBox(a, "  GreenAccountData");
        ListboxManager::loadListBox(t, "  GreenTransData");
        // After loading, the transaction's account name reads as the same four-byte character
        // followed by Savings, while the stray byte in the description comes back as a byte
        // character. The 100.00 reaching the Savings total shows that both files gave the same
        // name.
        QCOMPARE(t.cell(0, Trans::Account), QStringLiteral("\U0001F7E2 Savings"));
        QCOMPARE(t.cell(0, Trans::Description), QStringLiteral("Caf\uf7e9"));
        Balances::Totals tot;
        Balances::compute(a, t, false, tot);
        QCOMPARE(a.cell(1, Acc::Total), QStringLiteral("100.00"));
    }

    void emptyAccountsOrNoLedgerChangesNothing()
    {
        ListModel a(7), t(12);
        trans(t, "X", "1/1/2024", "5");
        Balances::Totals tot;
        // With no accounts, calcAndSave still returns true but leaves the total 5 unformatted and
        // writes no TransData file. With an account but an empty ledger name it again changes
        // nothing and writes no file named AccountData.
        QVERIFY(Balances::calcAndSave(a, t, false, "  Empty", tot));
        QCOMPARE(t.cell(0, Trans::Total), QStringLiteral("5"));
        QVERIFY(!QFile::exists(ListboxManager::ProgramDataFolder + "/  EmptyTransData"));
        account(a, "Bank", "Initial Balance", "1");
        QVERIFY(Balances::calcAndSave(a, t, false, QString(), tot));
        QCOMPARE(t.cell(0, Trans::Total), QStringLiteral("5"));
        QVERIFY(!QFile::exists(ListboxManager::ProgramDataFolder + "/AccountData"));
    }

    void bigLedgerGivesWhatTheRowByRowReadingGives_data()
    {
        QTest::addColumn<bool>("reconcile");
        QTest::newRow("Regular") << false;
        QTest::newRow("Reconcile") << true;
    }
    void bigLedgerGivesWhatTheRowByRowReadingGives()
    {
        // A ledger big enough to be computed on several threads, with odd
        // cells everywhere: every row must end up as reformatting it cell
        // by cell leaves it, with its date key, and the sums must be those
        // of reading the rows one after another in list order.
        QFETCH(bool, reconcile);
        const QStringList amounts = {"", "0", "5", "-5", " 7.5", "12.345", "-0.001", "-0.00", "1.005", "abc", "1e5",
                                     "99999999999999999999.99", "1,234.56", "20.50 ", "-3.10 ", "+4", "5.", ".5",
                                     "0.1", "-1234567890123.45"};
        const QStringList dates = {"1/5/2024", "01/05/2024", "1/5/24",    "12/31/1999", "2/29/2023", "13/1/2024",
                                   "",         " 1/5/2024",  "1/5/2024 ", "1/5/20245",  "1//2024",   "2/29/2024"};
        const QStringList names = {"Bank", "Food", "food", "FOOD", "Nobody", "", "Rent"};
        ListModel a(7), t(12), refA(7), refT(12);
        for (ListModel* m : {&a, &refA}) {
            account(*m, "Bank", "Initial Balance", "10");
            account(*m, "Food", "Expense", "0");
            account(*m, "FOOD", "Expense", "1");
            account(*m, "Rent", "Expense", "-2.5");
        }
        // A fixed seed makes the generated ledger the same on every run; next(n) returns a whole
        // number from 0 to n - 1, taken from the upper bits of the state.
        quint64 seed = 7;
        auto next = [&seed](int n) {
            seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
            return int((seed >> 33) % quint64(n));
        };
        QHash<QString, double> nameSum;
        double taxSum = 0, amountSum = 0;
        // Each of the 40000 rows mostly holds standard amounts such as -1234.57, with one cell in
        // three (one in four for the adjustment) drawn from the odd lists. The expected sums are
        // gathered beside the rows, by case-folded name for the account totals.
        for (int r = 0; r < 40000; ++r) {
            const QString standard = QString::number(next(200000) - 100000) + "." + QString::number(10 + next(90));
            const QString amount = next(3) ? standard : amounts[next(amounts.size())];
            const QString adjustment = next(4) ? "0.00" : amounts[next(amounts.size())];
            const QString total = next(3) ? standard + " " : amounts[next(amounts.size())];
            const QString date = next(3) ? QString("%1/%2/%3").arg(1 + next(12)).arg(1 + next(28)).arg(1990 + next(40))
                                         : dates[next(dates.size())];
            const QString name = names[next(names.size())];
            QStringList cells = {"", name, date, "d", "", amount, adjustment, total, "old key", "", "", "Never"};
            // Every 997th row from row 5 on keeps only its first three cells. cells.value then
            // yields empty text for its adjustment and total, the same cells the computation
            // meets.
            if (r % 997 == 5)
                cells = cells.mid(0, 3); // a row short of cells
            const bool checked = next(2);
            for (ListModel* m : {&t, &refT}) {
                m->addRowCells(cells);
                m->setCellCheck(r, checked);
            }
            // In Reconcile, only checked rows enter the expected sums, as in
            // reconcileCountsCheckedRowsOnly.
            if (reconcile && !checked)
                continue;
            const double v = Amounts::leadingNumber(cells.value(Trans::Total));
            taxSum += Amounts::leadingNumber(cells.value(Trans::Adjustment));
            amountSum += v;
            nameSum[name.toCaseFolded()] += v;
        }
        // The row-by-row reading.
        Balances::Totals refTotals;
        // The reference copies are formatted by formatAllAmounts and then given date keys one row
        // at a time, only where Dates::parse reads the date, so rows with unreadable dates keep
        // old key.
        Balances::formatAllAmounts(refA, refT, refTotals);
        for (int r = 0; r < refT.rowCount(); ++r) {
            if (const auto d = Dates::parse(refT.cellView(r, Trans::Date)))
                refT.setCell(r, Trans::DateKey, Dates::dateKey(*d));
        }

        Balances::Totals tot;
        Balances::compute(a, t, reconcile, tot);
        // Every cell of every row must equal the reference, so computing on several threads may
        // leave no cell different from the row-by-row pass.
        for (int r = 0; r < t.rowCount(); ++r) {
            for (int c = 0; c < Trans::kColumns; ++c)
                QCOMPARE(t.cell(r, c), refT.cell(r, c));
        }
        // Row 0 is skipped. Each other account's total must be the short format of the sum for its
        // case-folded name, so Food and FOOD both show the sum of the food, Food and FOOD rows.
        for (int i = 1; i < a.rowCount(); ++i)
            QCOMPARE(a.cell(i, Acc::Total), Amounts::formatShort(nameSum.value(a.cell(i, Acc::Name).toCaseFolded())));
        // The expected tax and balance texts take the summed double through the short format, read
        // it back and format it unsigned. The comparison therefore uses the sum as rounded to a
        // short amount, not the raw double.
        QCOMPARE(tot.taxText, Amounts::formatUnsigned(Amounts::leadingNumber(Amounts::format(taxSum, Amounts::kShort))));
        QCOMPARE(tot.balText,
                 Amounts::formatUnsigned(Amounts::leadingNumber(Amounts::format(amountSum, Amounts::kShort))));
    }

    void checkboxesFromCell10()
    {
        ListModel t(12);
        for (const char* flag : {"true", "TRUE", "false", ""}) {
            const int r = trans(t, "A", "1/1/2024", "1");
            t.setCell(r, Trans::Reconciled, flag);
        }
        t.setCellCheck(2, true); // never switched off
        // Reconciled cells reading true in either case switch the check on. false or empty never
        // switch a check off, so row 2, checked by hand, stays checked and row 3 stays clear.
        Balances::doCheckboxes(t);
        QCOMPARE(t.cellCheck(0), true);
        QCOMPARE(t.cellCheck(1), true);
        QCOMPARE(t.cellCheck(2), true);
        QCOMPARE(t.cellCheck(3), false);
    }
};

CW_TEST_MAIN(TestBalances)
#include "tst_balances.moc"
