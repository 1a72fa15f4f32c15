/*
 * Checks VersionFile's two jobs: telling whether a published version string is newer than the
 * running one by its dot-separated numbers, and reading a name and a version from a file's first
 * two lines. Each table row is run through one test, so a new case is only a new row.
 */
#include "store/versionfile.h"
#include "testsupport.h"

class TestVersionFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void publishedVersionIsNewerOnlyByItsNumbers_data()
    {
        QTest::addColumn<QString>("published");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same") << "2.1.8" << false;
        QTest::newRow("next patch") << "2.1.9" << true;
        // "2.1.10" must beat "2.1.8", so parts are compared as numbers, not as text, where "10"
        // sorts before "8".
        QTest::newRow("two-digit patch") << "2.1.10" << true;
        QTest::newRow("two-digit minor") << "2.10" << true;
        QTest::newRow("two-digit major") << "10.0" << true;
        QTest::newRow("shorter but newer") << "2.2" << true;
        QTest::newRow("major only") << "3" << true;
        QTest::newRow("shorter and older") << "2.1" << false;
        QTest::newRow("trailing zero is equal") << "2.1.8.0" << false;
        QTest::newRow("older") << "1.99.99" << false;
        QTest::newRow("surrounding blanks") << " 2.2 " << true;
        // Leading zeros are read as numbers: "2.01.09" is 2.1.9, one patch newer.
        QTest::newRow("leading zeros") << "2.01.09" << true;
        // A part too large for an integer still counts as newer instead of failing the comparison.
        QTest::newRow("huge number") << "2.99999999999999999999999" << true;
        // Anything but digits separated by single dots, once the blanks round it are trimmed,
        // gives false.
        QTest::newRow("empty") << "" << false;
        QTest::newRow("markup") << "<html>" << false;
        QTest::newRow("suffix") << "2.2beta" << false;
        QTest::newRow("double dot") << "2..9" << false;
        QTest::newRow("trailing dot") << "2.9." << false;
        QTest::newRow("sign") << "-3" << false;
    }
    void publishedVersionIsNewerOnlyByItsNumbers()
    {
        QFETCH(QString, published);
        QFETCH(bool, newer);
        // The running version is held at 2.1.8 for every row.
        QCOMPARE(VersionFile::isNewer(published, u"2.1.8"), newer);
    }

    void fileGivesItsFirstTwoLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("version");
        QTest::newRow("plain") << QByteArray("Coinwheel\n2.2\nnotes\n") << "Coinwheel" << "2.2";
        QTest::newRow("crlf") << QByteArray("Coinwheel\r\n2.2\r\n") << "Coinwheel" << "2.2";
        QTest::newRow("no end") << QByteArray("Coinwheel\n2.2") << "Coinwheel" << "2.2";
        // A file without a second line gives an empty version, not a failure.
        QTest::newRow("one line") << QByteArray("Coinwheel") << "Coinwheel" << "";
        QTest::newRow("empty") << QByteArray() << "" << "";
        // An empty first line stays an empty name; the version is still taken from the second
        // line.
        QTest::newRow("empty name") << QByteArray("\n3\n") << "" << "3";
    }
    void fileGivesItsFirstTwoLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, name);
        QFETCH(QString, version);
        const VersionFile::Contents c = VersionFile::parse(bytes);
        QCOMPARE(c.appName, name);
        QCOMPARE(c.version, version);
    }
};

CW_TEST_MAIN(TestVersionFile)
#include "tst_versionfile.moc"
