// The texts a booking writes: signed amount, signed total, GST total, and
// the typed values that must be refused before anything is written.
#include "ledger/booking.h"
#include "testsupport.h"

#include <QTest>

class TestBooking : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountAndTotal_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("amountCell");
        QTest::addColumn<QString>("total");
        // amountCell puts one minus on a withdrawal whatever sign was typed (50, -50 and +50 all
        // give -50), keeps a deposit's sign as typed, trims blanks and does not round. signedTotal
        // grows the amount by the adjustment in the amount's own direction, with zero counting as
        // positive: withdrawal 100 with 10 gives -110.00, the deposit gives 110.00, adjustment -10
        // gives -90.00, and 0 with 5 gives 5.00. Cents round half away from zero, so -1.005 gives
        // -1.01.
        QTest::newRow("withdrawal gets its minus") << "50" << false << "" << "-50" << "-50.00";
        QTest::newRow("withdrawal never gets a second minus") << "-50" << false << "" << "-50" << "-50.00";
        QTest::newRow("withdrawal of +50") << "+50" << false << "" << "-50" << "-50.00";
        QTest::newRow("deposit as typed") << "50" << true << "" << "50" << "50.00";
        QTest::newRow("negative deposit stays negative") << "-50" << true << "" << "-50" << "-50.00";
        QTest::newRow("withdrawal enlarged by adjustment") << "100" << false << "10" << "-100" << "-110.00";
        QTest::newRow("deposit enlarged by adjustment") << "100" << true << "10" << "100" << "110.00";
        QTest::newRow("negative adjustment") << "100" << false << "-10" << "-100" << "-90.00";
        QTest::newRow("zero amount counts as positive") << "0" << true << "5" << "0" << "5.00";
        QTest::newRow("blanks around the typed amount") << " 50 " << false << "" << "-50" << "-50.00";
        QTest::newRow("cents round half away from zero") << "1.005" << false << "" << "-1.005" << "-1.01";
    }
    void amountAndTotal()
    {
        QFETCH(QString, typed);
        QFETCH(bool, deposit);
        QFETCH(QString, adjustment);
        QFETCH(QString, amountCell);
        QFETCH(QString, total);
        const QString cell = Booking::amountCell(typed, deposit);
        QCOMPARE(cell, amountCell);
        QCOMPARE(Booking::signedTotal(cell, adjustment), total);
    }

    // A stored row opened in the editor and booked unchanged keeps its total,
    // also when its amount lives only in its total.
    void editingStartsFromAnAmountThatBooksTheSameTotal_data()
    {
        QTest::addColumn<QString>("amountCell");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("totalCell");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<bool>("deposit");
        // An amount cell holding a number gives that amount without its sign, and Withdrawal when
        // it is negative (-100.00 gives 100.00). An empty, zero or non-numeric amount cell gives
        // way to the total less the adjustment, formatted to cents: total -12.00 with adjustment
        // 2.00 gives a 10.00 withdrawal, and an imported 40 gives a 40.00 deposit.
        QTest::newRow("withdrawal with adjustment") << "-100.00" << "10.00" << "-110.00 " << "100.00" << false;
        QTest::newRow("deposit as booked") << "25" << "1" << "26.00" << "25" << true;
        QTest::newRow("negative deposit keeps Withdrawal") << "-50" << "" << "-50.00" << "50" << false;
        QTest::newRow("GST row as booked") << "" << "" << "7.50" << "7.50" << true;
        QTest::newRow("GST row recomputed") << "0.00" << "0.00" << "7.50 " << "7.50" << true;
        QTest::newRow("imported withdrawal") << "" << "" << "-12.50" << "12.50" << false;
        QTest::newRow("imported withdrawal recomputed") << "0.00" << "0.00" << "-12.50 " << "12.50" << false;
        QTest::newRow("imported deposit") << "" << "" << "40" << "40.00" << true;
        QTest::newRow("total only, with adjustment") << "" << "2.00" << "-12.00" << "10.00" << false;
        QTest::newRow("amount that is no number") << "n/a" << "" << "-3.00" << "3.00" << false;
    }
    void editingStartsFromAnAmountThatBooksTheSameTotal()
    {
        QFETCH(QString, amountCell);
        QFETCH(QString, adjustment);
        QFETCH(QString, totalCell);
        QFETCH(QString, amount);
        QFETCH(bool, deposit);
        const Booking::EditedAmount e = Booking::amountForEditing(amountCell, adjustment, totalCell);
        QCOMPARE(e.amount, amount);
        QCOMPARE(e.deposit, deposit);
        // Round trip: booking the edited amount with the stored adjustment must give what the
        // stored total alone gives. For example, a withdrawal of 100.00 plus 10.00 is -110.00, as
        // is the total -110.00 with no adjustment.
        QCOMPARE(Booking::signedTotal(Booking::amountCell(e.amount, e.deposit), adjustment),
                 Booking::signedTotal(totalCell, u""));
    }

    void gstTotalIsTheAdjustmentNotNegated()
    {
        // Unlike a withdrawal's amount cell, the GST total keeps the adjustment's own sign and
        // only formats it to cents.
        QCOMPARE(Booking::gstTotal(u"7.5"), QStringLiteral("7.50"));
        QCOMPARE(Booking::gstTotal(u"-2"), QStringLiteral("-2.00"));
    }

    void valuesThatCannotBeBookedAreRefused_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("adjustment");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("refused");
        QTest::newRow("plain") << "12.50" << "1" << "Rent" << false;
        QTest::newRow("empty adjustment") << "12" << "" << "" << false;
        QTest::newRow("grouped amount") << "1,000" << "" << "" << true;
        QTest::newRow("amount with letters") << "12abc" << "" << "" << true;
        QTest::newRow("adjustment with letters") << "12" << "7%" << "" << true;
        QTest::newRow("cell separator in a text") << "12" << "" << "a@#@b" << true;
        QTest::newRow("byte character alone") << "12" << "" << QStringLiteral("a\uf7e9b") << false;
        QTest::newRow("byte characters that would read back joined")
            << "12" << "" << QStringLiteral("x\uf7c3\uf7a9y") << true;
        // Thirteen whole digits with cents are accepted for the amount and the adjustment alike,
        // while a seventeen-digit amount or a fourteen-digit adjustment is refused. Grouping,
        // letters in either number, @#@ in a text and byte characters that would read back joined
        // are refused too, while an empty adjustment passes.
        QTest::newRow("largest amount") << "-9999999999999.99" << "9999999999999.99" << "" << false;
        QTest::newRow("amount with more digits than it can hold") << "99999999999999999.99" << "" << "" << true;
        QTest::newRow("adjustment with more digits than it can hold") << "12" << "10000000000000" << "" << true;
    }
    void valuesThatCannotBeBookedAreRefused()
    {
        QFETCH(QString, amount);
        QFETCH(QString, adjustment);
        QFETCH(QString, text);
        QFETCH(bool, refused);
        // problem receives each text with the label it reports under, and gives empty text when
        // the booking can go ahead.
        QCOMPARE(!Booking::problem(amount, adjustment, {{"The invoice number", u"A1"}, {"The memo", text}}).isEmpty(), refused);
    }
};

CW_TEST_MAIN(TestBooking)
#include "tst_booking.moc"
