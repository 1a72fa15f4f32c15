// The CSV export's bytes: header with its extra carriage return, one line
// per transaction, and RFC 4180 quotes only on fields that need them.
#include "ledger/csvexport.h"
#include "ledger/cells.h"
#include "platform/listmodel.h"
#include "testsupport.h"

namespace {
// Adds one transaction row of twelve cells: account, date, description and total vary, cell 10
// holds "true" or "false" for reconciled, and every other cell is fixed filler that the export
// must leave out of its five fields.
void trans(ListModel& m, const QString& acct, const QString& date, const QString& desc, const QString& total,
           bool reconciled = false)
{
    m.addRowCells({"999", acct, date, desc, "inv", "5", "1", total, "0000000000", "memo",
                   reconciled ? "true" : "false", "Never"});
}
} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void smallLedgerExportsByteForByte()
    {
        ListModel t(Trans::kColumns);
        // A negative total gives DEBIT, the trailing space of the total is dropped, and a
        // month/day/year date becomes YYYYMMDD: 1/5/2009 is written 20090105.
        trans(t, "Rent", "1/5/2009", "Rent Jan", "-12.50 ");
        trans(t, "Sales", "12/31/2010", "Smith, Jones", "100.00 ", true);
        // A date that does not parse is written as typed; a description holding quotes is quoted,
        // with each inner quote doubled.
        trans(t, "Misc", "not a date", "say \"hi\"", "0.00 ");
        // Empty date and total give empty fields, and commas or a line break inside a field cause
        // quotes. The line break stays raw inside the quoted field.
        trans(t, "Cash, petty", "", "two\nlines", "");
        // 13/45/2009 has the date's shape but is no real day, so it is written unchanged; the
        // amount field is trimmed on both sides.
        trans(t, "Odd", "13/45/2009", "", " -3.00 "); // type read before trimming
        // Only the header line ends in CR LF; each transaction line ends in a bare LF, and the
        // expected bytes must match exactly, including the order of the five columns.
        const QByteArray expected = "Account,Transaction Type,Date Posted,Transaction Amount,Description\r\n"
                                    "Rent,DEBIT,20090105,-12.50,Rent Jan\n"
                                    "Sales,CREDIT,20101231,100.00,\"Smith, Jones\"\n"
                                    "Misc,CREDIT,not a date,0.00,\"say \"\"hi\"\"\"\n"
                                    "\"Cash, petty\",CREDIT,,,\"two\nlines\"\n"
                                    "Odd,CREDIT,13/45/2009,-3.00,\n";
        QCOMPARE(CsvExport::build(t), expected);
    }

    void emptyListGivesTheHeaderOnly()
    {
        ListModel t(Trans::kColumns);
        // With no transactions the output is still the header with its CR LF, and nothing follows
        // it.
        QCOMPARE(CsvExport::build(t),
                 QByteArray("Account,Transaction Type,Date Posted,Transaction Amount,Description\r\n"));
    }

    void nonAsciiTextIsWrittenAsUtf8()
    {
        ListModel t(Trans::kColumns);
        trans(t, QStringLiteral("Caf\u00e9"), "3/7/2024", QStringLiteral("\u20ac rent"), "-1.00 ");
        // é is written as the two UTF-8 bytes C3 A9 and € as the three bytes E2 82 AC.
        QVERIFY(CsvExport::build(t).endsWith("Caf\xc3\xa9,DEBIT,20240307,-1.00,\xe2\x82\xac rent\n"));
        // A byte of the ledger file that is not UTF-8 goes out as it came in.
        trans(t, QStringLiteral("Caf\uf7e9"), "3/7/2024", QStringLiteral("x"), "-1.00 ");
        // The character U+F7E9 comes out as the single byte 0xE9; the leading "\n" checks that it
        // is the start of a new line after the first row.
        QVERIFY(CsvExport::build(t).endsWith("\nCaf\xe9,DEBIT,20240307,-1.00,x\n"));
    }

    void csvIsAddedOnlyWhenMissing_data()
    {
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<QString>("written");
        // finalPath adds ".csv" unless the chosen path already ends in ".csv" in any letter case;
        // a name that merely ends in "csv" without the dot, or has another extension, still gets
        // it.
        QTest::newRow("no extension") << "/d/Export" << "/d/Export.csv";
        QTest::newRow("capitals kept") << "/d/Ledger.CSV" << "/d/Ledger.CSV";
        QTest::newRow("mixed case kept") << "/d/Ledger.Csv" << "/d/Ledger.Csv";
        QTest::newRow("other extension") << "/d/data.txt" << "/d/data.txt.csv";
        QTest::newRow("csv without dot") << "/d/mycsv" << "/d/mycsv.csv";
    }
    void csvIsAddedOnlyWhenMissing()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, written);
        QCOMPARE(CsvExport::finalPath(chosen), written);
    }
};

CW_TEST_MAIN(TestCsvExport)
#include "tst_csvexport.moc"
