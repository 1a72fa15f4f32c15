// An action on several files that stops part-way is finished by the same
// rules that carry it out: a step that fails stops it there, and the record
// and every new file it still names stay; a step counts as done only where
// its file holds what the record says; the record acts only on files in the
// data folder and the folder above it, wherever that folder now lies, and a
// renamed file never replaces another.
//
// An action is stopped part-way here by a step that cannot be taken: the
// removal of a folder that holds a file (unlink refuses a folder).
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// A folder that holds a file: no step can remove it.
void makeObstacle(const QString& path)
{
    QDir().mkpath(path);
    TestEnv::writeFile(path + QStringLiteral("/inside"), "x");
}

void clearObstacle(const QString& path)
{
    QDir(path).removeRecursively();
}

// The place of an action: a folder holding "Books" (the data folder, where
// the record lies) and "BookList" beside it.
struct Place {
    QTemporaryDir dir;
    QString above() const { return dir.path() + QStringLiteral("/Coinwheel"); }
    QString books() const { return above() + QStringLiteral("/Books"); }
    QString book(const QString& name) const { return books() + QLatin1Char('/') + name; }
    QString record() const { return book(TextFile::pendingChangesName()); }
    Place()
    {
        QDir().mkpath(books());
        TestEnv::writeFile(above() + QStringLiteral("/BookList"), "  Home\n");
        TestEnv::writeFile(book(QStringLiteral("  HomeTransData")), "old rows\n");
        TestEnv::writeFile(book(QStringLiteral("  HomeAccountData")), "old totals\n");
        TestEnv::writeFile(book(QStringLiteral("  HomeNotes")), "notes\n");
    }
    // The temporary files of saves in the data folder.
    QStringList newFiles() const
    {
        return entries(books()).filter(QStringLiteral(".coinwheel-save-"));
    }
};

} // namespace

class TestFileChanges : public QObject {
    Q_OBJECT

