/*
 * Checks the window-position records: each line "title;left;top;width;height" is parsed into a
 * windowSpecsClass, written back by serialize, read at start-up from filePath() into the shared
 * windowSpecs() list and saved over it. The last two tests use that file and that list, so each
 * sets both before it checks.
 */
#include "store/windowspecs.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QFile>

#include <cerrno>

using namespace smartWindowsGlobals;

Q_DECLARE_METATYPE(windowSpecsClass)

class TestWindowSpecs : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesReadIntoRecords_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("numbers");
        QTest::newRow("plain") << QByteArray("Coinwheel;10;20;990;712") << "Coinwheel" << QList<int>{10, 20, 990, 712};
        QTest::newRow("negative") << QByteArray("Ledger Summary;-1680;-3;400;300") << "Ledger Summary" << QList<int>{-1680, -3, 400, 300};
        QTest::newRow("fewer fields give 0") << QByteArray("a;1") << "a" << QList<int>{1, 0, 0, 0};
        // A field is read by its leading digits, so "12px" gives 12, while "x" and an empty field
        // give 0.
        QTest::newRow("not numbers give 0") << QByteArray("a;x;;12px;") << "a" << QList<int>{0, 0, 12, 0};
        // Fractions are cut toward zero: -2.7 gives -2.
        QTest::newRow("fractions drop") << QByteArray("a;1.9;-2.7;3;4") << "a" << QList<int>{1, -2, 3, 4};
        QTest::newRow("extra fields ignored") << QByteArray("a;1;2;3;4;5;6") << "a" << QList<int>{1, 2, 3, 4};
        QTest::newRow("empty title") << QByteArray(";1;2;3;4") << "" << QList<int>{1, 2, 3, 4};
        // Values past the int range are held at its ends; "1e300" reads only its leading "1".
        QTest::newRow("huge numbers held at the limit") << QByteArray("a;99999999999;-99999999999;1e300;4")
                                                        << "a" << QList<int>{2147483647, -2147483647 - 1, 1, 4};
    }
    void linesReadIntoRecords()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, name);
        QFETCH(QList<int>, numbers);
        // parse takes a whole file's bytes, so the line gets an end.
        const QList<windowSpecsClass> specs = parse(line + "\n");
        QCOMPARE(specs.size(), 1);
        QCOMPARE(specs[0].theName, name);
        QCOMPARE((QList<int>{specs[0].theLeft, specs[0].theTop, specs[0].theWidth, specs[0].theHeight}), numbers);
    }

    void emptyLinesAndAnyLineEndAreTolerated()
    {
        // A lone "\r", "\r\n" and "\n" each end a line, and blank lines give no record, so three
        // records come back.
        const QList<windowSpecsClass> specs = parse("\na;1;2;3;4\r\n\r\nb;5;6;7;8\rc;9;9;9;9");
        QCOMPARE(specs.size(), 3);
        QCOMPARE(specs[1].theName, QStringLiteral("b"));
        QCOMPARE(specs[2].theHeight, 9);
    }

    void fileIsWrittenByteForByteAndDropsUntitledRecords()
    {
        const QList<windowSpecsClass> specs = {
            {QStringLiteral("Coinwheel"), 10, -20, 990, 712},
            {QString(), 1, 2, 3, 4},
            {QStringLiteral("a;b"), 1, 2, 3, 4}, // written as it is; reads back cut at the ";"
            {QStringLiteral("Ledger Summary"), 0, 0, 640, 480},
        };
        const QByteArray bytes = serialize(specs);
        // The untitled record is dropped, and the title with ";" is written unchanged.
        QCOMPARE(bytes, QByteArray("Coinwheel;10;-20;990;712\na;b;1;2;3;4\nLedger Summary;0;0;640;480\n"));
        const QList<windowSpecsClass> back = parse(bytes);
        QCOMPARE(back.size(), 3);
        // Reading back splits at the first ";", so the title becomes "a" and the other fields
        // shift by one.
        QCOMPARE(back[1].theName, QStringLiteral("a"));
    }

    void startUpReadAppendsAndAMissingFileReadsNothing()
    {
        // The list is cleared and the file removed so the first read starts from nothing.
        windowSpecs().clear();
        QFile::remove(filePath());
        getWindowSpecs();
        QVERIFY(windowSpecs().isEmpty());
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Coinwheel;1;2;3;4\ncoinwheel;5;6;7;8\n");
        f.close();
        // getWindowSpecs appends to the list, which is empty here, so both lines become records
        // even though the titles differ only in case.
        getWindowSpecs();
        QCOMPARE(windowSpecs().size(), 2);
        // find matches a title in any case and returns the first match.
        QCOMPARE(find(QStringLiteral("COINWHEEL"))->theLeft, 1); // the first of two, any case
        // The save writes the records in list order, so the file comes back byte for byte.
        saveWindowSpecs();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Coinwheel;1;2;3;4\ncoinwheel;5;6;7;8\n"));
    }

    // Window positions hold no work: a save that fails tells nobody and
    // leaves the old file.
    void aSaveThatFailsIsPassedOverQuietly()
    {
        QFile f(filePath());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("Coinwheel;1;2;3;4\n");
        f.close();
        windowSpecs() = {{QStringLiteral("Coinwheel"), 9, 9, 9, 9}};
        int told = 0;
        TextFile::setFailureHandler([&](const TextFile::Failure&) { ++told; });
        // Every sync reports EIO, so the save cannot complete.
        TextFile::setSyncFunction([](int) {
            errno = EIO;
            return -1;
        });
        saveWindowSpecs();
        // Both hooks are reset before the checks, so a failing check cannot leave them set for
        // later tests.
        TextFile::setSyncFunction(nullptr);
        TextFile::setFailureHandler(nullptr);
        QCOMPARE(told, 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("Coinwheel;1;2;3;4\n"));
    }
};

CW_TEST_MAIN(TestWindowSpecs)
#include "tst_windowspecs.moc"
