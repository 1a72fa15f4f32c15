// An action on several files that stops part-way is finished by the same
// rules that carry it out: a step that fails stops it there, and the record
// and every new file it still names stay; a step counts as done only where
// its file holds what the record says; the record acts only on files in the
// data folder and the folder above it, wherever that folder now lies, and a
// renamed file never replaces another.
//
// An action is stopped part-way here by a step that cannot be taken: the
// removal of a folder that holds a file (unlink refuses a folder). A read
// that fails part-way comes from this test's own read, which stands in
// front of the C library's and passes every call through unless armed.
#include "store/changerecord.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The file (by the end of its path) whose reads fail after the first.
char g_failReadsOf[256];
int g_readsOfIt = 0;

bool readsFail(int fd)
{
    if (!g_failReadsOf[0] || fd < 0)
        return false;
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    const size_t len = strlen(path), tail = strlen(g_failReadsOf);
    return len >= tail && memcmp(path + len - tail, g_failReadsOf, tail) == 0;
}

} // namespace

extern "C" ssize_t read(int fd, void* buffer, size_t count)
{
    static auto call = reinterpret_cast<ssize_t (*)(int, void*, size_t)>(dlsym(RTLD_NEXT, "read"));
    if (readsFail(fd)) {
        // A few bytes come, then the disk fails.
        if (g_readsOfIt++ == 0)
            return call(fd, buffer, std::min<size_t>(count, 3));
        errno = EIO;
        return -1;
    }
    return call(fd, buffer, count);
}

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

// Every file of both folders (not below them), by its path there.
using Files = QMap<QString, QByteArray>;
Files filesOf(const Place& p)
{
    Files out;
    for (const QString& folder : {p.books(), p.above()}) {
        for (const QString& f : entries(folder))
            out.insert(folder + QLatin1Char('/') + f, readFile(folder + QLatin1Char('/') + f));
    }
    return out;
}

void restore(const Place& p, const Files& files)
{
    for (const QString& folder : {p.books(), p.above()}) {
        for (const QString& f : entries(folder))
            QFile::remove(folder + QLatin1Char('/') + f);
    }
    for (auto i = files.cbegin(); i != files.cend(); ++i)
        TestEnv::writeFile(i.key(), i.value());
}

