// The ledger summary report without a window: rows, views, totals.
#include "ledger/cells.h"
#include "ledger/ledgersummary.h"
#include "platform/listmodel.h"
#include "testsupport.h"

#include <limits>

using namespace LedgerSummary;

namespace {
// An account row of seven cells: number, name, type, opening, an empty cell, balance and another
// empty cell.
void account(ListModel& a, const QString& num, const QString& name, const QString& type, const QString& open,
             const QString& bal)
{
    a.addRowCells({num, name, type, open, "", bal, ""});
}
// The inv text becomes both cell 4 and the description "desc " plus inv; the total goes into cells
// 5 and 7.
void trans(ListModel& t, const QString& acct, const QString& date, const QString& inv, const QString& total)
{
    t.addRowCells({"", acct, date, "desc " + inv, inv, total, "", total, "", "", "false", "Never"});
}
void fixture(ListModel& a, ListModel& t)
{
    // Bank is the base account; every other account gets its own block in the report.
    account(a, "7", "Bank", "Base Account", "1000.00", "880.25 ");
    account(a, "999", "Sales", "Revenue", "0.00", "100.00 ");
    account(a, "999", "Rent", "Expense", "50.00", "-19.75 ");
    account(a, "999", "Empty", "Expense", "0.00", "0.00 ");
    trans(t, "Rent", "12/31/2023", "r1", "-12.50 ");
    trans(t, "Sales", "12/5/2024", "s1", "100.00 ");
    // The lower-case "rent" still lists under Rent, since names match without regard to case.
    trans(t, "rent", "3/1/2024", "r2", "-7.25 ");
    trans(t, "Bank", "12/1/2024", "b1", "5.00 ");   // base account: never listed
    trans(t, "Nobody", "12/1/2024", "n1", "5.00 "); // no such account
    // A date not in month/day/year form; the month and year views cannot read it.
    trans(t, "Sales", "2024-12-31", "s2", "0.00 ");
}
// Collects one column of the report, row by row, as the tests compare it.
QStringList column(const Report& r, int c)
{
    QStringList out;
    for (size_t row = 0; row < r.rows.size(); ++row)
        out.append(r.cell(row, c));
    return out;
}
} // namespace