    // An action left standing at its second step (the obstacle): the
    // transactions replaced, the accounts and BookList not yet.
    static void leaveStanding(Place& p, const QString& obstacle)
    {
        makeObstacle(obstacle);
        TextFile::Changes changes(p.books(), false);
        changes.describe(QStringLiteral("saving the ledger \"Home\""));
        QVERIFY(changes.replace(p.book(QStringLiteral("  HomeTransData")), QByteArray("new rows\n")));
        changes.remove(obstacle);
        QVERIFY(changes.replace(p.book(QStringLiteral("  HomeAccountData")), QByteArray("new totals\n")));
        QVERIFY(changes.replace(p.above() + QStringLiteral("/BookList"), QByteArray("  Home\n  Shop\n")));
        QVERIFY(!changes.commit());
        QCOMPARE(changes.outcome(), TextFile::Changes::Outcome::Finishing);
        QVERIFY2(changes.problem().startsWith(obstacle + QStringLiteral(": ")), qPrintable(changes.problem()));
    }

private Q_SLOTS:
    // The action stops at the step that failed; the finishing stops there
    // too, as often as it fails, and keeps the record and the new files;
    // once the step can be taken, the rest is done and nothing is left.
    void aFailedStepStopsTheActionAndItsFinishing()
    {
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        leaveStanding(p, obstacle);
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeTransData"))), QByteArray("new rows\n"));
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeAccountData"))), QByteArray("old totals\n"));
        QCOMPARE(p.newFiles().size(), 1); // the accounts' new version; BookList's lies above
        QVERIFY(QFile::exists(p.record()));

        for (int attempt = 0; attempt < 2; ++attempt) {
            const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
            QVERIFY(left.standing && !left.unreadable);
            QCOMPARE(left.action, QStringLiteral("saving the ledger \"Home\""));
            QVERIFY2(left.problem.startsWith(obstacle + QStringLiteral(": ")), qPrintable(left.problem));
            QCOMPARE(left.newVersions.size(), 2);
            for (const auto& [file, newVersion] : left.newVersions)
                QVERIFY(TextFile::neededBy(left, TextFile::nativePath(newVersion)));
            // Nothing past the failed step, and nothing the record needs is
            // anybody's leftover.
            QCOMPARE(readFile(p.book(QStringLiteral("  HomeAccountData"))), QByteArray("old totals\n"));
            QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n"));
            QCOMPARE(TextFile::removeLeftovers(p.books(), left), 0);
            QCOMPARE(TextFile::removeLeftovers(p.above(), left), 0);
            QVERIFY(QFile::exists(p.record()));
        }
        // BookList as the action leaves it, from its new version.
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        for (const auto& [file, newVersion] : left.newVersions) {
            if (file.endsWith(QLatin1String("/BookList")))
                QCOMPARE(readFile(newVersion), QByteArray("  Home\n  Shop\n"));
        }

        clearObstacle(obstacle);
        QVERIFY(TextFile::finishPendingChanges(p.books()).finished());
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeAccountData"))), QByteArray("new totals\n"));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n  Shop\n"));
        QCOMPARE(entries(p.books()), (QStringList{"  HomeAccountData", "  HomeNotes", "  HomeTransData"}));
        QCOMPARE(entries(p.above()), QStringList{"BookList"});
    }

    // A new version that is gone counts as put in place only when its file
    // holds exactly that version; otherwise the action cannot be finished,
    // and that is told.
    void aStepCountsAsDoneOnlyWhereThatCanBeKnown_data()
    {
        QTest::addColumn<QByteArray>("accountsNow");
        QTest::addColumn<bool>("finished");
        QTest::newRow("the new version is in place") << QByteArray("new totals\n") << true;
        QTest::newRow("the old version is there") << QByteArray("old totals\n") << false;
        QTest::newRow("another version of the same size") << QByteArray("new totalz\n") << false;
        QTest::newRow("the file is gone") << QByteArray() << false;
    }
    void aStepCountsAsDoneOnlyWhereThatCanBeKnown()
    {
        QFETCH(QByteArray, accountsNow);
        QFETCH(bool, finished);
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        leaveStanding(p, obstacle);
        clearObstacle(obstacle);
        const QString accounts = p.book(QStringLiteral("  HomeAccountData"));
        for (const QString& f : p.newFiles()) {
            if (f.contains(QLatin1String("AccountData")))
                QVERIFY(QFile::remove(p.book(f)));
        }
        QFile::remove(accounts);
        if (!accountsNow.isEmpty())
            TestEnv::writeFile(accounts, accountsNow);

        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QCOMPARE(left.finished(), finished);
        if (!finished) {
            QVERIFY2(left.problem.startsWith(accounts + QStringLiteral(": ")), qPrintable(left.problem));
            QVERIFY(QFile::exists(p.record()));
            // Stopped there: BookList is not replaced either.
            QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n"));
        } else {
            QVERIFY(!QFile::exists(p.record()));
            QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n  Shop\n"));
        }
    }

    // The record names its files relative to the folder above the data
    // folder: a data folder moved elsewhere while an action stands is
    // finished where it now lies, and nothing at the old place is touched.
    void aMovedDataFolderIsFinishedWhereItLies()
    {
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        leaveStanding(p, obstacle);
        const QString moved = p.dir.path() + QStringLiteral("/Restored");
        QVERIFY(QDir().rename(p.above(), moved));
        // Something of the old place's name, which the record must not touch.
        QDir().mkpath(p.books());
        TestEnv::writeFile(p.book(QStringLiteral("  HomeAccountData")), "elsewhere\n");
        TestEnv::writeFile(p.above() + QStringLiteral("/BookList"), "elsewhere\n");

        clearObstacle(moved + QStringLiteral("/Books/obstacle"));
        QVERIFY(TextFile::finishPendingChanges(moved + QStringLiteral("/Books")).finished());
        QCOMPARE(readFile(moved + QStringLiteral("/Books/  HomeAccountData")), QByteArray("new totals\n"));
        QCOMPARE(readFile(moved + QStringLiteral("/BookList")), QByteArray("  Home\n  Shop\n"));
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeAccountData"))), QByteArray("elsewhere\n"));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("elsewhere\n"));
    }

    // A record that names a step the program never takes is never acted
    // on, and never dropped: it stands, for the user to keep or set aside.
    void aRecordActsOnlyInsideItsFolders_data()
    {
        QTest::addColumn<QByteArray>("step"); // %2: a file outside, hex; %3..%5 relative names, hex
        QTest::newRow("up and out") << QByteArray("remove %3");
        QTest::newRow("an absolute path") << QByteArray("remove %2");
        QTest::newRow("a folder below the data folder") << QByteArray("remove %4");
        QTest::newRow("renamed out") << QByteArray("rename %5 %3 5 0000000000000000");
        QTest::newRow("the data folder moved") << QByteArray("rename %6 %7 -1 0000000000000000");
        QTest::newRow("BookList removed") << QByteArray("remove %8");
        QTest::newRow("BookList renamed") << QByteArray("rename %8 %9 -1 0000000000000000");
        QTest::newRow("a file moved up beside BookList") << QByteArray("rename %5 %9 -1 0000000000000000");
        QTest::newRow("a file moved down from beside BookList") << QByteArray("rename %9 %5 -1 0000000000000000");
        QTest::newRow("older form, outside") << QByteArray("first:remove %2");
    }
    void aRecordActsOnlyInsideItsFolders()
    {
        QFETCH(QByteArray, step);
        Place p;
        const QString outside = p.dir.path() + QStringLiteral("/outside");
        TestEnv::writeFile(outside, "keep me");
        QDir().mkpath(p.book(QStringLiteral("sub")));
        TestEnv::writeFile(p.book(QStringLiteral("sub/  HomeTransData")), "keep me too");
        TestEnv::writeFile(p.above() + QStringLiteral("/  HomeOld"), "above");
        const bool first = step.startsWith("first:");
        QByteArray line = first ? step.mid(6) : step;
        line.replace("%2", TextFile::nativePath(outside).toHex());
        line.replace("%3", QByteArray("../outside").toHex());
        line.replace("%4", QByteArray("Books/sub/  HomeTransData").toHex());
        line.replace("%5", QByteArray("Books/  HomeNotes").toHex());
        line.replace("%6", QByteArray("Books").toHex());
        line.replace("%7", QByteArray("Books-moved").toHex());
        line.replace("%8", QByteArray("BookList").toHex());
        line.replace("%9", QByteArray("  HomeOld").toHex());
        const QByteArray header = first ? "Coinwheel changes 1\n" : "Coinwheel changes 2\n";
        const QByteArray notes = first ? TextFile::nativePath(p.book(QStringLiteral("  HomeNotes"))) : QByteArray("Books/  HomeNotes");
        TestEnv::writeFile(p.record(), header + line + "\nremove " + notes.toHex() + "\nend\n");
        const QStringList books = entries(p.books());
        const QStringList above = entries(p.above());

        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.standing && left.stuck);
        QVERIFY(QFile::exists(p.record()));
        QCOMPARE(entries(p.books()), books);
        QCOMPARE(entries(p.above()), above);
        QCOMPARE(readFile(outside), QByteArray("keep me"));
        QCOMPARE(readFile(p.book(QStringLiteral("sub/  HomeTransData"))), QByteArray("keep me too"));
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeNotes"))), QByteArray("notes\n")); // no step is taken
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n"));
    }

    // A renamed file never replaces another, in the action or in its
    // finishing: the action then stands, and both files stay.
    void aRenameNeverReplacesAnotherFile()
    {
        Place p;
        const QString from = p.book(QStringLiteral("  HomeNotes"));
        const QString to = p.book(QStringLiteral("  OfficeNotes"));
        {
            TestEnv::writeFile(to, "another ledger's notes\n");
            TextFile::Changes changes(p.books(), false);
            changes.rename(from, to);
            QVERIFY(changes.replace(p.above() + QStringLiteral("/BookList"), QByteArray("  Office\n")));
            QVERIFY(!changes.commit());
            QCOMPARE(changes.outcome(), TextFile::Changes::Outcome::Unchanged);
            QVERIFY(!QFile::exists(p.record()));
            QFile::remove(to);
        }
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        makeObstacle(obstacle);
        TextFile::Changes changes(p.books(), false);
        changes.remove(obstacle);
        changes.rename(from, to);
        QVERIFY(changes.replace(p.above() + QStringLiteral("/BookList"), QByteArray("  Office\n")));
        QVERIFY(!changes.commit());
        clearObstacle(obstacle);
        TestEnv::writeFile(to, "another ledger's notes\n");

        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.standing);
        QVERIFY2(left.problem.startsWith(to + QStringLiteral(": ")), qPrintable(left.problem));
        QCOMPARE(readFile(from), QByteArray("notes\n"));
        QCOMPARE(readFile(to), QByteArray("another ledger's notes\n"));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n"));

        // The other file gone, the rename is carried out; once moved, it
        // counts as done by what the moved file holds.
        QFile::remove(to);
        QVERIFY(TextFile::finishPendingChanges(p.books()).finished());
        QCOMPARE(readFile(to), QByteArray("notes\n"));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Office\n"));
    }

    // A record that cannot be read stands, and what it may need stays.
    void anUnreadableRecordStands()
    {
        Place p;
        QVERIFY(QDir().mkpath(p.record()));
        TestEnv::writeFile(p.book(QStringLiteral(".  HomeTransData.coinwheel-save-AbC123")), "a new version");
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.standing && left.unreadable);
        QVERIFY2(left.problem.startsWith(p.record() + QStringLiteral(": ")), qPrintable(left.problem));
        QVERIFY(QFileInfo(p.record()).isDir());
    }
};

CW_TEST_MAIN(TestFileChanges)
#include "tst_filechanges.moc"
