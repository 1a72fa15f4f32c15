// The account editor's window-free rules: taken names, carrying a rename
// into the transactions, and the numbers read from amount cells.
#include "ledger/accountedit.h"
#include "ledger/cells.h"
#include "platform/listmodel.h"
#include "testsupport.h"

#include <QTest>

namespace {
// Fills an account list with three rows whose positions the tests rely on: the base account Bank
// (type Initial Balance, opening 100.00) at row 0, Rent at row 1 and Sales at row 2, each ending
// in three empty cells.
void accounts(ListModel& a)
{
    a.addRowCells({"999", "Bank", "Initial Balance", "100.00", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0.00", "", "", ""});
    a.addRowCells({"999", "Sales", "Revenue", "0.00", "", "", ""});
}
} // namespace

class TestAccountEdit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void takenNamesIgnoreCaseButNotTheAccountsOwnRow_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("ownRow");
        QTest::addColumn<bool>("refused");
        // An ownRow of -1 checks a new account, so every row counts as taken, the base row too
        // (bank against Bank). An ownRow of 1 lets Rent keep its name in any case but not take
        // Sales's. A name holding @#@ is refused because that text separates the cells of a stored
        // row. A lone byte character passes, but two that would read back joined do not.
        QTest::newRow("new, free name") << "Food" << -1 << false;
        QTest::newRow("new, same name") << "Rent" << -1 << true;
        QTest::newRow("new, other case") << "rENT" << -1 << true;
        QTest::newRow("new, base account's name") << "bank" << -1 << true;
        QTest::newRow("edit keeps own name") << "Rent" << 1 << false;
        QTest::newRow("edit changes own case") << "RENT" << 1 << false;
        QTest::newRow("edit onto another account") << "sales" << 1 << true;
        QTest::newRow("separator") << "a@#@b" << -1 << true;
        QTest::newRow("byte character alone") << QStringLiteral("Caf\uf7e9") << -1 << false;
        QTest::newRow("byte characters that would read back joined") << QStringLiteral("Caf\uf7c3\uf7a9") << -1 << true;
    }
    void takenNamesIgnoreCaseButNotTheAccountsOwnRow()
    {
        QFETCH(QString, name);
        QFETCH(int, ownRow);
        QFETCH(bool, refused);
        ListModel a(Acc::kColumns);
        accounts(a);
        // nameProblem gives empty text for an accepted name, so any non-empty result counts as
        // refused. Each data row builds a fresh list, so no case sees another's changes.
        QCOMPARE(!AccountEdit::nameProblem(a, name, ownRow).isEmpty(), refused);
    }

    void duplicateTestCanBeSkippedButNeverTheSeparatorTest()
    {
        ListModel a(Acc::kColumns);
        accounts(a);
        // The fourth argument false drops the taken-name check, so Rent's row may take Sales here,
        // which the table above refuses, while x@#@ is still refused.
        QVERIFY(AccountEdit::nameProblem(a, "Sales", 1, false).isEmpty());
        QVERIFY(!AccountEdit::nameProblem(a, "x@#@", 1, false).isEmpty());
    }

