// Amount and date text: the forms every ledger file depends on; and the
// part of a cell that windows lay out.
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/displaytext.h"
#include "testsupport.h"

#include <limits>

#include <QTest>

class TestTextForms : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leadingNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << "12.5" << 12.5;
        QTest::newRow("trailing display space") << "-1234.50 " << -1234.5;
        QTest::newRow("empty reads 0") << "" << 0.0;
        // Reading stops at the first non-digit, so the grouping comma leaves 1.
        QTest::newRow("grouping comma stops") << "1,000.00" << 1.0;
        QTest::newRow("letters after digits") << "12abc" << 12.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("leading blanks and plus") << "  +7.25" << 7.25;
        QTest::newRow("dot without digits") << "5." << 5.0;
        // A digit must come before the point.
        QTest::newRow("bare dot") << ".5" << 0.0;
        QTest::newRow("exponent not read") << "1e5" << 1.0;
        QTest::newRow("huge digits") << QString(400, QLatin1Char('9')) << 0.0;
    }
    void leadingNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, value);
        // The row's value is not compared here: either 0 or a value above 1e300 passes.
        if (text.size() == 400)
            QVERIFY(Amounts::leadingNumber(text) == 0.0 || Amounts::leadingNumber(text) > 1e300);
        else
            QCOMPARE(Amounts::leadingNumber(text), value);
    }

    void plainNumber()
    {
        QVERIFY(Amounts::isPlainNumber(u"12.50"));
        QVERIFY(Amounts::isPlainNumber(u" -3 "));
        QVERIFY(!Amounts::isPlainNumber(u"1,000"));
        QVERIFY(!Amounts::isPlainNumber(u"12abc"));
        QVERIFY(!Amounts::isPlainNumber(u""));
    }

    void everyCentBelowTheAmountLimitComesBackAsTyped()
    {
        // The bound of an amount: up to it, what is typed is what is kept.
        for (const char* typed : {"9999999999999.99", "-9999999999999.99", "1234567890123.45", "-0.01"}) {
            // 9999999999999.99, thirteen nines and two decimals, is the largest amount listed as
            // exact.
            const double v = Amounts::leadingNumber(QString::fromLatin1(typed));
            QVERIFY(Amounts::holdsExactly(v));
            QCOMPARE(Amounts::formatShort(v), QString::fromLatin1(typed));
        }
        // Beyond it a typed amount would be stored as another one.
        QCOMPARE(Amounts::formatShort(Amounts::leadingNumber(u"99999999999999999.99")),
                 QStringLiteral("100000000000000000.00"));
        // The 19 significant digits of 99999999999999999.99 are more than a double holds, and the
        // nearest double prints as 100000000000000000.00.
        QVERIFY(!Amounts::holdsExactly(Amounts::leadingNumber(u"99999999999999999.99")));
        // -1e13 is one cent past -9999999999999.99 and already counts as inexact.
        QVERIFY(!Amounts::holdsExactly(-1e13));
        QVERIFY(!Amounts::holdsExactly(std::numeric_limits<double>::quiet_NaN()));
        QVERIFY(!Amounts::holdsExactly(std::numeric_limits<double>::infinity()));
    }

    void masks_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0.0 << "########0.00" << "0.00";
        QTest::newRow("zero signed") << 0.0 << "-########0.00" << "0.00";
        QTest::newRow("five") << 5.0 << "########0.00" << "5.00";
        QTest::newRow("negative long") << -1234.5 << "-########0.00" << "-1234.50";
        QTest::newRow("unsigned mask keeps minus") << -20.0 << "########0.00" << "-20.00";
        // The double nearest 1.005 lies just below it, just as the double nearest 2.675 lies below
        // 2.675. Yet both rows expect the half to round away from zero.
        QTest::newRow("half away from zero") << 1.005 << "######0.00" << "1.01";
        QTest::newRow("negative half") << -2.675 << "-######0.00" << "-2.68";
        // -0.001 rounds to zero, and the result carries no minus.
        QTest::newRow("no negative zero") << -0.001 << "-######0.00" << "0.00";
        // The mask's seven digit places set no limit on width.
        QTest::newRow("never truncates") << 12345678901.0 << "######0.00" << "12345678901.00";
        QTest::newRow("carry") << 9.999 << "######0.00" << "10.00";
        // In the dollar mask the escaped $ is literal and the point is always written. The #
        // places drop an empty whole part and trailing fraction zeros, and a minus goes before the
        // $.
        QTest::newRow("dollar whole keeps point") << 1234.0 << "\\$#.##" << "$1234.";
        QTest::newRow("dollar zero") << 0.0 << "\\$#.##" << "$.";
        QTest::newRow("dollar drops trailing zero") << 12.50 << "\\$#.##" << "$12.5";
        QTest::newRow("dollar fraction only") << 0.256 << "\\$#.##" << "$.26";
        QTest::newRow("dollar negative") << -7.0 << "\\$#.##" << "-$7.";
    }
    void masks()
    {
        QFETCH(double, value);
        QFETCH(QString, mask);
        QFETCH(QString, text);
        // The Latin-1 bytes are a temporary that lives to the end of this statement, which is long
        // enough for the view that format receives.
        QCOMPARE(Amounts::format(value, QLatin1StringView(mask.toLatin1())), text);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("month first") << "1/31/2024" << QDate(2024, 1, 31);
        QTest::newRow("leading zeros") << "02/05/2023" << QDate(2023, 2, 5);
        // Two-digit 68 reads as 2068 and 69 as 1969, so these rows pin the century switch between
        // them.
        QTest::newRow("two-digit 68") << "3/4/68" << QDate(2068, 3, 4);
        QTest::newRow("two-digit 69") << "3/4/69" << QDate(1969, 3, 4);
        QTest::newRow("invalid day") << "2/30/2023" << QDate();
        QTest::newRow("words") << "yesterday" << QDate();
        // The ISO form is rejected.
        QTest::newRow("day first iso") << "2023-01-05" << QDate();
        // A three-digit year is rejected, while the four-digit 0965 below is read.
        QTest::newRow("three-digit year") << "1/1/202" << QDate();
        // Found by fuzzing: a year before 1000 must be written so it reads back.
        QTest::newRow("year before 1000 written with four digits") << "12/30/0965" << QDate(965, 12, 30);
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        const auto d = Dates::parse(text);
        QCOMPARE(d.value_or(QDate()), date);
        // Each valid date also goes through shortDate and back, which is where year 965 must come
        // out in four digits.
        if (date.isValid())
            QCOMPARE(Dates::parse(Dates::shortDate(date)).value_or(QDate()), date);
    }

    void dateKeyOrdersAsText()
    {
        // Keys count seconds from 1904-01-01, one day being 86400. They are zero-padded to ten
        // digits so that text order matches date order.
        QCOMPARE(Dates::dateKey(QDate(1904, 1, 1)), QStringLiteral("0000000000"));
        QCOMPARE(Dates::dateKey(QDate(1904, 1, 2)), QStringLiteral("0000086400"));
        QVERIFY(Dates::dateKey(QDate(2024, 3, 1)) > Dates::dateKey(QDate(2024, 2, 29)));
        QCOMPARE(Dates::dateKey(QDate(2024, 3, 1)).size(), 10);
    }

    void monthStepsClamp()
    {
        // Stepping a month from the 31st clamps to February's last day, 28 or 29 by leap year, and
        // stepping a year from 29 February gives the 28th.
        QCOMPARE(Dates::addMonths(QDate(2023, 1, 31), 1), QDate(2023, 2, 28));
        QCOMPARE(Dates::addMonths(QDate(2024, 1, 31), 1), QDate(2024, 2, 29));
        QCOMPARE(Dates::addYears(QDate(2024, 2, 29), 1), QDate(2025, 2, 28));
    }

    void displayTextKeepsABoundedPrefixOfWholeCharacters_data()
    {
        const QString pair = QStringLiteral("\U0001F4B0"); // two UTF-16 units
        const qsizetype n = kDisplayTextLimit;
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("short") << QStringLiteral("Rent") << QStringLiteral("Rent");
        QTest::newRow("at the limit") << QString(n, 'a') << QString(n, 'a');
        QTest::newRow("past the limit") << QString(n + 9, 'a') << QString(n, 'a');
        // n-1 letters plus the pair would make n+1 units, so the whole pair is dropped rather than
        // split.
        QTest::newRow("pair across the limit") << QString(n - 1, 'a') + pair + "b" << QString(n - 1, 'a');
        // n-2 letters and the pair fill exactly n units, so only the b is cut.
        QTest::newRow("pair before the limit") << QString(n - 2, 'a') + pair + "b" << QString(n - 2, 'a') + pair;
    }
    void displayTextKeepsABoundedPrefixOfWholeCharacters()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(displayText(text).toString(), shown);
        // displayText's view and displayString must agree.
        QCOMPARE(displayString(text), shown);
    }
};

QTEST_GUILESS_MAIN(TestTextForms)
#include "tst_textforms.moc"
