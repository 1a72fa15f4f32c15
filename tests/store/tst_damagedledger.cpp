// Damaged ledger files open without a crash and keep every cell that can be
// read; what was read saves and reads back unchanged.
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QBuffer>
#include <QFile>
#include <QTest>

#include <random>

namespace {
QList<QStringList> rowsOf(const ListModel& m)
{
    QList<QStringList> rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < m.columnCount(); ++c)
            cells << m.cell(r, c);
        rows << cells;
    }
    return rows;
}
} // namespace

class TestDamagedLedger : public QObject {
    Q_OBJECT
    QString m_dir;

    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        QCOMPARE(f.write(bytes), bytes.size());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = TestEnv::dataFolder();
        ListboxManager::ProgramDataFolder = m_dir;
    }

    void damagedFilesKeepWhatCanBeRead_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QList<QStringList>>("savedRows");
        const QString e;
        // A cell ending in "@#" would run into the separator written after
        // it and shift the row: it is stored without its "#".
        QTest::newRow("truncated in a separator")
            << QByteArray("a@#@b@#@c@#@\nd@#@e@#")
            << QList<QStringList>{{"a", "b", "c"}, {"d", "e@#", e}}
            << QList<QStringList>{{"a", "b", "c"}, {"d", "e@", e}};
        QTest::newRow("missing cells") << QByteArray("only@#@\nx") << QList<QStringList>{{"only", e, e}, {"x", e, e}} << QList<QStringList>();
        QTest::newRow("extra cells dropped") << QByteArray("1@#@2@#@3@#@4@#@5@#@\n")
                                             << QList<QStringList>{{"1", "2", "3"}} << QList<QStringList>();
        QTest::newRow("NUL and control bytes kept")
            << QByteArray("x\0y@#@\x01\x7f@#@z@#@\n", 16)
            << QList<QStringList>{{QString::fromLatin1("x\0y", 3), QStringLiteral("\x01\x7f"), "z"}} << QList<QStringList>();
        QTest::newRow("bytes that are not UTF-8 kept one by one")
            << QByteArray("Caf\xe9@#@\xff\xfe@#@ok@#@\nCaf\xc3\xa9@#@@#@@#@\n")
            << QList<QStringList>{{QStringLiteral("Caf\uf7e9"), QStringLiteral("\uf7ff\uf7fe"), "ok"},
                                  {QStringLiteral("Caf\u00e9"), e, e}} << QList<QStringList>();
        QTest::newRow("lone CR, CR LF, blank lines")
            << QByteArray("a@#@\r\rb@#@\r\n\r\nc@#@\n\n") << QList<QStringList>{{"a", e, e}, {"b", e, e}, {"c", e, e}} << QList<QStringList>();
        QTest::newRow("separators only") << QByteArray("@#@@#@@#@@#@\n@\n#\n")
                                         << QList<QStringList>{{e, e, e}, {"@", e, e}, {"#", e, e}} << QList<QStringList>();
        QTest::newRow("overlapping separator marks") << QByteArray("a@#@#@b@@#@@c@#@\n")
                                                     << QList<QStringList>{{"a", "#@b@", "@c"}} << QList<QStringList>();
    }
    void damagedFilesKeepWhatCanBeRead()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QList<QStringList>, rows);
        QFETCH(QList<QStringList>, savedRows);
        if (savedRows.isEmpty())
            savedRows = rows;
        writeFile(QStringLiteral("  DamagedTransData"), bytes);
        ListModel m(3);
        ListboxManager::loadListBox(m, QStringLiteral("  DamagedTransData"));
        QCOMPARE(rowsOf(m), rows);

        // What was read is saved and read back without further loss.
        QVERIFY(ListboxManager::saveListBox(m, QStringLiteral("  DamagedTransData")));
        ListModel again(3);
        ListboxManager::loadListBox(again, QStringLiteral("  DamagedTransData"));
        QCOMPARE(rowsOf(again), savedRows);
    }

    void foreignBytesSurviveByteForByte_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("firstCell");
        // UTF-8 beside a byte that is not UTF-8 still reads as UTF-8.
        QTest::newRow("Latin-1 byte beside UTF-8")
            << QByteArray("Caf\xc3\xa9@#@na\xefve@#@\xf0\x9f\x92\xb0@#@\n") << QStringLiteral("Caf\u00e9");
        QTest::newRow("sequence cut short at the line end")
            << QByteArray("Caf\xc3\xa9 \xe2\x82@#@x@#@y@#@\n") << QStringLiteral("Caf\u00e9 \uf7e2\uf782");
        QTest::newRow("overlong and surrogate forms")
            << QByteArray("\xc0\x80\xed\xa0\x80\xc3\xa9@#@@#@@#@\n")
            << QStringLiteral("\uf7c0\uf780\uf7ed\uf7a0\uf780\u00e9");
        // A real character of the range that stands for bytes is kept as its
        // three bytes, so the file still comes back unchanged.
        QTest::newRow("character of the byte range in valid UTF-8")
            << QByteArray("\xef\x9f\xa9\xe9@#@@#@@#@\n") << QStringLiteral("\uf7ef\uf79f\uf7a9\uf7e9");
        // Characters beyond U+FFFF whose low 16 bits fall in the range of
        // the byte characters (U+1F7E2) are characters like any other.
        QTest::newRow("character beyond the basic plane beside a foreign byte")
            << QByteArray("\xf0\x9f\x9f\xa2 Savings \xf3\xaf\x9e\x80@#@Caf\xe9@#@@#@\n")
            << QStringLiteral("\U0001F7E2 Savings \U000EF780");
        QTest::newRow("byte-order mark inside the file")
            << QByteArray("a@#@@#@@#@\n\xef\xbb\xbf\xff@#@@#@@#@\n") << QStringLiteral("a");
    }
    void foreignBytesSurviveByteForByte()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, firstCell);
        const QString name = QStringLiteral("  ForeignTransData");
        writeFile(name, bytes);
        ListModel m(3);
        ListboxManager::loadListBox(m, name);
        QCOMPARE(m.cell(0, 0), firstCell);
        QVERIFY(ListboxManager::saveListBox(m, name));
        QFile f(m_dir + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
        // And in pieces of every size, as a big file is read.
        for (qsizetype piece = 1; piece < 9; ++piece) {
            QBuffer buf(&bytes);
            buf.open(QIODevice::ReadOnly);
            ListModel pieces(3);
            ListboxManager::appendFromFile(pieces, buf, false, piece);
            QCOMPARE(ListboxManager::serialize(pieces), bytes);
        }
    }

    // Characters of the byte range typed by the user: each reads back as
    // typed, unless it would join those after it into another character
    // (typed U+F7C3 U+F7A9 would be written as the bytes of "\u00e9"); such
    // a one is not stored, in the editors (which make cells storable) or by
    // the writer.
    void typedByteCharactersReadBackOrAreNotStored_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("alone") << QStringLiteral("a\uf7e9b") << QStringLiteral("a\uf7e9b");
        QTest::newRow("beside UTF-8") << QStringLiteral("\u00e9\uf7a9\uf7c3\u00a9") << QStringLiteral("\u00e9\uf7a9\uf7c3\u00a9");
        QTest::newRow("a pair that would join") << QStringLiteral("x\uf7c3\uf7a9y") << QStringLiteral("x\ufffd\uf7a9y");
        QTest::newRow("four that would join") << QStringLiteral("\uf7f0\uf79f\uf79f\uf7a2") << QStringLiteral("\ufffd\uf79f\uf79f\uf7a2");
        QTest::newRow("the bytes of a byte character") << QStringLiteral("\uf7ef\uf79f\uf7a9") << QStringLiteral("\uf7ef\uf79f\uf7a9");
    }
    void typedByteCharactersReadBackOrAreNotStored()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(ListboxManager::storableCell(typed), stored);
        QCOMPARE(ListboxManager::isStorable(typed), typed == stored);
        ListModel m(3);
        m.addRowCells({typed, QStringLiteral("plain"), typed});
        const QString name = QStringLiteral("  TypedTransData");
        QVERIFY(ListboxManager::saveListBox(m, name));
        ListModel back(3);
        ListboxManager::loadListBox(back, name);
        QCOMPARE(rowsOf(back), (QList<QStringList>{{stored, QStringLiteral("plain"), stored}}));
    }

    void hugeLineAndJunkFileOpen()
    {
        QByteArray huge(8 * 1024 * 1024, 'x');
        huge += "@#@tail@#@\nnext@#@\n";
        writeFile(QStringLiteral("  HugeTransData"), huge);
        ListModel m(3);
        ListboxManager::loadListBox(m, QStringLiteral("  HugeTransData"));
        QCOMPARE(m.rowCount(), 2);
        QCOMPARE(m.cellView(0, 0).size(), 8 * 1024 * 1024);
        QCOMPARE(m.cell(0, 1), QStringLiteral("tail"));
        QCOMPARE(m.cell(1, 0), QStringLiteral("next"));

        std::mt19937 rng(3);
        QByteArray junk(1 << 20, '\0');
        for (char& c : junk)
            c = char(rng());
        writeFile(QStringLiteral("  JunkAccountData"), junk);
        ListModel accounts(7);
        ListboxManager::loadListBox(accounts, QStringLiteral("  JunkAccountData"));
        QVERIFY(accounts.rowCount() > 0);
        QCOMPARE(accounts.rowPicture(0), QStringLiteral("CWIcon242"));
    }

    void textBeyondLatin1SavesExactly()
    {
        // Characters above U+00FF whose low byte looks like ASCII, at every
        // offset of a long cell, must never be written as single bytes.
        ListModel m(3);
        const QString marks = QStringLiteral("\u033f\u073a\u0140\u2603\u4e2d\u0101");
        for (int at = 0; at < 20; ++at) {
            QString cell = QString(at, QLatin1Char('x')) + marks + QStringLiteral("-2683.54 plain tail");
            m.addRowCells({cell, QStringLiteral("ascii only"), QString::number(at) + marks});
        }
        m.addRowCells({QStringLiteral("\u20ac uro"), QString(QChar(0xD83D)) + QChar(0xDCB0), QStringLiteral("caf\u00e9")});
        QVERIFY(ListboxManager::saveListBox(m, QStringLiteral("  WideTransData")));
        ListModel back(3);
        ListboxManager::loadListBox(back, QStringLiteral("  WideTransData"));
        QCOMPARE(rowsOf(back), rowsOf(m));
    }

    void readingInPiecesGivesTheSameRows()
    {
        // Pieces of every small size split lines, separators, CR LF pairs
        // and UTF-8 sequences everywhere; the rows must not change.
        const QByteArray bytes = QByteArray("\xef\xbb\xbfhead@#@x@#@\r\n\r\nCaf\xc3\xa9@#@\xe2\x98\x83@#@y@#@\r"
                                            "Caf\xe9@#@@#@@#@\n\n@@#@#@#@@\r\nlast line without end@#");
        ListModel whole(3);
        ListboxManager::appendFromBytes(whole, bytes, true);
        QCOMPARE(whole.rowCount(), 5);
        for (qsizetype piece = 1; piece <= bytes.size(); ++piece) {
            QBuffer buffer;
            buffer.setData(bytes);
            QVERIFY(buffer.open(QIODevice::ReadOnly));
            ListModel pieces(3);
            ListboxManager::appendFromFile(pieces, buffer, true, piece);
            QCOMPARE(rowsOf(pieces), rowsOf(whole));
            for (int r = 0; r < whole.rowCount(); ++r)
                QCOMPARE(pieces.rowPicture(r), whole.rowPicture(r));
        }
    }

    void byteReaderAgreesWithTextReader()
    {
        // The reader works on the file's bytes; for any valid UTF-8 it must
        // give the rows that reading the decoded text gives.
        const QByteArray pieces[] = {"@", "#", "@#@", "@#", "#@", "\r", "\n", "\r\n", "a", "bc", " ", "\xc3\xa9",
                                     "\xe2\x98\x83", "\xf0\x9f\x92\xb0", "0.00", "\t", "1/2/2024"};
        std::mt19937 rng(5);
        for (int i = 0; i < 3000; ++i) {
            QByteArray bytes;
            const int n = int(rng() % 60);
            for (int k = 0; k < n; ++k)
                bytes += pieces[rng() % std::size(pieces)];
            for (const bool accounts : {false, true}) {
                ListModel fromBytes(5), fromText(5);
                fromBytes.addRowCells({"kept"});
                fromText.addRowCells({"kept"});
                ListboxManager::appendFromBytes(fromBytes, bytes, accounts);
                ListboxManager::appendFromText(fromText, QString::fromUtf8(bytes), accounts);
                QCOMPARE(rowsOf(fromBytes), rowsOf(fromText));
                for (int r = 0; r < fromText.rowCount(); ++r)
                    QCOMPARE(fromBytes.rowPicture(r), fromText.rowPicture(r));
            }
        }
    }
};

CW_TEST_MAIN(TestDamagedLedger)
#include "tst_damagedledger.moc"
