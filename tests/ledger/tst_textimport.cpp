// The text import: records and RFC 4180 quotes, whole dates, amounts that
// must be numbers, skipped lines counted with their reasons, and cells
// that can never break a ledger file.
#include "ledger/cells.h"
#include "ledger/textimport.h"
#include "testsupport.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <limits>

using TextImport::Settings;

namespace {
// "Cash, petty" holds a comma, so in a comma-separated line it can be matched only when the field
// is quoted.
const QStringList kAccounts = {"Bank", "Rent", "Sales", "Cash, petty"};

// A row keeps all its cells as one text, together with the end offset of each cell. Each cell runs
// from the previous end to its own end. For example, the text "abc" with ends {1, 3} gives "a" and
// "bc".
QStringList cells(const ListModel::Row& row)
{
    QStringList out;
    quint32 from = 0;
    for (quint32 end : row.ends) {
        out.append(row.text.mid(from, end - from));
        from = end;
    }
    return out;
}

QStringList fieldsOf(QStringView text, QChar sep = u',', bool quotes = true)
{
    const auto recs = TextImport::records(text, sep, quotes);
    return recs.empty() ? QStringList{"<none>"} : recs.front().fields;
}

// Puts each name of kAccounts in column 1 of an account row, leaving every other cell empty.
void fillAccounts(ListModel& accounts)
{
    for (const QString& name : kAccounts)
        accounts.addRowCells({"", name, "", "", "", "", ""});
}

// How reading `bytes` from a file in chunks of `chunk` bytes differs from
// reading its whole text at once, both with records of at most `longest`
// characters: in the rows, the skipped lines or their numbers. Empty when
// it does not.
QString chunkedDiffersFromWhole(const QByteArray& bytes, const Settings& s, qsizetype chunk, qsizetype longest)
{
    // The reference result comes from decoding all the bytes at once and parsing them as one
    // piece, with the same longest record as the chunked read.
    const auto whole = TextImport::parse(TextImport::decode(bytes), s, kAccounts, std::numeric_limits<qsizetype>::max(),
                                         longest);
    // The buffer acts as the file that importFrom reads in chunks of `chunk` bytes.
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    ListModel read(Trans::kColumns);
    ListModel accounts(Acc::kColumns);
    fillAccounts(accounts);
    // importFrom gives no report when the reading fails; that is reported as a difference of its
    // own, before anything else is compared.
    const std::optional<TextImport::Report> report = TextImport::importFrom(read, accounts, file, s, chunk, longest);
    QStringList out;
    if (!report)
        return QStringLiteral("the chunked reading failed");
    if (report->imported != whole.report.imported || report->withoutAccount != whole.report.withoutAccount)
        out << QStringLiteral("imported %1 (%2 without account), whole %3 (%4)")
                   .arg(report->imported)
                   .arg(report->withoutAccount)
                   .arg(whole.report.imported)
                   .arg(whole.report.withoutAccount);
    // For each skip reason, both the count and the list of line numbers must match. On a mismatch,
    // both lists are printed comma-joined.
    for (int i = 0; i < TextImport::kSkipReasons; ++i) {
        if (report->skipped[i] != whole.report.skipped[i] || report->lines[i] != whole.report.lines[i]) {
            QStringList got, want;
            for (int l : report->lines[i])
                got << QString::number(l);
            for (int l : whole.report.lines[i])
                want << QString::number(l);
            out << QStringLiteral("skip reason %1: %2 at lines %3, whole %4 at lines %5")
                       .arg(i)
                       .arg(report->skipped[i])
                       .arg(got.join(u','))
                       .arg(whole.report.skipped[i])
                       .arg(want.join(u','));
        }
    }
    if (read.rowCount() != int(whole.rows.size()))
        out << QStringLiteral("%1 rows, whole %2").arg(read.rowCount()).arg(whole.rows.size());
    // Rows are compared up to the shorter of the two counts. Only the first row that differs is
    // reported, to keep the message short.
    for (int r = 0; r < std::min(read.rowCount(), int(whole.rows.size())); ++r) {
        QStringList got;
        for (int c = 0; c < Trans::kColumns; ++c)
            got << read.cell(r, c);
        if (got != cells(whole.rows[size_t(r)])) {
            out << QStringLiteral("row %1: %2, whole %3").arg(r).arg(got.join(u'|'), cells(whole.rows[size_t(r)]).join(u'|'));
            break;
        }
    }
    if (out.isEmpty())
        return QString();
    // Besides the chunk size, the longest record and the separator, the message holds the file
    // percent-encoded, with spaces, commas and quotes left as they are. The failing file can thus
    // be rebuilt from the log.
    return QStringLiteral("chunks of %1 bytes, records of at most %2 characters, %3 separated, file %4:\n  %5")
        .arg(chunk)
        .arg(longest)
        .arg(s.tabSeparated ? "tab" : "comma", QString::fromLatin1(bytes.toPercentEncoding(" ,\"")), out.join("\n  "));
}

// A random file of what meets at a chunk's edge: line ends of every kind,
// quoted fields (with line ends, doubled quotes, never closed), byte-order
// marks, characters of two, three and four bytes, blank lines and lines
// around and over the longest record; now and then a byte that is not
// UTF-8, which makes the whole file Latin-1, or the whole file in UTF-16.
QByteArray randomFile(QRandomGenerator& rng, qsizetype longest, char sep)
{
    // Besides LF, CR and CR LF, the line ends include the pairs CR CR LF and LF CR, so a chunk
    // edge can fall between any two of their bytes.
    static const QByteArrayList kEnds = {"\n", "\r", "\r\n", "\r\r\n", "\n\r"};
    static const QByteArrayList kBits = {"a", "Rent", "\xc3\xa9", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xef\xbb\xbf",
                                         "\"", "\"\"", " ", "7", "-"};
    // Appends random pieces until there are at least `length` bytes, adding a separator after
    // about one piece in four. The result can overshoot by one piece and a separator.
    const auto bits = [&](qsizetype length) {
        QByteArray b;
        while (b.size() < length) {
            b += kBits[rng.bounded(int(kBits.size()))];
            if (rng.bounded(4) == 0)
                b += sep;
        }
        return b;
    };
    const QByteArray s(1, sep);
    QByteArray out;
    // Puts zero to three byte-order marks at the start of the file.
    for (int marks = rng.bounded(4); marks > 0; --marks)
        out += "\xef\xbb\xbf";
    const int lines = 1 + rng.bounded(10);
    for (int i = 0; i < lines; ++i) {
        // The day is 10 to 28, so every generated date is a real day of February 2010.
        const QByteArray day = "201002" + QByteArray::number(10 + rng.bounded(19));
        // Cases 0 to 4 produce the awkward lines, and cases 5 to 7 a good line, so about three
        // lines in eight are good.
        switch (rng.bounded(8)) {
        case 0: // blank
            if (rng.bounded(2))
                out += "  ";
            break;
        case 1: // a quoted description with line ends and quotes in it, at times more fields after it
            // The line end inside the quotes is taken from the first three ends only: LF, CR or CR
            // LF.
            out += "1" + s + "Rent" + s + day + s + "-1.50" + s + "\"a" + kEnds[rng.bounded(3)] + "\"\"b\xc3\xa9\"";
            if (rng.bounded(2))
                out += s + bits(rng.bounded(int(longest) * 2));
            break;
        case 2: // a quote never closed
            out += "1" + s + "Sales" + s + day + s + "2" + s + "\"open " + bits(rng.bounded(int(longest)));
            break;
        case 3:
        case 4: { // a line about as long as a record may be, or longer
            // The length ranges from longest - 3 to longest + 4, and one time in four it is longer
            // by twice the longest record, so lines fall just under, at and well over the limit.
            const qsizetype length = longest - 3 + rng.bounded(8) + (rng.bounded(4) == 0 ? longest * 2 : 0);
            out += "1" + s + "Bank" + s + day + s + "3" + s + bits(length - 16);
            break;
        }
        default: // a good line, its description made of anything
            // "rent" matches the account "Rent" whatever its case, while "Nobody" matches no
            // account. Such a line is imported with an empty account and counted as without
            // account.
            out += "1" + s + (rng.bounded(2) ? "rent" : "Nobody") + s + day + s + QByteArray::number(rng.bounded(100))
                + ".25" + s + bits(rng.bounded(12));
        }
        if (rng.bounded(40) == 0)
            out += "\xe9"; // Latin-1
        // The last line gets a line end only half the time, so files that end without one are
        // covered too.
        if (i + 1 < lines || rng.bounded(2))
            out += kEnds[rng.bounded(int(kEnds.size()))];
    }
    if (rng.bounded(10) == 0) {
        // Now and then the same text in UTF-16, as spreadsheets write it.
        const QString text = QString::fromUtf8(out);
        // The mark FF FE is followed by the string's 16-bit units, two bytes each.
        QByteArray utf16("\xff\xfe");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        return utf16;
    }
    return out;
}
} // namespace

class TestTextImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bankFileImportsTheGoodLinesAndReportsTheRest()
    {
        const QString file = "Card,Account,Date,Amount,Description\n"       // 1 header: date does not read
                             "4111,rent,20100215,-12.50,Rent Feb\n"          // 2
                             "4111,Sales,20100216,100,\"Smith, Jones\"\r\n"   // 3 quoted comma, CR LF
                             "\n"                                             // 4 blank
                             "4111,Nobody,20100217,5.25,Unknown payee\r"      // 5 no such account, lone CR
                             "4111,Rent,20100231,-1.00,no such day\n"         // 6 date does not read
                             "4111,Rent,20100301,12abc,bad amount\n"          // 7 amount not a number
                             "4111,Cash, petty,20100302,-3.00,split name\n"   // 8 unquoted comma: fields shift
                             "4111,\"Cash, petty\",20100303,-4.00,\"say \"\"hi\"\"\""; // 9 no line end
        const auto result = TextImport::parse(file, Settings(), kAccounts);
        QCOMPARE(result.rows.size(), size_t(4));
        // With the default settings the description goes to column 3, and the amount to both
        // columns 5 and 7, kept as written.
        QCOMPARE(cells(result.rows[0]),
                 (QStringList{"", "Rent", "2/15/2010", "Rent Feb", "", "-12.50", "", "-12.50", "3349036800", "", "", ""}));
        QCOMPARE(cells(result.rows[1]).mid(1, 3), (QStringList{"Sales", "2/16/2010", "Smith, Jones"}));
        QCOMPARE(cells(result.rows[2]).at(Trans::Account), QString());
        QCOMPARE(cells(result.rows[2]).at(Trans::Total), QStringLiteral("5.25"));
        QCOMPARE(cells(result.rows[3]).mid(1, 3), (QStringList{"Cash, petty", "3/3/2010", "say \"hi\""}));

        const TextImport::Report& r = result.report;
        QCOMPARE(r.imported, 4);
        QCOMPARE(r.withoutAccount, 1);
        QCOMPARE(r.skipped[int(TextImport::Skip::Blank)], 1);
        QCOMPARE(r.skipped[int(TextImport::Skip::Date)], 3);
        QCOMPARE(r.lines[int(TextImport::Skip::Date)], (QList<int>{1, 6, 8}));
        QCOMPARE(r.skipped[int(TextImport::Skip::Amount)], 1);
        // The message lists the reasons in the order blank, date, amount. Each gives its count
        // with singular or plural wording and the line numbers of that reason.
        QCOMPARE(r.message(),
                 QStringLiteral("Imported 4 transactions. 1 of them matches no account of this ledger and counts in no "
                                "account's total.\n\nSkipped 5 lines:\n1 blank line (line 4)\n3 lines whose date could "
                                "not be read (lines 1, 6, 8)\n1 line whose amount is not a number (line 7)"));
    }

    // Lines alternate between "RENT" and "Sales" with amounts -2.5 and 10.00. Only the header is
    // skipped.
    void fewHundredLinesImportInFileOrder()
    {
        QString file = "Card,Account,Date,Amount,Description\n";
        for (int i = 0; i < 300; ++i)
            file += QStringLiteral("1,%1,2011%2%3,%4,item %5\n")
                        .arg(i % 2 ? "Sales" : "RENT")
                        .arg(i % 12 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i % 28 + 1, 2, 10, QLatin1Char('0'))
                        .arg(i % 2 ? "10.00" : "-2.5")
                        .arg(i);
        const auto result = TextImport::parse(file, Settings(), kAccounts);
        QCOMPARE(result.report.imported, 300);
        QCOMPARE(result.report.skippedTotal(), 1);
        // For i = 299, the month is 299 % 12 + 1 = 12 and the day 299 % 28 + 1 = 20, which gives
        // 12/20/2011.
        QCOMPARE(cells(result.rows[299]).mid(1, 3), (QStringList{"Sales", "12/20/2011", "item 299"}));
        // "-2.5" is kept as written; it is not turned into "-2.50".
        QCOMPARE(cells(result.rows[0]).at(Trans::Total), QStringLiteral("-2.5"));
    }

    void aBigFileReadInPiecesGivesWhatItGivesReadWhole_data()
    {
        QTest::addColumn<bool>("tabs");
        QTest::newRow("comma-separated, with quotes") << false;
        QTest::newRow("tab-separated") << true;
    }
    void aBigFileReadInPiecesGivesWhatItGivesReadWhole()
    {
        // Pieces start at line starts; quoted fields with line ends, CR LF
        // and lone CR, blank lines and lines that are skipped fall across
        // their edges. Rows, counts and the line numbers of the skipped
        // lines must be those of one reading from the top.
        QFETCH(bool, tabs);
        const QString sep = tabs ? "\t" : ",";
        const char* ends[] = {"\n", "\r\n", "\r"};
        QString file;
        for (int i = 0; i < 3000; ++i) {
            const QString end = QLatin1String(ends[i % 3]);
            const QString day = QStringLiteral("201002%1").arg(1 + i % 28, 2, 10, QLatin1Char('0'));
            // Lines skipped for their date or amount come late, so their
            // numbers count the line ends of every piece before.
            switch (i < 2000 && (i % 11 == 2 || i % 11 == 3) ? 5 : i % 11) {
            case 0:
                // The description spans three lines through an LF and a CR LF inside the quotes,
                // so one record takes three line numbers.
                file += "1" + sep + "Rent" + sep + day + sep + "-1.50" + sep + "\"two\nlines, \"\"quoted\"\"\r\nthree\"" + end;
                break;
            case 1:
                file += end; // blank
                break;
            case 2:
                file += "1" + sep + "Sales" + sep + "20100231" + sep + "5" + sep + "no such day" + end;
                break;
            case 3:
                file += "1" + sep + "Nobody" + sep + day + sep + "abc" + sep + "bad amount" + end;
                break;
            case 4:
                // The account is quoted, the description holds a lone CR inside quotes, and text
                // follows the closing quote, which joins the field.
                file += "1" + sep + "\"Bank\"" + sep + day + sep + "2" + sep + "\"ends\rin a CR\"x" + end;
                break;
            default:
                file += "1" + sep + (i % 2 ? "bank" : "Nobody") + sep + day + sep + QString::number(i) + ".25" + sep
                    + "row " + QString::number(i) + end;
            }
        }
        // The last record opens a quote that nothing closes.
        file += "1" + sep + "Rent" + sep + "20100101" + sep + "1" + sep + "\"never closed\nRent";
        Settings s;
        s.tabSeparated = tabs;
        const auto whole = TextImport::parse(file, s, kAccounts, std::numeric_limits<qsizetype>::max());
        QVERIFY(whole.report.imported > 1500);
        // A piece of 40 characters is shorter than many records, so edges fall inside quoted
        // fields. Pieces of 997 and 8000 put edges at other places.
        for (qsizetype piece : {qsizetype(40), qsizetype(997), qsizetype(8000)}) {
            const auto pieces = TextImport::parse(file, s, kAccounts, piece);
            QCOMPARE(pieces.rows.size(), whole.rows.size());
            for (size_t r = 0; r < whole.rows.size(); ++r)
                QCOMPARE(cells(pieces.rows[r]), cells(whole.rows[r]));
            QCOMPARE(pieces.report.message(), whole.report.message());
            QCOMPARE(pieces.report.withoutAccount, whole.report.withoutAccount);
            for (int i = 0; i < TextImport::kSkipReasons; ++i) {
                QCOMPARE(pieces.report.skipped[i], whole.report.skipped[i]);
                QCOMPARE(pieces.report.lines[i], whole.report.lines[i]);
            }
        }
        // Parsing with the default piece size must give the same report as one whole piece.
        QCOMPARE(TextImport::parse(file, s, kAccounts).report.message(), whole.report.message());
    }

    void emptyOrBlankFileImportsNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("blank");
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("one line end") << "\n" << 1;
        // A line of blanks and a tab counts as blank. CR LF is one line end, so this text holds
        // two blank lines.
        QTest::newRow("blanks and tabs") << "  \t\r\n\n" << 2;
    }
    void emptyOrBlankFileImportsNothing()
    {
        QFETCH(QString, text);
        QFETCH(int, blank);
        const auto result = TextImport::parse(text, Settings(), kAccounts);
        QVERIFY(result.rows.empty());
        QCOMPARE(result.report.skipped[int(TextImport::Skip::Blank)], blank);
        QVERIFY(result.report.message().startsWith("Imported 0 transactions."));
    }

    void fieldsAreSplitAsRfc4180Says_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("tab");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("plain") << "a,b,c" << false << QStringList{"a", "b", "c"};
        QTest::newRow("empty fields") << ",,x," << false << QStringList{"", "", "x", ""};
        QTest::newRow("quoted comma") << "a,\"b,c\",d" << false << QStringList{"a", "b,c", "d"};
        QTest::newRow("doubled quote") << "\"say \"\"hi\"\"\",x" << false << QStringList{"say \"hi\"", "x"};
        QTest::newRow("quoted line end") << "\"two\nlines\",x\ny" << false << QStringList{"two\nlines", "x"};
        // A quote inside an unquoted field is an ordinary character.
        QTest::newRow("quote inside a field stays") << "ab\"c,d" << false << QStringList{"ab\"c", "d"};
        // Text after a closing quote is added to the field: "a" followed by b gives "ab".
        QTest::newRow("text after closing quote") << "\"a\"b,c" << false << QStringList{"ab", "c"};
        // With quotes turned off, as they are for tabs here, commas and quotes are plain text, and
        // a trailing tab gives an empty last field.
        QTest::newRow("tab keeps commas and quotes") << "a,b\t\"c\"\t" << true << QStringList{"a,b", "\"c\"", ""};
    }
    void fieldsAreSplitAsRfc4180Says()
    {
        QFETCH(QString, text);
        QFETCH(bool, tab);
        QFETCH(QStringList, fields);
        QCOMPARE(fieldsOf(text, tab ? u'\t' : u',', !tab), fields);
    }

    void unclosedQuoteSkipsOnlyItsOwnLine()
    {
        const auto recs = TextImport::records(u"a,\"never closed\nb,c\r\nd", u',', true);
        QCOMPARE(recs.size(), size_t(3));
        QVERIFY(recs[0].unclosedQuote);
        QCOMPARE(recs[1].fields, (QStringList{"b", "c"}));
        QCOMPARE(recs[1].line, 2);
        QCOMPARE(recs[2].fields, QStringList{"d"});
        QCOMPARE(recs[2].line, 3);
        const auto result = TextImport::parse(u"1,Rent,20100215,1,\"oops\n1,Rent,20100216,2,fine", Settings(), kAccounts);
        QCOMPARE(result.report.imported, 1);
        QCOMPARE(result.report.lines[int(TextImport::Skip::Quote)], QList<int>{1});
        // Record line numbers count the lines inside quoted fields.
        const auto multi = TextImport::records(u"\"x\ny\",1\nz", u',', true);
        QCOMPARE(multi.size(), size_t(2));
        QCOMPARE(multi[1].line, 3);
    }

    // A compact date must be exactly eight ASCII digits (blanks around are allowed) that make a
    // real day with a year above 0.
    void compactDatesAreReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("plain") << "20100215" << QDate(2010, 2, 15);
        QTest::newRow("blanks around") << " 20100215 " << QDate(2010, 2, 15);
        QTest::newRow("leap day") << "20240229" << QDate(2024, 2, 29);
        QTest::newRow("no 31 February") << "20100231" << QDate();
        QTest::newRow("no 29 February") << "20230229" << QDate();
        QTest::newRow("month 13") << "20101301" << QDate();
        QTest::newRow("day 0") << "20100200" << QDate();
        QTest::newRow("year 0") << "00000101" << QDate();
        QTest::newRow("separators") << "2010-02-15" << QDate();
        QTest::newRow("too long") << "2010021599" << QDate();
        QTest::newRow("empty") << "" << QDate();
        // Digits of another script are not read as a date.
        QTest::newRow("other digits") << QString::fromUtf8("٢٠١٠٠٢١٥") << QDate();
    }
    void compactDatesAreReadWhole()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(TextImport::compactDate(text).value_or(QDate()), date);
    }

    // A spreadsheet date is day, month word and year, joined by dashes. The month must be a
    // three-letter word in any case. A two-digit year falls in the 2000s, so 99 gives 2099, and a
    // four-digit year is taken as it is.
    void spreadsheetDatesAreReadWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("short") << "1-Jan-10" << QDate(2010, 1, 1);
        QTest::newRow("capitals") << "15-MAR-10" << QDate(2010, 3, 15);
        QTest::newRow("twelfth word") << "31-dec-99" << QDate(2099, 12, 31);
        QTest::newRow("four-digit year") << "1-Jan-2010" << QDate(2010, 1, 1);
        QTest::newRow("leading zero day") << "05-Feb-24" << QDate(2024, 2, 5);
        // An impossible day is refused; it does not roll into the next month.
        QTest::newRow("no roll-over") << "31-Apr-10" << QDate();
        QTest::newRow("four-letter word") << "1-Sept-10" << QDate();
        QTest::newRow("full month name") << "1-January-10" << QDate();
        QTest::newRow("no year") << "1-Jan" << QDate();
        QTest::newRow("three-digit year") << "1-Jan-201" << QDate();
        QTest::newRow("day not a number") << "x-Jan-10" << QDate();
        QTest::newRow("day 0") << "0-Jan-10" << QDate();
        QTest::newRow("compact form") << "20100215" << QDate();
    }
    void spreadsheetDatesAreReadWhole()
    {
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QCOMPARE(TextImport::spreadsheetDate(text).value_or(QDate()), date);
    }

    // The amount may have blanks around it. It is kept as written when it is a plain number.
    // Anything else skips the line under Amount.
    void amountMustBeAPlainNumber_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("total"); // empty: the line is skipped
        QTest::newRow("negative with blanks") << " -12.50 " << "-12.50";
        QTest::newRow("whole") << "7" << "7";
        QTest::newRow("letters after") << "12abc" << "";
        QTest::newRow("currency sign") << "$12.00" << "";
        // The quotes keep the comma inside one field, but a grouping comma still makes the amount
        // not a number.
        QTest::newRow("grouping") << "\"1,000.00\"" << "";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("not available") << "n/a" << "";
    }
    void amountMustBeAPlainNumber()
    {
        QFETCH(QString, amount);
        QFETCH(QString, total);
        // The amount is the fourth field of a line that is otherwise good.
        const auto result = TextImport::parse(QString("1,Rent,20100215," + amount + ",x"), Settings(), kAccounts);
        QCOMPARE(result.rows.size(), size_t(total.isEmpty() ? 0 : 1));
        QCOMPARE(result.report.skipped[int(TextImport::Skip::Amount)], total.isEmpty() ? 1 : 0);
        if (!total.isEmpty())
            QCOMPARE(cells(result.rows[0]).at(Trans::Total), total);
    }

    void columnSettingsFollowTheSheet()
    {
        // A column setting takes the integer part of the text. It gives 0 for empty, non-numeric
        // or negative text, and caps at the largest int.
        QCOMPARE(TextImport::columnNumber(u"3"), 3);
        QCOMPARE(TextImport::columnNumber(u"2.7"), 2);
        QCOMPARE(TextImport::columnNumber(u""), 0);
        QCOMPARE(TextImport::columnNumber(u"abc"), 0);
        QCOMPARE(TextImport::columnNumber(u"-3"), 0);
        QCOMPARE(TextImport::columnNumber(u"99999999999999"), std::numeric_limits<int>::max());

        // Amount and description columns 0: both cells stay empty, the line imports.
        Settings s;
        // Column 0 means no column: its cells stay empty, and the line still imports.
        s.amountColumn = 0;
        s.descriptionColumn = 0;
        auto result = TextImport::parse(u"1,Rent,20100215,-5,desc", s, kAccounts);
        QCOMPARE(result.rows.size(), size_t(1));
        QCOMPARE(cells(result.rows[0]).at(Trans::Total), QString());
        QCOMPARE(cells(result.rows[0]).at(Trans::Description), QString());

        // Tab-separated, spreadsheet dates, columns in another order, one
        // beyond the line's last field.
        s = Settings();
        s.tabSeparated = true;
        s.spreadsheetDates = true;
        // Columns count from 1. The account comes from field 3 ("sales"), and column 9 lies beyond
        // the line's three fields, so the description is empty.
        s.dateColumn = 1;
        s.accountColumn = 3;
        s.amountColumn = 2;
        s.descriptionColumn = 9;
        result = TextImport::parse(u"1-Jan-10\t-3.00\tsales", s, kAccounts);
        QCOMPARE(cells(result.rows.at(0)).mid(1, 3), (QStringList{"Sales", "1/1/2010", ""}));
        QCOMPARE(cells(result.rows.at(0)).at(Trans::DateKey), QStringLiteral("3345148800"));
    }

    void noCellCanBreakALedgerFile()
    {
        // Every "@#" loses its "#", so "a@#@b" becomes "a@@b". The CR LF and the LF inside the
        // quotes each become one space.
        const auto result = TextImport::parse(u"1,Rent,20100215,1,\"a@#@b\r\nc\nd\"", Settings(), kAccounts);
        QCOMPARE(result.rows.size(), size_t(1));
        const QString desc = cells(result.rows[0]).at(Trans::Description);
        QVERIFY(!desc.contains("@#@"));
        QVERIFY(!desc.contains('\n') && !desc.contains('\r'));
        QCOMPARE(desc, QStringLiteral("a@@b c d"));

        // Unquoted fields are cleaned the same way, and a date text read
        // once stays good (or bad) for every line that repeats it.
        const auto plain = TextImport::parse(u"1,Rent,20100215,1,x@#@y\n1,Rent,20100215,2,z@#\n1,Rent,20101315,3,w\n"
                                             u"1,Rent,20101315,4,v\n1,Rent,20100215,5,u",
                                             Settings(), kAccounts);
        QCOMPARE(plain.rows.size(), size_t(3));
        QCOMPARE(plain.report.skipped[int(TextImport::Skip::Date)], 2);
        QCOMPARE(cells(plain.rows[0]).at(Trans::Description), QStringLiteral("x@@y"));
        // A trailing "@#" becomes "@" as well.
        QCOMPARE(cells(plain.rows[1]).at(Trans::Description), QStringLiteral("z@"));
        QCOMPARE(cells(plain.rows[2]).mid(Trans::Date, 2), (QStringList{"2/15/2010", "u"}));
        QCOMPARE(cells(plain.rows[2]).at(Trans::DateKey), cells(plain.rows[0]).at(Trans::DateKey));

        // U+2028 and U+2029 end no record, nor a row file's line: kept.
        const auto separators = TextImport::parse(u"1,Rent,20100215,1,p\u2028q\u2029r", Settings(), kAccounts);
        QCOMPARE(separators.rows.size(), size_t(1));
        // These two separators stay in the cell as they are.
        QCOMPARE(cells(separators.rows[0]).at(Trans::Description), QStringLiteral("p\u2028q\u2029r"));
    }

    void textIsReadInItsEncoding()
    {
        // A UTF-8 byte-order mark is dropped before decoding.
        QCOMPARE(TextImport::decode("\xef\xbb\xbf" "Caf\xc3\xa9"), QStringLiteral("Caf\u00e9"));
        // A byte that is not valid UTF-8 makes the text read as Latin-1.
        QCOMPARE(TextImport::decode("Caf\xe9"), QStringLiteral("Caf\u00e9"));
        const QString text = QStringLiteral("1\tRent\t20100215\t-1\tCaf\u00e9\r\n");
        QByteArray utf16("\xff\xfe");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        // An FF FE mark makes the bytes read as UTF-16, and the mark is not kept in the text.
        QCOMPARE(TextImport::decode(utf16), text);
    }

    void fileReadInChunksGivesWhatItsWholeTextGives_data()
    {
        // Chunk edges fall inside CR LF, quoted fields, characters of
        // several bytes and lines longer than any record.
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = "1,Rent,20100215,-1.50,x";
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("CR LF, lone CR, no last line end") << "\r\n" + good + "\r\n" + good + "\r\r\n" + good;
        QTest::newRow("quoted line ends and quotes")
            << good + ",\"a\r\nb\"\r\n1,Sales,20100216,2,\"say \"\"hi\"\"\"\r\n1,Rent,20100217,3,\"never\n" + good;
        QTest::newRow("UTF-8 with a byte-order mark")
            << "\xef\xbb\xbf" + good + "\n1,Sales,20100216,2,Caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80\xef\xbb\xbf\n";
        // Read whole, both marks go and the first line is blank.
        QTest::newRow("two byte-order marks") << "\xef\xbb\xbf\xef\xbb\xbf\n" + good;
        // Besides the lone E9 byte, the file ends in the first byte of a UTF-8 pair with nothing
        // after it; both are not valid UTF-8.
        QTest::newRow("not UTF-8: Latin-1") << good + "\n1,Sales,20100216,2,caf\xe9\n" + good + "\xc3";
        QByteArray utf16("\xff\xfe");
        const QString text = QStringLiteral("1\tRent\t20100215\t-1\tCaf\u00e9 \U0001F600\r\n1\tSales\t20100216\t2\ty");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with a byte-order mark") << utf16;
        // Lines of 70000 bytes are as long as the lines that the over-long test expects to be
        // skipped as too long.
        const QByteArray longLine(70000, 'x');
        QTest::newRow("lines longer than a record")
            << longLine + "\r\n" + good + "\n" + QByteArray(70000, ',') + "\r" + good + "\n1,Rent,\"a\nb\"" + longLine
                   + "\n" + good + "\n" + longLine;
        QTest::newRow("quote open beyond a record")
            << good + ",\"open\n" + QByteArray(40000, 'y') + "\n" + QByteArray(40000, 'z') + "\n" + good + "\n";
    }
    void fileReadInChunksGivesWhatItsWholeTextGives()
    {
        QFETCH(QByteArray, bytes);
        ListModel accounts(Acc::kColumns);
        for (const QString& name : kAccounts)
            accounts.addRowCells({"", name, "", "", "", "", ""});
        // Each file is read both comma- and tab-separated. The reference is importInto over the
        // whole decoded text.
        for (const bool tabs : {false, true}) {
            Settings s;
            s.tabSeparated = tabs;
            ListModel whole(Trans::kColumns);
            const TextImport::Report expected = TextImport::importInto(whole, accounts, TextImport::decode(bytes), s);
            // Chunks of 1, 2, 3 and 7 bytes split CR LF pairs and the bytes of a single character.
            // 4096 and kChunkBytes are the sizes of real reading.
            for (const qsizetype chunk : {qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7), qsizetype(4096),
                                          TextImport::kChunkBytes}) {
                if (chunk < 64 && bytes.size() > 1000)
                    continue; // a long text a few bytes at a time takes long

                QBuffer file(&bytes);
                QVERIFY(file.open(QIODevice::ReadOnly));
                ListModel read(Trans::kColumns);
                const std::optional<TextImport::Report> report = TextImport::importFrom(read, accounts, file, s, chunk);
                QVERIFY(report.has_value());
                QCOMPARE(report->message(), expected.message());
                for (int i = 0; i < TextImport::kSkipReasons; ++i)
                    QCOMPARE(report->lines[i], expected.lines[i]);
                QCOMPARE(read.rowCount(), whole.rowCount());
                for (int r = 0; r < whole.rowCount(); ++r)
                    QCOMPARE(read.rowText(r), whole.rowText(r));
            }
        }
    }

    // Reading a file in chunks gives exactly what its whole text gives:
    // the same rows, skipped lines and line numbers, over random files
    // (seeded, so every run reads the same ones), with chunk edges falling
    // everywhere and a short longest record, so that lines over it are
    // many and end at every place in a chunk.
    void chunkedReadingOfRandomFilesGivesWhatTheWholeTextGives()
    {
        // The fixed seed makes every run read the same 400 files, so a failure can be repeated.
        QRandomGenerator rng(20101215);
        int files = 0;
        for (int f = 0; f < 400; ++f) {
            Settings s;
            // Even files are comma-separated and odd ones tab-separated.
            s.tabSeparated = f % 2;
            // The longest record is 24 to 47 characters, so many generated lines exceed it.
            const qsizetype longest = 24 + rng.bounded(24);
            const QByteArray bytes = randomFile(rng, longest, s.tabSeparated ? '\t' : ',');
            // Every chunk size from 4 to 17 bytes is tried on each file.
            for (qsizetype chunk = 4; chunk <= 17; ++chunk) {
                const QString diff = chunkedDiffersFromWhole(bytes, s, chunk, longest);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            }
            ++files;
        }
        QCOMPARE(files, 400);
    }

    // Records about as long as the longest, or longer, their edges at every
    // place of a chunk: a line that ends in CR, LF or CR LF, and on a
    // record's second line a quote that closes just within the longest
    // record, just beyond it or never, or one that opens just past it. The lines after them are neither lost nor
    // numbered otherwise than when the whole text is read.
    void overLongRecordsAtEveryPlaceOfAChunkGiveWhatTheWholeTextGives_data()
    {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        const QByteArray good = "1,Rent,20100215,-1.50,x";
        QTest::newRow("a line ending in CR") << QByteArray() << "\r" + good + "\r" + good;
        QTest::newRow("a line ending in LF") << QByteArray() << "\n" + good + "\n" + good;
        QTest::newRow("a line ending in CR LF") << QByteArray() << "\r\n" + good + "\r\n" + good;
        // The quoted field spans a CR LF, and a quote then opens on the record's second line. The
        // run of x's is placed inside that quote.
        const QByteArray twoLines = "1,Rent,20100215,-1.50,\"a\r\nb\",\"";
        QTest::newRow("a quote on a record's second line") << twoLines << "\",y\r" + good + "\n" + good;
        QTest::newRow("a quote never closed on a record's second line") << twoLines << "\r" + good + "\n" + good;
        QTest::newRow("a quote after a separator past the longest, on a record's second line")
            << QByteArray("1,Rent,20100215,-1.50,\"a\nb\",") << ",\"q\"\r\n" + good + "\r\n" + good;
    }
    void overLongRecordsAtEveryPlaceOfAChunkGiveWhatTheWholeTextGives()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        constexpr qsizetype kLongest = 32; // the good lines' 23 characters fit
        for (qsizetype chunk = 4; chunk <= 12; ++chunk) {
            // The run of x's grows from 0 to kLongest + 2 * chunk + 1. The record's end and the
            // next line's start therefore pass every place in a chunk, up to two chunks beyond the
            // longest.
            for (qsizetype length = 0; length <= kLongest + 2 * chunk + 1; ++length) {
                const QByteArray bytes = before + QByteArray(length, 'x') + after;
                const QString diff = chunkedDiffersFromWhole(bytes, Settings(), chunk, kLongest);
                QVERIFY2(diff.isEmpty(), qPrintable(diff));
            }
        }
    }

    void overLongLinesAndAmountsAreBadLines_data()
    {
        QTest::addColumn<QString>("text");
        // A reason of -1 means that no line is skipped.
        QTest::addColumn<int>("reason"); // the skip reason of line 2
        QTest::addColumn<QString>("total"); // of the row of line 2 when it is imported
        const QString before = "1,Rent,20100215,1,a\n";
        const QString after = "\n1,Rent,20100216,2,b";
        QTest::newRow("a line of one field") << before + QString(70000, 'x') + after << int(TextImport::Skip::TooLong)
                                             << "";
        QTest::newRow("a line of separators") << before + QString(70000, ',') + after << int(TextImport::Skip::TooLong)
                                              << "";
        QTest::newRow("a long description")
            << before + "1,Rent,20100215,1," + QString(70000, 'x') + after << int(TextImport::Skip::TooLong) << "";
        // The 18-character prefix plus kMaxRecordChars - 18 x's makes a record of exactly
        // kMaxRecordChars, which still imports.
        QTest::newRow("a record just short of the longest")
            << before + "1,Rent,20100215,1," + QString(TextImport::kMaxRecordChars - 18, 'x') + after << -1 << "1";
        // As these rows show, 17 or 14 integer digits are too large, while 13 digits with cents
        // import as written.
        QTest::newRow("17 digits") << before + "1,Rent,20100215,99999999999999999.99,c" + after
                                   << int(TextImport::Skip::AmountTooLarge) << "";
        QTest::newRow("14 digits") << before + "1,Rent,20100215,-10000000000000,c" + after
                                   << int(TextImport::Skip::AmountTooLarge) << "";
        QTest::newRow("13 digits") << before + "1,Rent,20100215,-9999999999999.99,c" + after << -1
                                   << "-9999999999999.99";
    }
    void overLongLinesAndAmountsAreBadLines()
    {
        QFETCH(QString, text);
        QFETCH(int, reason);
        QFETCH(QString, total);
        const auto result = TextImport::parse(text, Settings(), kAccounts);
        QCOMPARE(result.report.skippedTotal(), reason < 0 ? 0 : 1);
        if (reason >= 0)
            QCOMPARE(result.report.lines[reason], QList<int>{2});
        // The lines around it are read as ever.
        QCOMPARE(result.rows.size(), size_t(reason < 0 ? 3 : 2));
        QCOMPARE(cells(result.rows.back()).at(Trans::Date), QStringLiteral("2/16/2010"));
        if (reason < 0)
            QCOMPARE(cells(result.rows[1]).at(Trans::Total), total);
    }

    void fuzzEntryAcceptsHostileBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("flags only") << QByteArray("\xff");
        QTest::newRow("lone quote") << QByteArray("\x00\"", 2);
        QTest::newRow("nul bytes") << QByteArray("\x00\x00,\x00\n\x00", 6);
        QTest::newRow("quote runs") << QByteArray("\x00,\"\"\"\"\"\n\"\"\"\r", 12);
        QTest::newRow("invalid utf-8") << QByteArray("\x02\xc3\x28-jan-10,\xf0\x28\x8c\x28");
    }
    // fuzzOne must return 0 for all of these byte strings, including NULs, runs of quotes and
    // bytes that are not valid UTF-8.
    void fuzzEntryAcceptsHostileBytes()
    {
        QFETCH(QByteArray, bytes);
        // The bytes are handed over as an unsigned byte pointer with their count.
        QCOMPARE(TextImport::fuzzOne(reinterpret_cast<const std::uint8_t*>(bytes.constData()), size_t(bytes.size())), 0);
    }
};

CW_TEST_MAIN(TestTextImport)
#include "tst_textimport.moc"
