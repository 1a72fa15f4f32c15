// The per-account list without a window: which rows it copies, how cell 8
// keeps naming the transaction, and the date range.
#include "ledger/cells.h"
#include "ledger/indacc.h"
#include "platform/listmodel.h"
#include "testsupport.h"

namespace {
// Each description is "d" plus the row count at the time, so every row differs; the total goes
// into both cell 5 and cell 7, and cell 8 holds "key", which the per-account list overwrites with
// the row index.
void trans(ListModel& t, const QString& acct, const QString& date, const QString& total, const QString& memo = "m")
{
    t.addRowCells({"", acct, date, "d" + QString::number(t.rowCount()), "inv", total, "", total, "key", memo, "false",
                   "Never"});
}

// Rows 0-9 of the transactions list; Rent on rows 2, 5 and 9.
void fixture(ListModel& t)
{
    for (int i = 0; i < 10; ++i) {
        // Rows 2, 5 and 9 belong to the account, and row 5 spells it "RENT" so that loading must
        // match names without regard to case; dates run 3/1/2011 to 3/10/2011 and totals 1 to 10.
        const bool rent = i == 2 || i == 5 || i == 9;
        trans(t, rent ? (i == 5 ? "RENT" : "Rent") : "Sales", QString("3/%1/2011").arg(i + 1), QString::number(i + 1),
              "memo" + QString::number(i));
    }
}
} // namespace

