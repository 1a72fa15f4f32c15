// The ledger files and BookList on disk, and which ledger names can be
// used at all.
#include "ledger/ledgerfiles.h"
#include "ledger/ledgerrename.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestLedgerFiles : public QObject {
    Q_OBJECT
    QString m_data;

    // Writes a one-row file holding a single cell ended by the @#@ separator, so the name exists
    // on disk with content in the list-file form.
    void touch(const QString& name)
    {
        QFile f(m_data + QLatin1Char('/') + name);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x@#@\n");
    }
    bool exists(const QString& name) const { return QFile::exists(m_data + QLatin1Char('/') + name); }
    // A failed read gives the single entry "<failed>", which no expected list contains, so failure
    // can never pass as an empty or matching list.
    QStringList bookList() const
    {
        QStringList names;
        return LedgerFiles::readBookList(m_data, names).failed() ? QStringList{"<failed>"} : names;
    }
    // A missing file fails to open, and readAll then gives empty bytes.
    QByteArray bookListBytes() const
    {
        QFile f(LedgerFiles::bookListPath(m_data));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_data = TestEnv::dataFolder();
        // Points ListboxManager at the same folder so that saveListBox and loadListBox, given bare
        // ledger file names, read and write beside the files these tests check.
        ListboxManager::ProgramDataFolder = m_data;
    }

    void bookListLiesBesideTheDataFolder()
    {
        // BookList sits in the parent of the data folder, given as an absolute path with the ".."
        // resolved.
        QCOMPARE(LedgerFiles::bookListPath(m_data), QDir(m_data + QStringLiteral("/..")).absolutePath() + "/BookList");
    }

    void bookListRoundTripKeepsOrderDuplicatesAndDropsEmptyRows()
    {
        // Every name is written on its own line with its leading spaces, the empty entry as an
        // empty line; reading skips that empty line but keeps order and the repeated "  Home".
        QVERIFY(LedgerFiles::writeBookList(m_data, {"  Home", "  Work", "", "  Home"}));
        QCOMPARE(bookListBytes(), QByteArray("  Home\n  Work\n\n  Home\n"));
        QCOMPARE(bookList(), QStringList({"  Home", "  Work", "  Home"}));

        // An empty list writes a zero-byte file, which reads back as no names and not as a
        // failure.
        QVERIFY(LedgerFiles::writeBookList(m_data, {}));
        QCOMPARE(bookListBytes(), QByteArray());
        QCOMPARE(bookList(), QStringList());
    }

    void bookListLinesGetThePrefixAndAnyLineEnd_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("rows");
        // A line not already starting with two spaces gets them added ("Office" to "  Office", "
        // Office" to "   Office"); an empty line is skipped, and a line of just two spaces is kept
        // as "  ".
        QTest::newRow("prefix added, one space kept, empty skipped, two spaces kept")
            << "Office\n Office\n\n  \n" << QStringList({"  Office", "   Office", "  "});
        // CR LF and a lone CR both end a line, and a last line with no line end is still read.
        QTest::newRow("CR LF and lone CR") << "  A\r\n  B\r  C" << QStringList({"  A", "  B", "  C"});
    }
    void bookListLinesGetThePrefixAndAnyLineEnd()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, rows);
        QCOMPARE(LedgerFiles::parseBookList(text), rows);
    }

    void missingBookListGivesNoLedgers()
    {
        // A missing BookList is read as an empty list rather than a failure.
        QFile::remove(LedgerFiles::bookListPath(m_data));
        QCOMPARE(bookList(), QStringList());
    }

    void deleteLedgerRemovesOnlyThatLedgersThreeFiles()
    {
        // Besides Home's three files there are a longer name that starts with "  Home", the same
        // name in lower case, and a ledger that has only a transaction file, to show which files
        // deletion leaves alone.
        touch("  HomeAccountData");
        touch("  HomeTransData");
        touch("  HomeNotes");
        touch("  HomesteadTransData");
        touch("  homeTransData");
        touch("  OnlyTransTransData");
        // deleteLedger removes the name plus "AccountData", "TransData" and "Notes" as exact file
        // names, so neither a longer name nor another case is touched.
        QVERIFY(LedgerFiles::deleteLedger(m_data, "  Home", {}, false).done());
        QVERIFY(!exists("  HomeAccountData"));
        QVERIFY(!exists("  HomeTransData"));
        QVERIFY(!exists("  HomeNotes"));
        QVERIFY(exists("  HomesteadTransData"));
        QVERIFY(exists("  homeTransData")); // names are used unchanged, case included

        QVERIFY(LedgerFiles::deleteLedger(m_data, "  OnlyTrans", {}, false).done()); // only a transaction file
        QVERIFY(!exists("  OnlyTransTransData"));
        // A ledger with none of its files present still gives Done with an empty problem.
        const LedgerFiles::ListChange none = LedgerFiles::deleteLedger(m_data, "  NoFiles", {}, false);
        QVERIFY(none.outcome == TextFile::Outcome::Done && none.problem.isEmpty()); // nothing to remove, no failure
        touch("AccountData");
        // An empty ledger name still reports done, yet the bare suffix files stay.
        QVERIFY(LedgerFiles::deleteLedger(m_data, QString(), {}, false).done());
        QVERIFY(exists("AccountData")); // never the bare "AccountData" family
    }

    void ledgerNameProblems_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("self");
        QTest::addColumn<bool>("refused");
        // An empty self means a new ledger is being named rather than one renamed.
        const QString self;
        QTest::newRow("plain name") << "  Garden" << self << false;
        QTest::newRow("leading space kept") << "   Garden" << self << false;
        // A name that is only the two-space prefix, or only blanks, is refused.
        QTest::newRow("empty") << "  " << self << true;
        QTest::newRow("blanks only") << "     " << self << true;
        QTest::newRow("slash") << "  a/b" << self << true;
        QTest::newRow("line break") << "  a\nb" << self << true;
        QTest::newRow("NUL") << QStringLiteral("  a") + QChar(0) << self << true;
        QTest::newRow("separator") << "  a@#@b" << self << true;
        // U+F7xx characters stand for single raw bytes. One such byte alone is accepted, but C3
        // then A9 would read back from a file as the UTF-8 for é, a different name, so that pair
        // is refused.
        QTest::newRow("byte character alone") << QStringLiteral("  Caf\uf7e9") << self << false;
        QTest::newRow("byte characters that would read back joined") << QStringLiteral("  Caf\uf7c3\uf7a9") << self << true;
        // Names clash with existing ledgers without regard to case.
        QTest::newRow("other ledger, other case") << "  HOME" << self << true;
        QTest::newRow("rename keeps own name") << "  Home" << "  Home" << false;
        // A rename may keep its own name or change only its case; landing on another ledger in any
        // case is refused.
        QTest::newRow("rename changes own case") << "  HOME" << "  Home" << false;
        QTest::newRow("rename onto another ledger") << "  work" << "  Home" << true;
        // kMaxLedgerNameBytes counts the UTF-8 bytes of the whole name, prefix included: 2 + (max
        // - 2) fits, 2 + (max - 1) is one over, and each é takes two bytes, so 2 + 2 × (max / 2)
        // is over.
        QTest::newRow("longest that fits") << "  " + QString(LedgerFiles::kMaxLedgerNameBytes - 2, 'a') << self << false;
        QTest::newRow("one byte too long") << "  " + QString(LedgerFiles::kMaxLedgerNameBytes - 1, 'a') << self << true;
        QTest::newRow("too long in UTF-8 bytes") << "  " + QString(LedgerFiles::kMaxLedgerNameBytes / 2, QChar(0xe9)) << self
                                                << true;
    }
    void ledgerNameProblems()
    {
        QFETCH(QString, typed);
        QFETCH(QString, self);
        QFETCH(bool, refused);
        // An empty problem text means the name may be used; "  Home" and "  Work" are the ledgers
        // already known.
        const QString problem = LedgerFiles::ledgerNameProblem(typed, {"  Home", "  Work"}, self);
        QCOMPARE(!problem.isEmpty(), refused);
    }

    void longestAllowedNameMakesFilesThatCanBeWritten()
    {
        const QString name = "  " + QString(LedgerFiles::kMaxLedgerNameBytes - 2, 'z');
        QVERIFY(LedgerFiles::ledgerNameProblem(name, {}).isEmpty());
        // Each of the three file names built from the longest allowed name must open for writing
        // in the data folder, so the limit leaves room for the longest suffix.
        for (const QString& f : {LedgerFiles::accountFile(name), LedgerFiles::transFile(name), LedgerFiles::notesFile(name)}) {
            QFile file(m_data + QLatin1Char('/') + f);
            QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
        }
        // The save's temporary file must fit beside it too.
        ListModel rows(1);
        rows.addRowCells({QStringLiteral("x")});
        // Success means the temporary name used during the save also fits.
        QVERIFY(ListboxManager::saveListBox(rows, LedgerFiles::transFile(name)));
        QVERIFY(LedgerFiles::deleteLedger(m_data, name, {}, false).done());
        QVERIFY(!exists(LedgerFiles::accountFile(name)));
    }

    void namesLeadingOutAreNeverUsedForFiles_data()
    {
        // (A file name made from "." or ".." and a suffix stays in the data
        // folder; the ledger name itself is refused all the same.)
        QTest::addColumn<QString>("name");
        // True for names holding a slash or NUL, whose file names must then be refused for saving
        // and loading as well.
        QTest::addColumn<bool>("fileNamesUnusable");
        QTest::newRow("parent folders") << QStringLiteral("  /../../outside") << true;
        QTest::newRow("NUL") << QStringLiteral("  ../../outside").insert(2, QChar(0)) << true;
        QTest::newRow("dot") << QStringLiteral(".") << false;
        QTest::newRow("dot dot") << QStringLiteral("..") << false;
    }
    void namesLeadingOutAreNeverUsedForFiles()
    {
        QFETCH(QString, name);
        QFETCH(bool, fileNamesUnusable);
        // A folder named "  " lets "  /../../outside" resolve on disk to the parent of the data
        // folder, so files there would really be reached if such a name were used.
        QVERIFY(QDir().mkpath(m_data + QStringLiteral("/  ")));
        const QString outside = QFileInfo(m_data).absolutePath() + QStringLiteral("/outside");
        // Decoy files that such names would reach; their contents are checked unchanged at the
        // end.
        for (const char* suffix : {"AccountData", "TransData", "Notes"}) {
            QFile f(outside + QLatin1String(suffix));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept@#@\n");
        }
        // A real ledger, so renaming from or onto the unusable name has something to work on.
        touch(QStringLiteral("  HomeTransData"));

        // Each of these names is unusable, including "." and "..".
        QVERIFY(!LedgerFiles::nameUsable(name));
        if (fileNamesUnusable) {
            ListModel rows(1);
            rows.addRowCells({QStringLiteral("new")});
            // Saving through the name's file path must fail, and loading from it must read no
            // rows, although a decoy file sits where the path would lead.
            QVERIFY(!ListboxManager::saveListBox(rows, LedgerFiles::transFile(name)));
            ListModel read(1);
            ListboxManager::loadListBox(read, LedgerFiles::transFile(name));
            QCOMPARE(read.rowCount(), 0);
        }
        // Its result is not checked; the decoys below show it removed nothing outside the folder.
        LedgerFiles::deleteLedger(m_data, name, {}, false);
        // fileInTheWay reports a problem for renaming "  Home" onto this name.
        QVERIFY(!LedgerRename::fileInTheWay(m_data, QStringLiteral("  Home"), name).isEmpty());
        // Renaming fails in both directions: from the unusable name and onto it.
        QVERIFY(!LedgerFiles::renameLedger(m_data, name, QStringLiteral("  Carried"), {}).done());
        QVERIFY(!LedgerFiles::renameLedger(m_data, QStringLiteral("  Home"), name, {}).done());

        for (const char* suffix : {"AccountData", "TransData", "Notes"}) {
            QFile f(outside + QLatin1String(suffix));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("kept@#@\n"));
        }
        // Home keeps its file and no "  Carried" file appears.
        QVERIFY(exists(QStringLiteral("  HomeTransData")));
        QVERIFY(!exists(QStringLiteral("  CarriedTransData")));
    }

    // While an action that replaces BookList stands (stopped before it),
    // BookList is read as the action leaves it, and no save of BookList
    // goes past it: the action's list is never lost to an older one.
    void bookListFollowsAnActionUnderWay()
    {
        QVERIFY(LedgerFiles::writeBookList(m_data, {"  Home"}));
        const QString obstacle = m_data + QStringLiteral("/obstacle");
        QVERIFY(QDir().mkpath(obstacle + QStringLiteral("/inside")));
        {
            // The queued changes are committed together. Removing a folder that is not empty
            // cannot complete, and it is queued before BookList is replaced, so the action stops
            // with BookList still old on disk.
            TextFile::Changes changes(m_data, false);
            changes.remove(obstacle);
            QVERIFY(changes.replace(LedgerFiles::bookListPath(m_data), LedgerFiles::bookListText({"  Home", "  Club"})));
            QVERIFY(!changes.commit());
            // Finishing means the action is recorded as under way but has not completed.
            QCOMPARE(changes.outcome(), TextFile::Changes::Outcome::Finishing);
        }
        // The obstacle is still there, so finishing again cannot complete and the action still
        // stands.
        const LedgerFiles::Unfinished left = LedgerFiles::finishUnfinished(m_data);
        QVERIFY(left.standing());
        QStringList names;
        // Given the standing action, readBookList gives the list the action will write, not the
        // one on disk.
        QVERIFY(!LedgerFiles::readBookList(m_data, names, left).failed());
        QCOMPARE(names, (QStringList{"  Home", "  Club"}));
        // A save of BookList is refused while the action stands, and the file keeps its old bytes.
        QVERIFY(!LedgerFiles::writeBookList(m_data, {"  Home", "  Shop"}));
        QCOMPARE(bookListBytes(), QByteArray("  Home\n"));

        QVERIFY(QDir(obstacle).removeRecursively());
        // With the obstacle gone the recorded action completes, and BookList now holds its list.
        QVERIFY(LedgerFiles::finishUnfinished(m_data).pending.finished());
        QCOMPARE(bookList(), (QStringList{"  Home", "  Club"}));
    }

    // An action under way keeps closed the ledgers whose files it names,
    // and no other; once its record can no longer be read (damaged on the
    // disk after it was written), it may name any, and keeps every one closed.
    void anActionUnderWayConcernsTheLedgersItNames()
    {
        touch(QStringLiteral("  HomeTransData"));
        const QString obstacle = m_data + QStringLiteral("/obstacle");
        QVERIFY(QDir().mkpath(obstacle + QStringLiteral("/inside")));
        {
            TextFile::Changes changes(m_data, false);
            // This action replaces Home's transaction file, so it names the ledger "  Home".
            QVERIFY(changes.replace(m_data + QStringLiteral("/  HomeTransData"), QByteArray("new rows\n")));
            changes.remove(obstacle);
            QVERIFY(!changes.commit());
        }
        const LedgerFiles::Unfinished left = LedgerFiles::finishUnfinished(m_data);
        // The ledger match ignores case, and a ledger the action does not name stays free.
        QVERIFY(left.concerns(QStringLiteral("  Home")) && left.concerns(QStringLiteral("  HOME")));
        QVERIFY(!left.concerns(QStringLiteral("  Shop")));

        QFile record(m_data + QLatin1Char('/') + TextFile::pendingChangesName());
        QVERIFY(record.open(QIODevice::ReadWrite));
        const QByteArray written = record.readAll();
        QByteArray damaged = written;
        // Flips one bit of the middle byte of the record, so the record can no longer be read; its
        // state is then Unknown and it is taken to concern every ledger.
        damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x04);
        QVERIFY(record.seek(0) && record.write(damaged) == damaged.size() && record.flush());
        const LedgerFiles::Unfinished unread = LedgerFiles::finishUnfinished(m_data);
        QVERIFY(unread.pending.state == TextFile::PendingChanges::Unknown);
        QVERIFY(unread.concerns(QStringLiteral("  Shop")));

        // Writes back the bytes read earlier at the same length, so nothing remains of the damage;
        // with the obstacle removed the action then completes.
        QVERIFY(record.seek(0) && record.write(written) == written.size());
        record.close();
        QVERIFY(QDir(obstacle).removeRecursively());
        QVERIFY(LedgerFiles::finishUnfinished(m_data).pending.finished());
        QVERIFY(QFile::remove(m_data + QStringLiteral("/  HomeTransData")));
    }

    // A ledger whose notes is a folder is not renamed (no step moves a
    // folder): nothing changes, and the folder is named as the cause.
    void aRenameThatWouldMoveAFolderChangesNothing()
    {
        // The ledger has files for accounts and transactions, but its notes is a folder holding
        // nothing.
        QVERIFY(LedgerFiles::writeBookList(m_data, {"  Den"}));
        touch(QStringLiteral("  DenAccountData"));
        touch(QStringLiteral("  DenTransData"));
        QVERIFY(QDir().mkpath(m_data + QStringLiteral("/  DenNotes")));
        const LedgerFiles::ListChange change =
            LedgerFiles::renameLedger(m_data, QStringLiteral("  Den"), QStringLiteral("  Study"), {"  Study"});
        QVERIFY(!change.done());
        QVERIFY2(change.problem.startsWith(m_data + QStringLiteral("/  DenNotes: ")), qPrintable(change.problem));
        QVERIFY(exists(QStringLiteral("  DenAccountData")) && exists(QStringLiteral("  DenTransData")));
        QVERIFY(!exists(QStringLiteral("  StudyAccountData")) && !exists(QStringLiteral("  StudyNotes")));
        QCOMPARE(bookList(), QStringList{"  Den"});
        QVERIFY(!QFile::exists(m_data + QLatin1Char('/') + TextFile::pendingChangesName()));
        // Removes the folder so later tests start without it.
        QDir(m_data + QStringLiteral("/  DenNotes")).removeRecursively();
    }
};

CW_TEST_MAIN(TestLedgerFiles)
#include "tst_ledgerfiles.moc"
