/*
 * Checks the preferences store's value encoding and its file. Each value is one length byte
 * followed by UTF-8 text. Encoding cuts the text at a whole character within 255 bytes, and
 * decoding takes whatever the bytes hold. A save must leave the file owner-only, even when an
 * older file had wider permissions.
 */
#include "store/preferences.h"
#include "testsupport.h"

#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

using namespace prefsDictionary;

class TestPreferences : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void valueIsOneLengthPrefixedString_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("bytes");
        // An empty value still takes one byte: a zero count with no text after it.
        QTest::newRow("empty") << QString() << QByteArray(1, '\0');
        QTest::newRow("digits") << "4111 1111" << QByteArray("\x09" "4111 1111");
        QTest::newRow("any text, untrimmed") << " ab " << QByteArray("\x04 ab ");
        QTest::newRow("utf-8") << QStringLiteral("\u00e9") << QByteArray("\x02\xc3\xa9");
        // 255 is the largest count one prefix byte can hold, so this is the longest value that is
        // kept whole.
        QTest::newRow("255 bytes fit") << QString(255, QLatin1Char('7')) << (QByteArray(1, char(255)) + QByteArray(255, '7'));
    }
    void valueIsOneLengthPrefixedString()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, bytes);
        QCOMPARE(encode(value), bytes);
        QCOMPARE(decode(bytes), value);
    }

    void overlongValueIsCutAtAWholeCharacter()
    {
        // The value is 254 + 2 + 2 = 258 UTF-8 bytes. After the 254 letters only one byte of room
        // is left, and the two-byte é does not fit in it.
        const QString value = QString(254, QLatin1Char('a')) + QStringLiteral("\u00e9\u00e9");
        const QByteArray bytes = encode(value);
        QCOMPARE(bytes.size(), 1 + 254); // the two-byte character would not fit
        QCOMPARE(uchar(bytes[0]), uchar(254));
        QCOMPARE(decode(bytes), QString(254, QLatin1Char('a')));
    }

    void oddFilesReadWhatTheyHold_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("value");
        QTest::newRow("empty file") << QByteArray() << QString();
        // The count of 3 takes "123", and the rest is never read.
        QTest::newRow("bytes after the text ignored") << QByteArray("\x03" "123tail") << "123";
        // A count of 9 with only two bytes after it yields those two bytes rather than nothing.
        QTest::newRow("ends before the count") << QByteArray("\x09" "12") << "12";
        // 0xE9 followed by 't' is not valid UTF-8, so each byte is read as one Latin-1 character.
        QTest::newRow("not utf-8 reads as latin-1") << QByteArray("\x02\xe9t") << QStringLiteral("\u00e9t");
    }
    void oddFilesReadWhatTheyHold()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, value);
        QCOMPARE(decode(bytes), value);
    }

    void fileRoundTripsAndIsOwnerOnly()
    {
        // With no file, the load falls back to defaults: one entry and an empty account number.
        QFile::remove(filePath());
        getPreferences();
        QCOMPARE(prefsDict().size(), 1);
        QCOMPARE(accountNumber(), QString());
        setAccountNumber(QStringLiteral("5500 0000 0000 0004"));
        {
            // Leaving the file readable by others means the save must lower its permissions, not
            // just create the file with owner-only ones.
            QFile old(filePath()); // an older file readable by others
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
        }
        savePreferences();
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(filePath()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        // Clearing the value in memory before reloading shows the number came back from the file.
        setAccountNumber(QString());
        getPreferences();
        QCOMPARE(accountNumber(), QStringLiteral("5500 0000 0000 0004"));
    }
};

CW_TEST_MAIN(TestPreferences)
#include "tst_preferences.moc"