class TestIndAccount : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void copiesOnlyTheAccountsRowsTaggedWithTheirMainRow()
    {
        ListModel t(12), list(9);
        fixture(t);
        // The name is given as "rent", so the rows spelled "Rent" and "RENT" are both copied. Each
        // copy keeps its ledger row's index as text in cell 8.
        IndAccount::load(list, t, "rent");
        QCOMPARE(list.rowCount(), 3);
        QCOMPARE(list.cell(0, 8), QString("2"));
        QCOMPARE(list.cell(1, 8), QString("5"));
        QCOMPARE(list.cell(2, 8), QString("9"));
        // The copied account cell keeps the ledger's spelling, not the name passed to load.
        QCOMPARE(list.cell(1, Trans::Account), QString("RENT"));
        QCOMPARE(list.cell(1, Trans::Memo), QString("memo5")); // kept without a column
    }

    void amountCellsTakeTheirDisplayForm_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("total");
        QTest::addColumn<QString>("amountOut");
        QTest::addColumn<QString>("adjustmentOut");
        QTest::addColumn<QString>("totalOut");
        // Amount and adjustment are shown with two decimals, an empty or unreadable value becomes
        // 0.00, and the total also gets the trailing space the ledger's own totals carry.
        QTest::newRow("half") << "12.5" << "" << "12.5" << "12.50" << "0.00" << "12.50 ";
        QTest::newRow("negative") << "-3" << "1" << "-3" << "-3.00" << "1.00" << "-3.00 ";
        QTest::newRow("no number") << "abc" << "x" << "" << "0.00" << "0.00" << "0.00 ";
        // 1234567.891 rounds to two decimals and gets no digit grouping.
        QTest::newRow("big") << "1234567.891" << "0" << "1234567.891" << "1234567.89" << "0.00" << "1234567.89 ";
    }
    void amountCellsTakeTheirDisplayForm()
    {
        QFETCH(QString, amount);
        QFETCH(QString, adjustment);
        QFETCH(QString, total);
        ListModel t(12), list(9);
        // Amount, adjustment and total sit in cells 5, 6 and 7 of the ledger row, matching the
        // layout the trans helper uses.
        t.addRowCells({"", "Rent", "1/1/2020", "d", "i", amount, adjustment, total, "", "", "", ""});
        IndAccount::load(list, t, "Rent");
        QTEST(list.cell(0, Trans::Amount), "amountOut");
        QTEST(list.cell(0, Trans::Adjustment), "adjustmentOut");
        QTEST(list.cell(0, Trans::Total), "totalOut");
    }

    // A booking rewrote one transaction and appended others: the list
    // brought up to date from just those rows is, cell for cell, the list a
    // fresh load gives.
    void bookingMadeGivesWhatALoadGives_data()
    {
        // -1 means no existing transaction was rewritten; otherwise the row index and the account
        // it holds after the booking.
        QTest::addColumn<int>("changed");
        QTest::addColumn<QString>("account"); // the changed row's account after the booking
        QTest::addColumn<QStringList>("appended");
        QTest::newRow("new row") << -1 << "" << QStringList{"rent"};
        QTest::newRow("new row of another account") << -1 << "" << QStringList{"Sales"};
        QTest::newRow("new row, its repeat and a GST row") << -1 << "" << QStringList{"Rent", "Sales", "Rent", "GST"};
        QTest::newRow("edited in place") << 5 << "Rent" << QStringList{};
        QTest::newRow("edited, its repeat falls due") << 5 << "Rent" << QStringList{"Rent"};
        QTest::newRow("edited onto another account") << 5 << "Sales" << QStringList{"Sales"};
        // Row 9 is the account's last row; once it names another account, its copy must go from
        // the list.
        QTest::newRow("the last one edited away") << 9 << "Sales" << QStringList{};
        // Row 3 was not in the list; after the edit it must be placed between the copies of rows 2
        // and 5, so bookingMade keeps ledger order rather than appending.
        QTest::newRow("edited onto the account") << 3 << "RENT" << QStringList{"Rent"};
        QTest::newRow("the first one edited onto it") << 0 << "Rent" << QStringList{};
    }
    void bookingMadeGivesWhatALoadGives()
    {
        QFETCH(int, changed);
        QFETCH(QString, account);
        QFETCH(QStringList, appended);
        ListModel t(12), list(9), fresh(9);
        fixture(t);
        IndAccount::load(list, t, "Rent");
        // Rows from this index on are the ones the booking appended; bookingMade is told where
        // they start so it need not scan the older rows.
        const int firstAdded = t.rowCount();
        if (changed >= 0) {
            // Account, description, amount and total all change, so a stale copy of the row would
            // show up in the cell-by-cell comparison.
            t.setCell(changed, Trans::Account, account);
            t.setCell(changed, Trans::Description, "changed");
            t.setCell(changed, Trans::Amount, "-7.5");
            t.setCell(changed, Trans::Total, "-8");
        }
        for (const QString& a : appended)
            trans(t, a, "4/1/2011", "-2.25");
        // The list is brought up to date in place from the changed row and the appended rows only,
        // then compared with a second list loaded from scratch.
        IndAccount::bookingMade(list, t, "Rent", changed, firstAdded);
        IndAccount::load(fresh, t, "Rent");
        QCOMPARE(list.rowCount(), fresh.rowCount());
        for (int r = 0; r < fresh.rowCount(); ++r) {
            // All twelve cells are compared, including those past the list's nine columns, such as
            // the memo.
            for (int c = 0; c < 12; ++c)
                QCOMPARE(list.cell(r, c), fresh.cell(r, c));
        }
    }

    void deleteKeepsEveryRowNamingItsTransaction()
    {
        ListModel t(12), list(9);
        fixture(t);
        IndAccount::load(list, t, "Rent");
        // List row 0 names ledger row 2; removing it shifts later ledger rows up, so the remaining
        // copies must now name 4 and 8 instead of 5 and 9.
        QVERIFY(IndAccount::deleteRow(list, t, 0)); // main row 2
        QCOMPARE(t.rowCount(), 9);
        QCOMPARE(list.cell(0, 8), QString("4"));
        QCOMPARE(list.cell(1, 8), QString("8"));
        // List row 0 now names ledger row 4 (formerly 5); after it goes, the last copy names 7,
        // and ledger row 7 holds memo9, proving the index follows the row.
        QVERIFY(IndAccount::deleteRow(list, t, 0)); // was main row 5
        QCOMPARE(list.cell(0, 8), QString("7"));
        QCOMPARE(t.cell(7, Trans::Memo), QString("memo9"));
        // Neither deleted transaction is left anywhere in the ledger.
        for (int r = 0; r < t.rowCount(); ++r)
            QVERIFY(t.cell(r, Trans::Memo) != "memo2" && t.cell(r, Trans::Memo) != "memo5");
    }

    void anIndexThatNamesNoTransactionDeletesNothing_data()
    {
        QTest::addColumn<QString>("cell8");
        // "10" is one past the last index of the ten-row ledger, and the huge value does not fit
        // an int, so it must not wrap into a valid index.
        QTest::newRow("past the end") << "10";
        QTest::newRow("negative") << "-1";
        QTest::newRow("not a number") << "x3";
        QTest::newRow("empty") << "";
        QTest::newRow("huge") << "99999999999999";
    }
    void anIndexThatNamesNoTransactionDeletesNothing()
    {
        QFETCH(QString, cell8);
        ListModel t(12), list(9);
        fixture(t);
        IndAccount::load(list, t, "Rent");
        list.setCell(1, 8, cell8);
        // transIndex gives -1 for any cell 8 that names no ledger row, and deleteRow then returns
        // false and leaves both lists their full size.
        QCOMPARE(IndAccount::transIndex(list, 1, t), -1);
        QVERIFY(!IndAccount::deleteRow(list, t, 1));
        QCOMPARE(t.rowCount(), 10);
        QCOMPARE(list.rowCount(), 3);
    }

    void rangeIncludesBothEndDays()
    {
        ListModel t(12), list(9);
        // Totals are powers of two, so each sum shows exactly which rows remain: 2 + 4 + 8 + 32 is
        // 46, only reachable with those four rows.
        trans(t, "Rent", "3/4/2011", "1");
        trans(t, "Rent", "3/5/2011", "2");     // From day
        trans(t, "Rent", "3/6/2011", "4");
        trans(t, "Rent", "3/7/2011", "8");     // To day
        trans(t, "Rent", "3/8/2011", "16");
        trans(t, "Rent", "someday", "32");     // stays: not a date
        IndAccount::load(list, t, "Rent");
        // applyRange drops list rows dated outside From to To inclusive and keeps rows whose date
        // does not parse; it returns the sum of the totals left and whether any row was dropped.
        const auto r = IndAccount::applyRange(list, QDate(2011, 3, 5), QDate(2011, 3, 7));
        QVERIFY(r.removedAny);
        QCOMPARE(r.sum, 2.0 + 4 + 8 + 32);
        QCOMPARE(list.rowCount(), 4);
        // The first copy left names ledger row 1 (3/5/2011) and the last names row 5, the undated
        // one; its memo is the helper's default "m".
        QCOMPARE(list.cell(0, 8), QString("1"));
        QCOMPARE(list.cell(3, 8), QString("5"));
        QCOMPARE(list.cell(3, Trans::Memo), QString("m"));

        // A single day shows that day; a second range narrows what is left.
        const auto one = IndAccount::applyRange(list, QDate(2011, 3, 6), QDate(2011, 3, 6));
        // The second range works on the list as the first one left it, so only 3/6/2011 and the
        // undated row remain: 4 + 32.
        QCOMPARE(one.sum, 4.0 + 32);
        QCOMPARE(list.rowCount(), 2);
    }

    void reversedRangeLeavesOnlyUndatedRows()
    {
        ListModel t(12), list(9);
        trans(t, "Rent", "3/6/2011", "4");
        IndAccount::load(list, t, "Rent");
        // With From after To no dated row can fall inside, so the only row goes and the sum is
        // zero.
        const auto r = IndAccount::applyRange(list, QDate(2011, 4, 1), QDate(2011, 3, 1));
        QVERIFY(r.removedAny);
        QCOMPARE(list.rowCount(), 0);
        // A zero sum is written "0", with no decimals.
        QCOMPARE(IndAccount::sumText(r.sum), QString("0"));
    }

    void sumIsWrittenInFixedNotation_data()
    {
        QTest::addColumn<double>("sum");
        QTest::addColumn<QString>("text");
        // sumText writes plain decimal digits with no exponent and no trailing zeros; 0.1 + 0.2
        // shows as 0.3, and -0.001 rounds to "0" with no minus sign.
        QTest::newRow("whole") << 150.0 << "150";
        QTest::newRow("half") << 12.5 << "12.5";
        QTest::newRow("millions") << 1234567.89 << "1234567.89";
        QTest::newRow("float noise") << 0.1 + 0.2 << "0.3";
        QTest::newRow("negative") << -1e7 << "-10000000";
        QTest::newRow("minus zero") << -0.001 << "0";
    }
    void sumIsWrittenInFixedNotation()
    {
        QFETCH(double, sum);
        QTEST(IndAccount::sumText(sum), "text");
    }
};

CW_TEST_MAIN(TestIndAccount)
#include "tst_indaccount.moc"
