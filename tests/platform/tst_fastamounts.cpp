// The quick paths of amount reading and reformatting must give exactly the
// values and texts of the careful path, or a big ledger would be saved
// with amounts a small one would never get.
#include "platform/amounts.h"

#include <QTest>

#include <charconv>
#include <random>

namespace {
// The careful reading: the leading number's characters through from_chars.
double referenceLeadingNumber(const QString& text)
{
    // toLatin1 turns characters outside Latin-1 into '?', which stops the digit scan like any
    // other non-digit.
    QByteArray s = text.toLatin1();
    qsizetype i = 0;
    // Only spaces and tabs are skipped, so text starting with '\r' reads as 0.
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    QByteArray num;
    // A '+' is consumed but not copied, since from_chars rejects a leading plus.
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-')
            num += '-';
        ++i;
    }
    const qsizetype digits = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9')
        num += s[i++];
    // With no digit after the optional sign, texts such as "-", "x" or ".5" all read 0.
    if (i == digits)
        return 0.0;
    // The point is taken only with a digit after it, so "5." reads 5, and exponents are never
    // read.
    if (i + 1 < s.size() && s[i] == '.' && s[i + 1] >= '0' && s[i + 1] <= '9') {
        num += s[i++];
        while (i < s.size() && s[i] >= '0' && s[i] <= '9')
            num += s[i++];
    }
    double v = 0.0;
    // When the value is out of range, from_chars leaves v untouched, so 400 nines read 0.0.
    // Otherwise the result is correctly rounded.
    std::from_chars(num.constData(), num.constData() + num.size(), v);
    return std::isfinite(v) ? v : 0.0;
}

QString randomAmountText(std::mt19937_64& rng)
{
    // Three characters in four are digits. The rest come from this set, and sizeof - 1 leaves out
    // the terminating NUL. Texts run from 0 to 21 characters.
    static const char alphabet[] = "0123456789.- +x";
    QString s;
    const int len = int(rng() % 22);
    for (int k = 0; k < len; ++k)
        s += QLatin1Char(rng() % 4 ? char('0' + rng() % 10) : alphabet[rng() % (sizeof alphabet - 1)]);
    return s;
}
} // namespace

class TestFastAmounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void quickReadingGivesTheCorrectlyRoundedValue()
    {
        std::mt19937_64 rng(11);
        // 9007199254740993 lies halfway between two adjacent doubles, testing round-half-even, and
        // "-0" must keep its sign.
        const QStringList edges = {QStringLiteral("999999999999999"), QStringLiteral("9999999999999999"),
                                   QStringLiteral("0.000000000000001"), QStringLiteral("123456789.012345"),
                                   QStringLiteral("-0"), QStringLiteral("00000000000000000012.5"),
                                   QStringLiteral("9007199254740993"), QStringLiteral("0.1"), QStringLiteral("5.")};
        QStringList texts = edges;
        for (int i = 0; i < 200000; ++i)
            texts << randomAmountText(rng);
        for (const QString& t : texts) {
            const double got = Amounts::leadingNumber(t);
            const double want = referenceLeadingNumber(t);
            // The comparison is bitwise, so -0.0 against 0.0 fails where == would pass.
            QVERIFY2(std::memcmp(&got, &want, sizeof got) == 0, qPrintable(t));
        }
    }

    void standardAmountsAreKeptAsTheyStand()
    {
        // Whenever the quick path claims a prefix, every mask must give
        // exactly that prefix from the text's value.
        const char* masks[] = {Amounts::kLongNeg, Amounts::kLong, Amounts::kShortNeg, Amounts::kShort};
        std::mt19937_64 rng(12);
        QStringList texts = {QStringLiteral("0.00"), QStringLiteral("-0.00"), QStringLiteral("-0.01 "),
                             QStringLiteral("1234567890123.45"), QStringLiteral("12345678901234.56"),
                             QStringLiteral("01.00"), QStringLiteral("1.005"), QStringLiteral("7.10abc"),
                             QStringLiteral(" 1.00"), QStringLiteral("+1.00")};
        for (int i = 0; i < 200000; ++i) {
            // Cents fall in [-10^15, 10^15), which gives amounts up to 9999999999999.99 either
            // way.
            const qint64 cents = qint64(rng() % 2000000000000000ULL) - 1000000000000000LL;
            QString t = QString::number(cents / 100) + QLatin1Char('.')
                + QStringLiteral("%1").arg(qAbs(cents % 100), 2, 10, QLatin1Char('0'));
            // For -99 to -1 cents the whole part is 0 and loses its sign. Without this, -5 would
            // print as 0.05; here it becomes -0.05.
            if (cents < 0 && cents / 100 == 0)
                t.prepend(QLatin1Char('-'));
            texts << t << t + QLatin1Char(' ') << randomAmountText(rng);
        }
        int claimed = 0;
        for (const QString& t : texts) {
            // A negative result means the quick path declines the text, which is then not checked.
            const qsizetype n = Amounts::standardPrefix(t);
            if (n < 0)
                continue;
            ++claimed;
            // Each mask must reproduce the claimed prefix from the read value, so copying the text
            // gives the same result as formatting it.
            for (const char* m : masks)
                QCOMPARE(Amounts::format(Amounts::leadingNumber(t), m), t.left(n));
        }
        // 600000 texts are tried, and requiring over 200000 claims keeps this check from passing
        // on nothing.
        QVERIFY(claimed > 200000);
        // These are declined: a signed zero, a leading zero and a third decimal.
        QCOMPARE(Amounts::standardPrefix(u"-0.00"), qsizetype(-1));
        QCOMPARE(Amounts::standardPrefix(u"01.00"), qsizetype(-1));
        QCOMPARE(Amounts::standardPrefix(u"1.005"), qsizetype(-1));
    }

    void plainNumberIsOnlyWhatReadsAsThatNumber_data()
    {
        // Found by fuzzing: text accepted as a plain number must read as
        // that number, or an editor or the import books 0 instead.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("plain");
        QTest::newRow("line end in front reads as 0") << QStringLiteral("\r199") << false;
        QTest::newRow("line end after is fine") << QStringLiteral("199\n") << true;
        QTest::newRow("blanks around") << QStringLiteral(" \t-3.5 ") << true;
        // 400 nines exceed the double range, and 400 zeros before the 1 fall below it, so neither
        // reads as its own number.
        QTest::newRow("too large for a double") << QString(400, QLatin1Char('9')) << false;
        QTest::newRow("too small for a double") << QStringLiteral("0.") + QString(400, QLatin1Char('0')) + QLatin1Char('1')
                                                << false;
        QTest::newRow("zero is plain") << QStringLiteral("0.000") << true;
    }
    void plainNumberIsOnlyWhatReadsAsThatNumber()
    {
        QFETCH(QString, text);
        QFETCH(bool, plain);
        QCOMPARE(Amounts::isPlainNumber(text), plain);
    }
};

QTEST_GUILESS_MAIN(TestFastAmounts)
#include "tst_fastamounts.moc"
