// The row-file store: what is saved reads back cell for cell, and a save
// never tears or loses the previous file.
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestRowFile : public QObject {
    Q_OBJECT
    QString m_dir;

    // Open failures are ignored, so a missing file reads as empty bytes.
    QByteArray fileBytes(const QString& name)
    {
        QFile f(m_dir + QLatin1Char('/') + name);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile f(m_dir + QLatin1Char('/') + name);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_dir = TestEnv::dataFolder();
        // The folder is static, so every save and load in the later tests resolves names inside
        // it.
        ListboxManager::ProgramDataFolder = m_dir;
    }

    void roundTripKeepsEveryCell()
    {
        ListModel m(12);
        // The first cell is empty, so the file line starts with the separator. Each cell is
        // followed by "@#@", including the last.
        m.addRowCells({"", "Food", "1/2/2024", "Groceries ünïcode", "", "-5.00", "0.00", "-5.00 ", "0000086400", "memo", "true", "Monthly"});
        m.addRowCells({"", "", "", "", "", "", "", "", "", "", "", ""});
        // Only four of the twelve cells are given; the rest read back empty on both sides of the
        // compare.
        m.addRowCells({"1000", "GST", "  ", "x"});
        QVERIFY(ListboxManager::saveListBox(m, "  BookTransData"));
        ListModel back(12);
        ListboxManager::loadListBox(back, "  BookTransData");
        QCOMPARE(back.rowCount(), 3);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 12; ++c)
                QCOMPARE(back.cell(r, c), m.cell(r, c));
        QVERIFY(fileBytes("  BookTransData").startsWith("@#@Food@#@1/2/2024@#@"));
        // There is one line per row, even for the row whose cells are all empty.
        QCOMPARE(fileBytes("  BookTransData").count("\n"), 3);
    }

    void emptyListAndMissingFile()
    {
        ListModel m(3);
        QVERIFY(ListboxManager::saveListBox(m, "  EmptyAccountData"));
        // An empty list is saved as an empty file, not as a missing one.
        QCOMPARE(fileBytes("  EmptyAccountData"), QByteArray());
        ListboxManager::loadListBox(m, "  EmptyAccountData");
        // Loading the empty file and a missing file both add nothing to the list.
        ListboxManager::loadListBox(m, "  NoSuchTransData");
        QCOMPARE(m.rowCount(), 0);
    }

    void linesAndFields()
    {
        // Empty lines add nothing, blanks make a row, short lines leave cells
        // empty, surplus fields drop, CR LF and lone CR split lines.
        writeFile("  LinesTransData", "a@#@b@#@\n\n   \r\nonly\rx@#@y@#@z@#@w@#@\n");
        // The lines are "a@#@b@#@", "", "   ", "only" and "x@#@y@#@z@#@w@#@". The empty one is
        // skipped, so four rows remain, and the three columns drop "w".
        ListModel m(3);
        ListboxManager::loadListBox(m, "  LinesTransData");
        QCOMPARE(m.rowCount(), 4);
        QCOMPARE(m.cell(0, 0), QStringLiteral("a"));
        QCOMPARE(m.cell(0, 1), QStringLiteral("b"));
        QCOMPARE(m.cell(0, 2), QString());
        QCOMPARE(m.cell(1, 0), QStringLiteral("   "));
        QCOMPARE(m.cell(2, 0), QStringLiteral("only"));
        QCOMPARE(m.cell(3, 2), QStringLiteral("z"));
        QCOMPARE(m.cell(3, 3), QString());
    }

    // The one rule for cells: text is stored as typed, or (when the import
    // brings it) cleaned so that the row reads back cell for cell.
    void hostileCellTextNeverBreaksRows_data()
    {
        // "typed" is the cell text as entered, and "stored" is what it must read back as after a
        // save and load.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << "Cash" << "Cash";
        QTest::newRow("@# inside") << "a@#b @ #" << "a@#b @ #";
        // Each "@#@" inside a cell loses its '#', so it can no longer split the row.
        QTest::newRow("separator") << "sep@#@arator" << "sep@@arator";
        QTest::newRow("separators run together") << "a@#@#@b" << "a@@@b";
        // A trailing "@#" would run into the following "@#@" and give "Cash@#@#@", which splits
        // after "Cash". Cutting it to "@" avoids that.
        QTest::newRow("trailing @#") << "Cash@#" << "Cash@";
        QTest::newRow("LF") << "line\nend" << "line end";
        QTest::newRow("CR") << "line\rend" << "line end";
        // CR LF counts as one line end and becomes a single space.
        QTest::newRow("CR LF") << "cr\r\nlf" << "cr lf";
        // No line end of a row file: kept as typed, and read back.
        QTest::newRow("U+2028") << QStringLiteral("a\u2028b") << QStringLiteral("a\u2028b");
        QTest::newRow("U+2029") << QStringLiteral("a\u2029b") << QStringLiteral("a\u2029b");
        // The line end becomes a space first, so "@#" is no longer at the end and stays.
        QTest::newRow("line end after @#") << "Cash@#\n" << "Cash@# ";
    }
    void hostileCellTextNeverBreaksRows()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        // A cell is storable exactly when cleaning leaves it unchanged.
        QCOMPARE(ListboxManager::isStorable(typed), typed == stored);
        QCOMPARE(ListboxManager::storableCell(typed), stored);
        ListModel m(3);
        // Putting the text in the first and last cells checks both edges of a row, next to the
        // line start and the line end.
        m.addRowCells({typed, "middle", typed});
        QVERIFY(ListboxManager::saveListBox(m, "  HostileTransData"));
        ListModel back(3);
        ListboxManager::loadListBox(back, "  HostileTransData");
        QCOMPARE(back.rowCount(), 1);
        QCOMPARE(back.cell(0, 0), stored);
        QCOMPARE(back.cell(0, 1), QStringLiteral("middle"));
        QCOMPARE(back.cell(0, 2), stored);
    }

    void bigListIsWrittenCellForCellInPiecesOnManyThreads()
    {
        // Many pieces, written in order; plain rows and rows that need care
        // (foreign letters, the separator, line ends, missing or surplus cells)
        // anywhere among them, also at the edges of the pieces.
        ListModel m(5);
        QByteArray want;
        // The expected line is built cell by cell with the same cleaning and encoding, always five
        // cells wide. Missing cells come out empty via value(), and cells past the fifth are left
        // out.
        auto line = [](const QStringList& cells) -> QByteArray {
            QByteArray l;
            for (int c = 0; c < 5; ++c)
                l += TextFile::encode(ListboxManager::storableCell(cells.value(c))) + "@#@";
            return l + '\n';
        };
        for (int r = 0; r < 30000; ++r) {
            QStringList cells = {QString::number(r), "Account " + QString::number(r % 37), "1/2/2024",
                                 QString(r % 23, QLatin1Char('x')), "-5.00 "};
            // The residues 0 and 4095 modulo 4096 put non-ASCII, line-end text on both sides of
            // every 4096-row boundary, and 997 scatters it elsewhere.
            if (r % 4096 == 0 || r % 4096 == 4095 || r % 997 == 3)
                cells[3] = QStringLiteral("caf\u00e9 @ line\nend \u20ac");
            if (r % 1013 == 9)
                cells[1] = QStringLiteral("plain ASCII @#@ ending in @#");
            if (r % 1999 == 7)
                cells = {"short"};
            if (r % 2003 == 11)
                cells << "surplus" << "cells";
            m.addRowCells(cells);
            want += line(cells);
        }
        QVERIFY(ListboxManager::saveListBox(m, "  BigTransData"));
        QCOMPARE(fileBytes("  BigTransData"), want);
        // serialize must give the same bytes as the file, so the in-memory form and the saved form
        // cannot drift apart.
        QCOMPARE(ListboxManager::serialize(m), want);
    }

    void accountPictures()
    {
        // The third field of each row decides the picture: an initial balance, any case of
        // "revenue", an expense, or nothing.
        writeFile("  PicsAccountData", "@#@Base@#@Initial Balance@#@\n@#@A@#@rEvEnUe@#@\n@#@B@#@Expense@#@\n@#@C@#@@#@\n");
        ListModel m(7);
        ListboxManager::loadListBox(m, "  PicsAccountData");
        // Only an initial-balance row loaded into an empty list gets the base picture.
        QCOMPARE(m.rowPicture(0), QStringLiteral("CWIcon242"));
        // The match ignores case, so "rEvEnUe" gets the revenue picture.
        QCOMPARE(m.rowPicture(1), QStringLiteral("accountPlus9"));
        QCOMPARE(m.rowPicture(2), QStringLiteral("accountMinus9"));
        // An empty kind falls back to the expense picture.
        QCOMPARE(m.rowPicture(3), QStringLiteral("accountMinus9"));
        // Into a list that already holds rows: nobody gets the base picture.
        ListboxManager::loadListBox(m, "  PicsAccountData");
        // A second load appends its four rows, so it does not replace the list.
        QCOMPARE(m.rowCount(), 8);
        QCOMPARE(m.rowPicture(4), QStringLiteral("accountMinus9"));
    }

    void failedSaveKeepsOldFileAndTells()
    {
        // A save that cannot complete leaves what was there and says so.
        QDir(m_dir).mkdir("  BlockedTransData");
        QFile marker(m_dir + "/  BlockedTransData/keep");
        QVERIFY(marker.open(QIODevice::WriteOnly));
        marker.close();
        QStringList told;
        TextFile::setFailureHandler([&](const TextFile::Failure& f) { told << f.path; });
        ListModel m(2);
        m.addRowCells({"new", "row"});
        const bool ok = ListboxManager::saveListBox(m, "  BlockedTransData");
        // The handler is cleared before any check can end the test, so it never outlives the local
        // list it appends to.
        TextFile::setFailureHandler(nullptr);
        QVERIFY(!ok);
        QCOMPARE(told.size(), 1);
        QVERIFY(told.first().endsWith("  BlockedTransData"));
        // The directory and its contents survive the failed save untouched.
        QVERIFY(QFile::exists(m_dir + "/  BlockedTransData/keep"));
    }

    void saveKeepsALinkAndTheFilesMode()
    {
        writeFile("  RealTransData", "old@#@\n");
        QVERIFY(QFile::setPermissions(m_dir + "/  RealTransData",
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        // The save goes through the link, so the link has to survive and the target has to take
        // the new text.
        QVERIFY(QFile::link(m_dir + "/  RealTransData", m_dir + "/  LinkTransData"));
        ListModel m(2);
        m.addRowCells({"new", "row"});
        QVERIFY(ListboxManager::saveListBox(m, "  LinkTransData"));
        QVERIFY(QFileInfo(m_dir + "/  LinkTransData").isSymLink());
        QCOMPARE(fileBytes("  RealTransData"), QByteArray("new@#@row@#@\n"));
        // The mask leaves out the 0x0700 current-user flags and compares only the owner, group and
        // other bits.
        QCOMPARE(QFile::permissions(m_dir + "/  RealTransData") & 0x7077, // owner, group, others
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup);
    }

    void nothingWrittenWithoutLedgerName()
    {
        ListModel m(2);
        m.addRowCells({"a", "b"});
        // An empty ledger name is refused outright.
        QVERIFY(!ListboxManager::saveListBox(m, QString()));
        // A name that climbs out of the data folder is refused, and nothing lands beside the
        // folder.
        QVERIFY(!ListboxManager::saveListBox(m, "../escape"));
        QVERIFY(!QFile::exists(m_dir + "/../escape"));
    }
};

CW_TEST_MAIN(TestRowFile)
#include "tst_rowfile.moc"
