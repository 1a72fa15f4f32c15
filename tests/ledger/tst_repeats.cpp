// Repeating transactions: which rows fall due, the dates of the next
// occurrence (month ends clamped) and what the copy carries.
#include "ledger/cells.h"
#include "ledger/repeats.h"
#include "platform/listmodel.h"
#include "testsupport.h"

#include <QTest>

namespace {
// Builds a full transaction row in which only the date, the repeat rule and the reconciled cell
// vary, so a copy can be checked against its source cell by cell. It returns what lastIndex()
// gives, which the tests use as the new row's index.
int addTrans(ListModel& t, const QString& date, const QString& rule, const QString& reconciled = "false")
{
    // The copy test compares columns 0, 1 and 3 to 9 of this row. It leaves out the date at 2 and
    // the last two cells, which here carry the reconciled flag and the rule.
    t.addRowCells({"999", "Rent", date, "Flat", "17", "-500.00", "5.00", "-505.00", "3787257600", "memo",
                   reconciled, rule});
    return t.lastIndex();
}
QDate at(int y, int m, int d)
{
    return QDate(y, m, d);
}
} // namespace

class TestRepeats : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives a start date, a rule, the day to check against and the date the single new
    // occurrence must get. A row falls due once today reaches its date plus one period.
    void onePassBooksOneOccurrencePerDueRow_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("next"); // empty: nothing due

        // Two periods are due here (2/15 and 3/15), yet one pass adds only the first.
        QTest::newRow("monthly two periods behind") << "1/15/2024" << "Monthly" << at(2024, 3, 20) << "2/15/2024";
        QTest::newRow("annual") << "5/10/2009" << "Annually" << at(2010, 6, 1) << "5/10/2010";
        // The next date would be 4/20/2024, which is after today, so nothing is booked.
        QTest::newRow("monthly dated today") << "3/20/2024" << "Monthly" << at(2024, 3, 20) << "";
        // The boundary is inclusive: the row is due on the very day its next date falls, and not a
        // day earlier, as the next row shows.
        QTest::newRow("due on its day") << "2/20/2024" << "Monthly" << at(2024, 3, 20) << "3/20/2024";
        QTest::newRow("the day before it falls due") << "2/20/2024" << "Monthly" << at(2024, 3, 19) << "";
        // January 31 plus one month has no February 31, so the date is clamped to February's last
        // day, 2/28 in 2023.
        QTest::newRow("31 January clamps to February's end") << "1/31/2023" << "Monthly" << at(2023, 3, 15) << "2/28/2023";
        // The rule matches in any case: "monthly" and "ANNUALLY" act like "Monthly" and
        // "Annually".
        QTest::newRow("31 January in a leap year") << "1/31/2024" << "monthly" << at(2024, 3, 15) << "2/29/2024";
        // Leap day plus a year has no February 29 in 2025, so it clamps to 2/28/2025.
        QTest::newRow("29 February plus a year") << "2/29/2024" << "ANNUALLY" << at(2025, 3, 1) << "2/28/2025";
        QTest::newRow("December rolls into January") << "12/5/2023" << "Monthly" << at(2024, 1, 6) << "1/5/2024";
        // A rule that is not known is treated as annual: 1/1/2020 plus a year is 1/1/2021, which
        // is on or before 1/2/2021.
        QTest::newRow("unknown rule is yearly") << "1/1/2020" << "Weekly" << at(2021, 1, 2) << "1/1/2021";
        QTest::newRow("unknown rule not yet a year") << "1/1/2020" << "Weekly" << at(2020, 3, 1) << "";
        // "Never", "never" and an empty rule never fall due, however far back the date is.
        QTest::newRow("Never") << "1/1/2020" << "Never" << at(2024, 1, 1) << "";
        QTest::newRow("never after a repeat") << "1/1/2020" << "never" << at(2024, 1, 1) << "";
        QTest::newRow("empty rule") << "1/1/2020" << "" << at(2024, 1, 1) << "";
        // A date that cannot be read makes the row not due; it is left unchanged, and no error is
        // raised.
        QTest::newRow("date that does not read") << "someday" << "Monthly" << at(2024, 1, 1) << "";
    }
    // When nothing is due, the row and its rule stay as they were. When a row is due, one copy is
    // appended with the next date and the same rule. The source's rule turns to "never" while its
    // date stays, so only the copy can repeat again.
    void onePassBooksOneOccurrencePerDueRow()
    {
        QFETCH(QString, date);
        QFETCH(QString, rule);
        QFETCH(QDate, today);
        QFETCH(QString, next);
        ListModel t(Trans::kColumns);
        addTrans(t, date, rule);
        const int added = Repeats::checkRepeats(t, today);
        if (next.isEmpty()) {
            QCOMPARE(added, 0);
            QCOMPARE(t.rowCount(), 1);
            QCOMPARE(t.cell(0, Trans::Repeat), rule);
            return;
        }
        QCOMPARE(added, 1);
        QCOMPARE(t.rowCount(), 2);
        QCOMPARE(t.cell(1, Trans::Date), next);
        QCOMPARE(t.cell(1, Trans::Repeat), rule); // the chain goes on from the copy
        QCOMPARE(t.cell(0, Trans::Repeat), QStringLiteral("never"));
        QCOMPARE(t.cell(0, Trans::Date), date);
    }

    // Pass one books 2/15 from row 0 and pass two books 3/15 from row 1. Pass three finds 4/15
    // after 3/20 and books nothing. Moving today to 4/16 makes 4/15 due from row 2.
    void chainCatchesUpOnePeriodPerPassAndStopsAtToday()
    {
        ListModel t(Trans::kColumns);
        addTrans(t, "1/15/2024", "Monthly");
        const QDate today = at(2024, 3, 20);
        QCOMPARE(Repeats::checkRepeats(t, today), 1);
        QCOMPARE(Repeats::checkRepeats(t, today), 1);
        QCOMPARE(t.cell(2, Trans::Date), QStringLiteral("3/15/2024"));
        QCOMPARE(Repeats::checkRepeats(t, today), 0);
        QCOMPARE(Repeats::checkRepeats(t, at(2024, 4, 16)), 1);
        QCOMPARE(t.cell(3, Trans::Date), QStringLiteral("4/15/2024"));
        // Every row but the newest now reads "never".
        for (int r = 0; r < 3; ++r)
            QCOMPARE(t.cell(r, Trans::Repeat), QStringLiteral("never"));
        QCOMPARE(t.cell(3, Trans::Repeat), QStringLiteral("Monthly"));
    }

    // After a clamp, the chain goes on from the clamped day: 2/28 plus a month is 3/28, not 3/31.
    void chainAfterClampedMonthEndStaysOnTheClampedDay()
    {
        ListModel t(Trans::kColumns);
        addTrans(t, "1/31/2023", "Monthly");
        const QDate today = at(2023, 5, 1);
        // Bounded: a chain that books itself without end fails here, not
        // at the test runner's timeout.
        int passes = 0;
        // With today 5/1/2023, three passes book 2/28, 3/28 and 4/28. The fourth pass finds 5/28
        // not yet due and returns 0, which ends the loop.
        while (Repeats::checkRepeats(t, today) > 0)
            QVERIFY2(++passes <= 12, "the chain never stops");
        QStringList dates;
        for (int r = 0; r < t.rowCount(); ++r)
            dates << t.cell(r, Trans::Date);
        QCOMPARE(dates, QStringList({"1/31/2023", "2/28/2023", "3/28/2023", "4/28/2023"}));
    }

    // The source is marked reconciled both in its cell and in its check mark. The copy must start
    // with neither, while every cell other than the date, the reconciled flag and the rule is
    // carried over as it is.
    void copyStartsUnreconciledAndCarriesEveryOtherCell()
    {
        ListModel t(Trans::kColumns);
        const int src = addTrans(t, "1/1/2024", "Monthly", "true");
        t.setCellCheck(src, true);
        QCOMPARE(Repeats::checkRepeats(t, at(2024, 2, 10)), 1);
        QCOMPARE(t.cell(1, Trans::Reconciled), QStringLiteral("false"));
        QVERIFY(!t.cellCheck(1));
        QVERIFY(t.cellCheck(0)); // the source keeps its mark
        for (int c : {0, 1, 3, 4, 5, 6, 7, 8, 9})
            QCOMPARE(t.cell(1, c), t.cell(0, c));
    }

    // Row 0 (annual) adds 1/1/2021 at index 3, row 1 ("Never") is passed over, and row 2 (monthly)
    // adds 2/1/2020 at index 4.
    void rowsAppendedInAPassAreNotVisitedAgain()
    {
        ListModel t(Trans::kColumns);
        addTrans(t, "1/1/2020", "Annually");
        addTrans(t, "6/1/2020", "Never");
        addTrans(t, "1/1/2020", "Monthly");
        // Only two rows are added, although the copies at rows 3 and 4 are due by 2024 as well:
        // rows appended during a pass are not visited in that pass.
        QCOMPARE(Repeats::checkRepeats(t, at(2024, 1, 1)), 2);
        QCOMPARE(t.rowCount(), 5);
        QCOMPARE(t.cell(3, Trans::Date), QStringLiteral("1/1/2021"));
        QCOMPARE(t.cell(4, Trans::Date), QStringLiteral("2/1/2020"));
        // A rule that is not due keeps its own spelling; it is not rewritten to "never".
        QCOMPARE(t.cell(1, Trans::Repeat), QStringLiteral("Never"));
        ListModel empty(Trans::kColumns);
        QCOMPARE(Repeats::checkRepeats(empty, at(2024, 1, 1)), 0);
    }
};

CW_TEST_MAIN(TestRepeats)
#include "tst_repeats.moc"