    void renameReachesEveryCaseOfTheOldNameAndNothingElse()
    {
        ListModel t(Trans::kColumns);
        t.addRowCells({"", "Rent", "1/2/2024", "a", "", "-5.00", "0.00", "-5.00", "", "", "true", "Never"});
        t.addRowCells({"", "rent", "1/3/2024", "b", "", "-6.00", "0.00", "-6.00", "", "", "false", "Never"});
        t.addRowCells({"", "RENT", "1/4/2024", "c", "", "-7.00", "0.00", "-7.00", "", "", "false", "Never"});
        t.addRowCells({"", "Rental", "1/5/2024", "d", "", "-8.00", "0.00", "-8.00", "", "", "false", "Never"});
        t.addRowCells({"1000", "GST", "1/5/2024", "e", "", "", "", "1.00", "", "", "", ""});
        // Row 0 is checked and row 1 left clear, so the test can see that a rename keeps each
        // row's check state.
        t.setCellCheck(0, true);
        // Matching is whole-name and case-blind: Rent, rent and RENT become Housing and 3 is
        // returned. Rental, which only starts with the old name, and GST keep theirs, and the
        // total and date cells are left untouched.
        QCOMPARE(AccountEdit::renameInTransactions(t, "Rent", "Housing"), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(t.cell(r, Trans::Account), QStringLiteral("Housing"));
        QCOMPARE(t.cell(3, Trans::Account), QStringLiteral("Rental"));
        QCOMPARE(t.cell(4, Trans::Account), QStringLiteral("GST"));
        QVERIFY(t.cellCheck(0));
        QVERIFY(!t.cellCheck(1));
        QCOMPARE(t.cell(0, Trans::Total), QStringLiteral("-5.00"));
        QCOMPARE(t.cell(2, Trans::Date), QStringLiteral("1/4/2024"));
    }

    void wholeNumberDropsTheFractionAndKeepsTheSign_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<int>("whole");
        // wholeNumber reads the leading number and cuts toward zero. 1234.56 with its trailing
        // space gives 1234, -0.75 gives 0 and -250.99 gives -250. Text with no number gives 0, and
        // a value past the int range is held at 2147483647.
        QTest::newRow("balance with display space") << "1234.56 " << 1234;
        QTest::newRow("small negative") << "-0.75 " << 0;
        QTest::newRow("negative") << "-250.99" << -250;
        QTest::newRow("opening") << "100.00" << 100;
        QTest::newRow("no number") << "abc" << 0;
        QTest::newRow("beyond Int32") << "99999999999.00" << 2147483647;
    }
    void wholeNumberDropsTheFractionAndKeepsTheSign()
    {
        QFETCH(QString, cell);
        QFETCH(int, whole);
        QCOMPARE(AccountEdit::wholeNumber(cell), whole);
    }

    void openingAmountMustBeEmptyOrAPlainNumber_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("refused");
        // Empty is accepted. 1,000.00 is refused because reading would stop at the comma and keep
        // 1. Trailing words or a line end are refused. Thirteen whole digits with cents fit,
        // seventeen do not.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-250" << false;
        QTest::newRow("decimals") << "1250.50" << false;
        QTest::newRow("grouping would read as 1") << "1,000.00" << true;
        QTest::newRow("words") << "abc" << true;
        QTest::newRow("trailing text") << "12 dollars" << true;
        QTest::newRow("line end after the number") << "12\n" << true;
        QTest::newRow("largest amount") << "-9999999999999.99" << false;
        QTest::newRow("more digits than an amount can hold") << "99999999999999999.99" << true;
    }
    void openingAmountMustBeEmptyOrAPlainNumber()
    {
        QFETCH(QString, amount);
        QFETCH(bool, refused);
        QCOMPARE(!AccountEdit::amountProblem(amount).isEmpty(), refused);
    }

    void newRowPictureFollowsPositionAndType()
    {
        // Row 1 gets CWIcon242 for Revenue, while row 2 takes its picture from the type with case
        // ignored: revenue gives accountPlus9 as Revenue would, and Expense gives accountMinus9.
        QCOMPARE(AccountEdit::rowPicture(1, u"Revenue"), QStringLiteral("CWIcon242"));
        QCOMPARE(AccountEdit::rowPicture(2, u"revenue"), QStringLiteral("accountPlus9"));
        QCOMPARE(AccountEdit::rowPicture(2, u"Expense"), QStringLiteral("accountMinus9"));
        QCOMPARE(AccountEdit::typeText(true, true), QStringLiteral("Initial Balance"));
    }
};

CW_TEST_MAIN(TestAccountEdit)
#include "tst_accountedit.moc"