// The new version a standing action waits on for the file named `ending`.
QString newVersionOf(const Place& p, const QString& ending)
{
    for (const QString& f : p.newFiles()) {
        if (f.contains(ending))
            return p.book(f);
    }
    return {};
}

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

    // A ledger rename left standing at its first step (the obstacle), its
    // notes a pipe (whose print cannot be taken).
    static void leaveRenameStanding(Place& p, const QString& obstacle)
    {
        makeObstacle(obstacle);
        QFile::remove(p.book(QStringLiteral("  HomeNotes")));
        QCOMPARE(::mkfifo(TextFile::nativePath(p.book(QStringLiteral("  HomeNotes"))).constData(), 0644), 0);
        TextFile::Changes changes(p.books(), false);
        changes.describe(QStringLiteral("renaming the ledger \"Home\" to \"Office\""));
        changes.remove(obstacle);
        for (const char* ending : {"AccountData", "TransData", "Notes"})
            changes.rename(p.book(QStringLiteral("  Home") + QLatin1String(ending)),
                           p.book(QStringLiteral("  Office") + QLatin1String(ending)));
        QVERIFY(changes.replace(p.above() + QStringLiteral("/BookList"), QByteArray("  Office\n")));
        QVERIFY(!changes.commit());
        QCOMPARE(changes.outcome(), TextFile::Changes::Outcome::Finishing);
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
            QVERIFY(left.standing() && left.state != TextFile::PendingChanges::Unknown);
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
        QTest::newRow("a folder in the data folder renamed") << QByteArray("rename %a %b -1 0000000000000000");
        QTest::newRow("a folder in the data folder removed") << QByteArray("remove %a");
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
        line.replace("%a", QByteArray("Books/sub").toHex());
        line.replace("%b", QByteArray("Books/sub2").toHex());
        const QByteArray header = first ? "Coinwheel changes 1\n" : "Coinwheel changes 2\n";
        const QByteArray notes = first ? TextFile::nativePath(p.book(QStringLiteral("  HomeNotes"))) : QByteArray("Books/  HomeNotes");
        TestEnv::writeFile(p.record(), header + line + "\nremove " + notes.toHex() + "\nend\n");
        const QStringList books = entries(p.books());
        const QStringList above = entries(p.above());

        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.standing() && left.mayBeSetAside());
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
        QVERIFY(left.standing());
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
        QVERIFY(left.standing() && left.state == TextFile::PendingChanges::Unknown);
        QVERIFY2(left.problem.startsWith(p.record() + QStringLiteral(": ")), qPrintable(left.problem));
        QVERIFY(QFileInfo(p.record()).isDir());
    }

    // A record is carried out whole or not at all: while a later step's new
    // version is not the recorded one, is missing or cannot be read, no
    // step is taken, not even those before it, and the file and why are
    // told. A read that fails is the disk's, told with its error: a later
    // try may finish the record.
    void nothingIsCarriedOutWhileALaterNewVersionIsWrong_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("other bytes") << QStringLiteral("other bytes");
        QTest::newRow("missing") << QStringLiteral("missing");
        QTest::newRow("a read that fails") << QStringLiteral("a read that fails");
    }
    void nothingIsCarriedOutWhileALaterNewVersionIsWrong()
    {
        QFETCH(QString, damage);
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        leaveStanding(p, obstacle);
        clearObstacle(obstacle);
        // BookList's new version, the last step's, lies above.
        QString bookList;
        for (const QString& f : entries(p.above())) {
            if (f.contains(QLatin1String(".coinwheel-save-")))
                bookList = p.above() + QLatin1Char('/') + f;
        }
        QVERIFY(!bookList.isEmpty());
        if (damage == QLatin1String("other bytes")) {
            QFile::remove(bookList);
            TestEnv::writeFile(bookList, "  Home\n  Shoq\n");
        } else if (damage == QLatin1String("missing")) {
            QFile::remove(bookList);
        }
        const Files before = filesOf(p);
        if (damage == QLatin1String("a read that fails")) {
            qstrncpy(g_failReadsOf, TextFile::nativePath(QFileInfo(bookList).fileName()).constData(), sizeof g_failReadsOf);
            g_readsOfIt = 0;
        }
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        g_failReadsOf[0] = 0;
        QCOMPARE(filesOf(p), before);
        if (damage == QLatin1String("a read that fails")) {
            QCOMPARE(left.state, TextFile::PendingChanges::Waiting);
            QCOMPARE(left.problem, bookList + QStringLiteral(": ") + TextFile::errorText(EIO));
            QVERIFY(TextFile::finishPendingChanges(p.books()).finished());
            QCOMPARE(readFile(p.book(QStringLiteral("  HomeAccountData"))), QByteArray("new totals\n"));
            return;
        }
        QCOMPARE(left.state, TextFile::PendingChanges::Unfinishable);
        QCOMPARE(left.problem, p.above() + QStringLiteral("/BookList: its new version ")
                                   + (damage == QLatin1String("missing") ? QStringLiteral("is missing")
                                                                         : QStringLiteral("does not hold what the record says")));
    }

    // A record the program wrote that comes back cut short at any byte,
    // or with its end (or all of it) zero-filled, as a crash or a disk
    // leaves it, is told as damaged; only text that never began as a
    // record is told as none of the program's.
    void aRecordCutShortOrZeroFilledIsToldAsDamaged()
    {
        Place p;
        using TextFile::Record::Step;
        const TextFile::Record::Places at(p.books());
        const QByteArray books = TextFile::nativePath(p.books());
        const QByteArray whole = TextFile::Record::text(
            QStringLiteral("saving the ledger \"Home\""),
            {{Step::Replace, books + "/  HomeTransData", {}, ".  HomeTransData.coinwheel-save-AbC123", {9, 0x42ULL}},
             {Step::Remove, books + "/  HomeNotes", {}, {}, {}}},
            at);
        TextFile::Record::Action action;
        QString why;
        QStringList problems;
        auto damaged = [&](const QByteArray& text, const QString& what) {
            if (TextFile::Record::parse(text, at, action, why) || !why.startsWith(QLatin1String("it is damaged")))
                problems << what + QStringLiteral(": ") + why;
        };
        for (qsizetype n = 0; n < whole.size(); ++n) {
            damaged(whole.left(n), QStringLiteral("cut at %1").arg(n));
            damaged(whole.left(n) + QByteArray(whole.size() - n, '\0'), QStringLiteral("zero from %1").arg(n));
        }
        damaged(whole + QByteArray(4096, '\0'), QStringLiteral("zeros after its end"));
        // The second form, which had no checksum, cut at a line's end.
        QByteArray second = whole.left(whole.lastIndexOf("check "));
        second.replace("Coinwheel changes 3", "Coinwheel changes 2");
        damaged(second.left(second.lastIndexOf("end\n")), QStringLiteral("the second form without its end"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        for (const QByteArray& foreign : {QByteArray("a shopping list\n"), QByteArray("Coinwheel changes 9\nend\n"),
                                          QByteArray("\x7f" "ELF\1\1\1")}) {
            QVERIFY(!TextFile::Record::parse(foreign, at, action, why));
            QCOMPARE(why, QStringLiteral("it is not a record Coinwheel writes"));
        }
    }

    // Every record the program can write reads back as written: each kind
    // of step, a print known, empty or unknown (a file whose print could not
    // be taken), with and without what the action was. The second form,
    // which the previous version wrote, reads the same steps.
    void everyRecordReadsBackAsWritten()
    {
        Place p;
        using TextFile::Record::Step;
        const TextFile::Record::Places at(p.books());
        const QByteArray books = TextFile::nativePath(p.books());
        const QByteArray above = TextFile::nativePath(p.above());
        const std::vector<Step> steps = {
            {Step::Replace, books + "/  HomeTransData", {}, ".  HomeTransData.coinwheel-save-AbC123", {12345, 0xfedcba9876543210ULL}},
            {Step::Replace, above + "/BookList", {}, ".BookList.coinwheel-save-x0Y9zZ", {0, 0x1ULL}},
            {Step::Rename, books + "/  HomeNotes", books + "/  Caf\xc3\xa9Notes", {}, {}},
            {Step::Rename, books + "/  HomeAccountData", books + "/  OfficeAccountData", {}, {7, 42}},
            {Step::Remove, books + "/  Home\xffNotes", {}, {}, {}},
        };
        for (const QString& about : {QStringLiteral("renaming the ledger \"Home\" to \"Caf\u00e9\""), QString()}) {
            const QByteArray text = TextFile::Record::text(about, steps, at);
            TextFile::Record::Action read;
            QString why;
            QVERIFY2(TextFile::Record::parse(text, at, read, why), qPrintable(why));
            QCOMPARE(read.about, about);
            QVERIFY(read.steps == steps);
            // The same record as the previous version wrote it.
            QByteArray second = text.left(text.lastIndexOf("check "));
            second.replace("Coinwheel changes 3", "Coinwheel changes 2");
            QVERIFY2(TextFile::Record::parse(second, at, read, why), qPrintable(why));
            QVERIFY(read.steps == steps);
        }
    }

    // A record damaged by one flipped bit, at any byte of a real booking's
    // and a real rename's record, is never acted on nor dropped: no file of
    // either folder changes, and it stands for the user to keep or set
    // aside (the start's sweep takes nothing it may need).
    void aDamagedRecordIsNeverActedOn_data()
    {
        QTest::addColumn<bool>("rename");
        QTest::newRow("a booking") << false;
        QTest::newRow("a ledger rename") << true;
    }
    void aDamagedRecordIsNeverActedOn()
    {
        QFETCH(bool, rename);
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        if (rename)
            leaveRenameStanding(p, obstacle);
        else
            leaveStanding(p, obstacle);
        clearObstacle(obstacle);
        QFile::remove(p.book(QStringLiteral("  HomeNotes"))); // the pipe, which no snapshot reads
        TestEnv::writeFile(p.book(QStringLiteral("  HomeNotes")), "notes\n");
        const Files standing = filesOf(p);
        const QByteArray record = standing.value(p.record());
        QVERIFY(record.startsWith("Coinwheel changes 3\n"));
        QStringList problems;
        for (qsizetype i = 0; i < record.size(); ++i) {
            Files damaged = standing;
            QByteArray flipped = record;
            flipped[i] = char(flipped[i] ^ (1 << (i % 8)));
            damaged[p.record()] = flipped;
            restore(p, damaged);
            const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
            TextFile::removeLeftovers(p.books(), left);
            TextFile::removeLeftovers(p.above(), left);
            if (!left.mayBeSetAside() || filesOf(p) != damaged)
                problems << QStringLiteral("byte %1: %2").arg(i).arg(left.mayBeSetAside() ? QStringLiteral("files changed") : left.problem);
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        // Undamaged, it is finished.
        restore(p, standing);
        QVERIFY(TextFile::finishPendingChanges(p.books()).finished());
    }

    // A new version is put in place only when it is a regular file (a link
    // is not followed to one) holding exactly what the record says; any
    // other stops the action there, for good, and nothing is changed.
    void aNewVersionIsPutInPlaceOnlyWhenItIsTheRecordedFile_data()
    {
        QTest::addColumn<QString>("what");
        for (const char* what : {"other bytes of the same size", "empty", "a pipe", "a link to the very bytes outside",
                                 "a folder"})
            QTest::newRow(what) << QString::fromLatin1(what);
    }
    void aNewVersionIsPutInPlaceOnlyWhenItIsTheRecordedFile()
    {
        QFETCH(QString, what);
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        leaveStanding(p, obstacle);
        clearObstacle(obstacle);
        const QString newVersion = newVersionOf(p, QStringLiteral("AccountData"));
        QVERIFY(!newVersion.isEmpty());
        QCOMPARE(readFile(newVersion), QByteArray("new totals\n"));
        QFile::remove(newVersion);
        const QString outside = p.dir.path() + QStringLiteral("/outside");
        TestEnv::writeFile(outside, "new totals\n");
        const QByteArray native = TextFile::nativePath(newVersion);
        if (what.startsWith(QLatin1String("other")))
            TestEnv::writeFile(newVersion, "new totalz\n");
        else if (what == QLatin1String("empty"))
            TestEnv::writeFile(newVersion, "");
        else if (what == QLatin1String("a pipe"))
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        else if (what.startsWith(QLatin1String("a link")))
            QCOMPARE(::symlink(TextFile::nativePath(outside).constData(), native.constData()), 0);
        else
            QVERIFY(QDir().mkpath(newVersion));

        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.mayBeSetAside());
        QVERIFY2(left.problem.startsWith(p.book(QStringLiteral("  HomeAccountData")) + QStringLiteral(": ")),
                 qPrintable(left.problem));
        QVERIFY(QFileInfo(p.book(QStringLiteral("  HomeAccountData"))).isFile());
        QVERIFY(!QFileInfo(p.book(QStringLiteral("  HomeAccountData"))).isSymLink());
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeAccountData"))), QByteArray("old totals\n"));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n"));
        QCOMPARE(readFile(outside), QByteArray("new totals\n"));
        QVERIFY(QFile::exists(p.record()));
        struct stat st {};
        QCOMPARE(::lstat(native.constData(), &st), 0); // still there, for the user to set aside
    }

    // A file whose print cannot be taken (a pipe, a read that fails part-way)
    // is known by its new name alone: once moved, its step counts as done,
    // and the finishing of an action that stopped after it goes on.
    void aFileWhosePrintCannotBeTakenIsKnownByItsNewName_data()
    {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("a pipe") << true;
        QTest::newRow("a read error part-way") << false;
    }
    void aFileWhosePrintCannotBeTakenIsKnownByItsNewName()
    {
        QFETCH(bool, pipe);
        Place p;
        const QString notes = p.book(QStringLiteral("  HomeNotes"));
        if (pipe) {
            QFile::remove(notes);
            QCOMPARE(::mkfifo(TextFile::nativePath(notes).constData(), 0644), 0);
        } else {
            TestEnv::writeFile(notes, "notes that the disk fails to give whole\n");
            qstrncpy(g_failReadsOf, "/  HomeNotes", sizeof g_failReadsOf);
            g_readsOfIt = 0;
        }
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        makeObstacle(obstacle);
        {
            TextFile::Changes changes(p.books(), false);
            changes.describe(QStringLiteral("renaming the ledger \"Home\" to \"Office\""));
            for (const char* ending : {"AccountData", "TransData", "Notes"})
                changes.rename(p.book(QStringLiteral("  Home") + QLatin1String(ending)),
                               p.book(QStringLiteral("  Office") + QLatin1String(ending)));
            changes.remove(obstacle);
            QVERIFY(changes.replace(p.above() + QStringLiteral("/BookList"), QByteArray("  Office\n")));
            const bool committed = changes.commit();
            g_failReadsOf[0] = 0;
            QVERIFY(!committed);
            QCOMPARE(changes.outcome(), TextFile::Changes::Outcome::Finishing);
        }
        QVERIFY(!QFile::exists(notes));
        QVERIFY(QFileInfo::exists(p.book(QStringLiteral("  OfficeNotes"))));

        clearObstacle(obstacle);
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY2(left.finished(), qPrintable(left.problem));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Office\n"));
        if (!pipe)
            QCOMPARE(readFile(p.book(QStringLiteral("  OfficeNotes"))), QByteArray("notes that the disk fails to give whole\n"));
        QVERIFY(!QFile::exists(p.record()));
    }

    // A rename whose file is gone, and whose new name holds nothing, is not
    // counted as done: the action cannot be finished.
    void aMissingFileIsNotCountedAsMoved()
    {
        Place p;
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        leaveRenameStanding(p, obstacle);
        clearObstacle(obstacle);
        QVERIFY(QFile::remove(p.book(QStringLiteral("  HomeTransData"))));
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.mayBeSetAside());
        QVERIFY2(left.problem.startsWith(p.book(QStringLiteral("  HomeTransData"))), qPrintable(left.problem));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  Home\n"));
        QVERIFY(!QFile::exists(p.book(QStringLiteral("  OfficeTransData"))));
    }

    // A record past any size the program writes is refused unread (this
    // one, sparse, would take a long time and much memory to read).
    void anOversizedRecordIsRefusedUnread()
    {
        Place p;
        TestEnv::writeFile(p.record(), "Coinwheel changes 3\n");
        QVERIFY(QFile::resize(p.record(), qint64(3) << 30));
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.mayBeSetAside() && left.state == TextFile::PendingChanges::Unknown);
        QVERIFY2(left.problem.contains(QLatin1String("larger than any record")), qPrintable(left.problem));
        QCOMPARE(QFileInfo(p.record()).size(), qint64(3) << 30);
    }

    // Setting aside removes nothing: the record and its new versions move
    // into a folder of their own in the data folder, with copies of the
    // ledgers' files it names, which stay where they are and open as they
    // stand; a record of the first form from a data folder since moved
    // elsewhere takes the new version lying here (which the start's sweep
    // leaves, as the record needs it) and touches nothing where it names.
    void settingAsideRemovesNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("a booking standing") << QStringLiteral("booking");
        QTest::newRow("the first form, from a moved folder") << QStringLiteral("first form");
        // What it names is not known: every new version of the program's
        // making goes with it, or the next start's sweep would take them.
        QTest::newRow("a record that cannot be read") << QStringLiteral("unreadable");
    }
    void settingAsideRemovesNothing()
    {
        QFETCH(QString, kind);
        const bool firstForm = kind == QLatin1String("first form");
        Place p;
        const QString oldPlace = p.dir.path() + QStringLiteral("/Old/Books");
        QDir().mkpath(oldPlace);
        TestEnv::writeFile(oldPlace + QStringLiteral("/  HomeAccountData"), "old place\n");
        if (firstForm) {
            const QString temp = QStringLiteral(".  HomeAccountData.coinwheel-save-AbC123");
            TestEnv::writeFile(p.book(temp), "new totals\n");
            TestEnv::writeFile(p.record(), "Coinwheel changes 1\nreplace "
                                   + TextFile::nativePath(oldPlace + QLatin1Char('/') + temp).toHex() + ' '
                                   + TextFile::nativePath(oldPlace + QStringLiteral("/  HomeAccountData")).toHex()
                                   + "\nend\n");
        } else {
            leaveStanding(p, p.book(QStringLiteral("obstacle")));
            clearObstacle(p.book(QStringLiteral("obstacle")));
            if (kind == QLatin1String("booking")) {
                QFile::remove(newVersionOf(p, QStringLiteral("AccountData"))); // it cannot be finished
            } else {
                QByteArray bytes = readFile(p.record());
                bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x10);
                QFile::remove(p.record());
                TestEnv::writeFile(p.record(), bytes);
            }
        }
        const TextFile::PendingChanges left = TextFile::finishPendingChanges(p.books());
        QVERIFY(left.mayBeSetAside());
        QCOMPARE(TextFile::removeLeftovers(p.books(), left), 0);
        QCOMPARE(TextFile::removeLeftovers(p.above(), left), 0);
        const Files before = filesOf(p);
        const QStringList moved = p.newFiles() + entries(p.above()).filter(QStringLiteral(".coinwheel-save-"));
        QVERIFY(!moved.isEmpty());

        const TextFile::SetAside aside =
            TextFile::setAsidePendingChanges(p.books(), QDateTime(QDate(2026, 12, 13), QTime(14, 2)));
        QVERIFY2(aside.done, qPrintable(aside.problem));
        QCOMPARE(aside.folder, p.book(QStringLiteral("Unfinished change 2026-12-13 14.02")));
        QVERIFY(TextFile::finishPendingChanges(p.books()).finished());
        // Every file that was there is there, or in the folder set aside.
        const Files after = filesOf(p);
        Files asideFiles;
        for (const QString& f : entries(aside.folder))
            asideFiles.insert(f, readFile(aside.folder + QLatin1Char('/') + f));
        QCOMPARE(asideFiles.value(QStringLiteral("coinwheel-changes")), before.value(p.record()));
        for (auto i = before.cbegin(); i != before.cend(); ++i) {
            if (after.contains(i.key())) {
                QCOMPARE(after.value(i.key()), i.value());
                continue;
            }
            const QString name = QFileInfo(i.key()).fileName();
            QVERIFY2(i.key() == p.record() || moved.contains(name), qPrintable(i.key()));
            QVERIFY2(asideFiles.values().contains(i.value()), qPrintable(i.key()));
        }
        QVERIFY(p.newFiles().isEmpty());
        QVERIFY(entries(p.above()).filter(QStringLiteral(".coinwheel-save-")).isEmpty());
        // The next start's sweep finds nothing of the user's to remove.
        const TextFile::PendingChanges now = TextFile::finishPendingChanges(p.books());
        QCOMPARE(TextFile::removeLeftovers(p.books(), now) + TextFile::removeLeftovers(p.above(), now), 0);
        QCOMPARE(filesOf(p), after);
        if (kind == QLatin1String("booking")) {
            // The ledger files it names, copied as they stand.
            QCOMPARE(asideFiles.value(QStringLiteral("  HomeTransData")), QByteArray("new rows\n"));
            QCOMPARE(asideFiles.value(QStringLiteral("BookList")), QByteArray("  Home\n"));
        }
        QCOMPARE(readFile(oldPlace + QStringLiteral("/  HomeAccountData")), QByteArray("old place\n"));
        // Every ledger saves again.
        TextFile::Changes changes(p.books(), false);
        QVERIFY(changes.replace(p.book(QStringLiteral("  HomeTransData")), QByteArray("rows\n")));
        QVERIFY(changes.replace(p.book(QStringLiteral("  HomeAccountData")), QByteArray("totals\n")));
        QVERIFY2(changes.commit(), qPrintable(changes.problem()));
    }

    // A file the action replaces may be a link into another folder (BookList
    // kept elsewhere): its new version waits beside the file the link leads
    // to, where the action and its finishing both look for it; the link
    // stays a link.
    void aLinkedFileIsReplacedWhereItLeads_data()
    {
        QTest::addColumn<bool>("finishedLater");
        QTest::newRow("by the action") << false;
        QTest::newRow("by the finishing") << true;
    }
    void aLinkedFileIsReplacedWhereItLeads()
    {
        QFETCH(bool, finishedLater);
        Place p;
        const QString elsewhere = p.dir.path() + QStringLiteral("/elsewhere");
        TestEnv::writeFile(elsewhere + QStringLiteral("/BookList"), "  Home\n");
        const QString bookList = p.above() + QStringLiteral("/BookList");
        QFile::remove(bookList);
        QVERIFY(QFile::link(elsewhere + QStringLiteral("/BookList"), bookList));
        const QString obstacle = p.book(QStringLiteral("obstacle"));
        if (finishedLater)
            makeObstacle(obstacle);
        TextFile::Changes changes(p.books(), false);
        if (finishedLater)
            changes.remove(obstacle);
        QVERIFY(changes.replace(p.book(QStringLiteral("  HomeTransData")), QByteArray("new rows\n")));
        QVERIFY(changes.replace(bookList, QByteArray("  Home\n  Shop\n")));
        QCOMPARE(changes.commit(), !finishedLater);
        if (finishedLater) {
            clearObstacle(obstacle);
            QVERIFY(TextFile::finishPendingChanges(p.books()).finished());
        }
        QVERIFY(QFileInfo(bookList).isSymLink());
        QCOMPARE(readFile(elsewhere + QStringLiteral("/BookList")), QByteArray("  Home\n  Shop\n"));
        QCOMPARE(readFile(p.book(QStringLiteral("  HomeTransData"))), QByteArray("new rows\n"));
        QCOMPARE(entries(elsewhere), QStringList{"BookList"});
    }

    // A rename onto a name that already opens the same file (a file system
    // that ignores letter case: here, two links to one file) is no rename
    // over another file: the action goes through.
    void theSameFileUnderAnotherNameIsNoOtherFile()
    {
        Place p;
        const QString from = p.book(QStringLiteral("  HomeNotes"));
        const QString to = p.book(QStringLiteral("  homeNotes"));
        QCOMPARE(::link(TextFile::nativePath(from).constData(), TextFile::nativePath(to).constData()), 0);
        TextFile::Changes changes(p.books(), false);
        changes.rename(from, to);
        QVERIFY(changes.replace(p.above() + QStringLiteral("/BookList"), QByteArray("  home\n")));
        QVERIFY2(changes.commit(), qPrintable(changes.problem()));
        QCOMPARE(readFile(to), QByteArray("notes\n"));
        QCOMPARE(readFile(p.above() + QStringLiteral("/BookList")), QByteArray("  home\n"));
    }
};

CW_TEST_MAIN(TestFileChanges)
#include "tst_filechanges.moc"