class TestLedgerSummary : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void allTransactionsReport()
    {
        ListModel a(7), t(12);
        fixture(a, t);
        // An empty View lists every transaction.
        const Report r = build(a, t, View{});
        QVERIFY(r.found);
        // Row 0 is the base account, showing its number in the Date cell; each other account has a
        // heading row ("   "), its transactions with their dates, and a closing row (" "). Empty,
        // with no transactions, still gets a heading and a closing row.
        QCOMPARE(column(r, Date), QStringList({"7", " ", "   ", "12/5/2024", "2024-12-31", " ", "   ", "12/31/2023",
                                               "3/1/2024", " ", "   ", " "}));
        // Transaction rows show the inv cell as their name; the row after the base row and every
        // closing row have an empty name.
        QCOMPARE(column(r, Name), QStringList({"Bank", "", "Sales", "s1", "s2", "", "Rent", "r1", "r2", "", "Empty", ""}));
        // Base row: opening, totals of what is listed, the base balance.
        QCOMPARE(r.cell(0, Opening), QString("1000.00"));
        // Totals of the listed rows: withdrawals -12.50 + -7.25 = -19.75 and deposits 100.00 +
        // 0.00 = 100.00, written with two decimals; the balance keeps the account's text, trailing
        // space included.
        QCOMPARE(r.cell(0, Withdrawal), QString("-19.75"));
        QCOMPARE(r.cell(0, Deposit), QString("100.00"));
        QCOMPARE(r.cell(0, Balance), QString("880.25 "));
        QVERIFY(r.isBold(0, Date) && r.isBold(0, Name) && !r.isBold(0, Balance));
        // Listed amounts keep their text; zero is a deposit.
        QCOMPARE(r.cell(7, Withdrawal), QString("-12.50 "));
        QCOMPARE(r.cell(4, Deposit), QString("0.00 "));
        QCOMPARE(r.cell(4, Withdrawal), QString());
        // Closing rows: the balance (bold) and the type in the hidden cell.
        QCOMPARE(r.cell(9, Balance), QString("-19.75 "));
        QCOMPARE(r.cell(9, Type), QString("Expense"));
        QVERIFY(r.isBold(9, Balance));
        QVERIFY(r.isBold(6, Name));
        // The heading row shows the account's opening amount.
        QCOMPARE(r.cell(6, Opening), QString("50.00"));
    }

    void accountsOfOneNameEachListItsTransactions()
    {
        // Two accounts whose names differ only in case both list the
        // transactions of that name, in list order, and both count in the
        // totals; the account between them is not disturbed.
        ListModel a(7), t(12);
        fixture(a, t);
        // The second account differs from Rent only in case, and a transaction for Empty is added.
        account(a, "999", "RENT", "Expense", "0.00", "0.00 ");
        trans(t, "Empty", "1/2/2024", "e1", "3.00 ");
        const Report r = build(a, t, View{});
        QCOMPARE(column(r, Name), QStringList({"Bank", "", "Sales", "s1", "s2", "", "Rent", "r1", "r2", "", "Empty",
                                               "e1", "", "RENT", "r1", "r2", ""}));
        QCOMPARE(r.cell(14, Withdrawal), QString("-12.50 "));
        QCOMPARE(r.cell(15, Description), QString("desc r2"));
        // r1 and r2 count once for each of the two accounts: withdrawals -19.75 × 2 = -39.50, and
        // deposits 100.00 + 0.00 + 3.00 = 103.00.
        QCOMPARE(r.cell(0, Withdrawal), QString("-39.50"));
        QCOMPARE(r.cell(0, Deposit), QString("103.00"));
        QVERIFY(r.isBold(13, Name) && r.isBold(16, Balance) && !r.isBold(14, Name));
    }

    void monthViewReadsTheNumberBeforeTheFirstSlash()
    {
        ListModel a(7), t(12);
        fixture(a, t);
        // Month 12 keeps s1 (12/5/2024) and r1 (12/31/2023); s2 gives month 0 and r2 is month 3,
        // so each stays out, and the totals cover only the two kept.
        const Report dec = build(a, t, View{12, false, {}});
        QCOMPARE(column(dec, Name), QStringList({"Bank", "", "Sales", "s1", "", "Rent", "r1", "", "Empty", ""}));
        QCOMPARE(dec.cell(0, Withdrawal), QString("-12.50"));
        QCOMPARE(dec.cell(0, Deposit), QString("100.00"));
        QCOMPARE(dec.cell(0, Balance), QString("880.25 ")); // not recomputed for the view

        // No transaction falls in May, so the report finds nothing and has no rows at all, not
        // even the accounts.
        const Report may = build(a, t, View{5, false, {}});
        QVERIFY(!may.found);
        QVERIFY(may.rows.empty());
    }

    void yearViewSkipsDatesThatDoNotReadAndStillTotals()
    {
        ListModel a(7), t(12);
        fixture(a, t);
        // The year view keeps s1 and r2, but not r1 from 2023; withdrawals total only r2's -7.25.
        const Report y = build(a, t, View{0, true, "2024"});
        QVERIFY(y.found);
        // "2024-12-31" is left out; Rent, Empty and their closing rows follow.
        QCOMPARE(column(y, Name), QStringList({"Bank", "", "Sales", "s1", "", "Rent", "r2", "", "Empty", ""}));
        QCOMPARE(y.cell(0, Withdrawal), QString("-7.25"));
        QCOMPARE(y.cell(0, Deposit), QString("100.00"));

        // A year text with a leading space, or a year with no transactions, finds nothing.
        QVERIFY(!build(a, t, View{0, true, " 2024"}).found);
        QVERIFY(!build(a, t, View{0, true, "1999"}).found);
    }

    void ledgerWithoutAccountsFindsNothing()
    {
        // Without accounts there are no rows; an accounts list holding only a base account gives
        // none either, though a transaction exists.
        ListModel a(7), t(12);
        trans(t, "Rent", "1/1/2024", "x", "1.00 ");
        QVERIFY(build(a, t, View{}).rows.empty());
        account(a, "", "Bank", "Base Account", "0.00", "0.00 ");
        QVERIFY(build(a, t, View{}).rows.empty());
    }

    void monthNumber_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<int>("month");
        // monthOf reads the whole text before the first slash as an integer, or the whole text
        // when there is no slash; anything that does not read as one, like "2024-12-31" or "1.5",
        // or empty text, gives 0.
        QTest::newRow("month first") << "12/5/2024" << 12;
        QTest::newRow("no slash") << "7" << 7;
        QTest::newRow("iso") << "2024-12-31" << 0;
        QTest::newRow("fraction") << "1.5/2/2024" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void monthNumber()
    {
        QFETCH(QString, date);
        QTEST(monthOf(date), "month");
    }

    void yearArrowsSaturate_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("delta");
        QTest::addColumn<int>("year");
        // The field is read within the range of a 32-bit signed integer.
        constexpr int max = std::numeric_limits<qint32>::max();
        constexpr int min = std::numeric_limits<qint32>::min();
        // stepYear reads unreadable text as 0 and then steps it; "2010x" still steps from 2010.
        QTest::newRow("letters up") << "abc" << 1 << 1;
        QTest::newRow("letters down") << "abc" << -1 << -1;
        QTest::newRow("trailing letter") << "2010x" << 1 << 2011;
        // Stepping stops at the limits: max + 1 stays max and min - 1 stays min, and a field too
        // big to fit is taken as max before stepping down.
        QTest::newRow("at max") << "2147483647" << 1 << max;
        QTest::newRow("past max down") << "99999999999" << -1 << max - 1;
        QTest::newRow("at min") << "-2147483648" << -1 << min;
    }
    void yearArrowsSaturate()
    {
        QFETCH(QString, field);
        QFETCH(int, delta);
        QTEST(int(stepYear(field, delta)), "year");
    }
};

CW_TEST_MAIN(TestLedgerSummary)
#include "tst_ledgersummary.moc"
