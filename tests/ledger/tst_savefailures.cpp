// A save that cannot complete (the disk is full, the folder is read-only)
// leaves the old files exactly as they were, leaves no half-written file
// behind, and tells who is listening which file it was.
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <optional>
#include <csignal>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {
const QString kLedger = QStringLiteral("  Full");

void fillLedger(ListModel& accounts, ListModel& trans, int transactions)
{
    accounts.addRowCells({"999", "Main", "Initial Balance", "1000", "", "", ""});
    accounts.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
    for (int t = 0; t < transactions; ++t)
        trans.addRowCells({"", "Rent", "1/2/2024", QStringLiteral("rent %1").arg(t), "", "-10", "0", "-10", "", "",
                           "false", "Never"});
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList folderEntries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// The file-size limit stands in for a full disk: writes past it fail
// (with SIGXFSZ ignored) as they would on a disk without room.
struct FileSizeLimit {
    rlimit saved{};
    void (*oldHandler)(int) = nullptr;
    explicit FileSizeLimit(rlim_t bytes)
    {
        oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &saved);
        rlimit lim = saved;
        lim.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    }
};

// Writes are refused in a folder of mode 0555. Root passes permission
// checks, so root's file-system identity is lowered for the duration (this
// drops the override capability for file access until it is restored).
struct ReadOnlyFolder {
    QString folder;
    bool asRoot = geteuid() == 0;
    explicit ReadOnlyFolder(const QString& f)
        : folder(f)
    {
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                          | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
        if (asRoot)
            setfsuid(65534);
    }
    ~ReadOnlyFolder()
    {
        if (asRoot)
            setfsuid(0);
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Whether this machine really refuses the write.
    bool refuses() const
    {
        QFile probe(folder + QStringLiteral("/probe"));
        if (!probe.open(QIODevice::WriteOnly))
            return true;
        probe.close();
        probe.remove();
        return false;
    }
};
// A disk that fails the n-th sync of a save with EIO (1: the new file's,
// 2: its folder's); every other sync is real.
int g_syncCalls = 0;
int g_failingSync = 0;
int failNthSync(int fd)
{
    if (++g_syncCalls == g_failingSync) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}
struct FailingSync {
    explicit FailingSync(int nth)
    {
        g_syncCalls = 0;
        g_failingSync = nth;
        TextFile::setSyncFunction(&failNthSync);
    }
    ~FailingSync() { TextFile::setSyncFunction(nullptr); }
};

enum class Fault { FullDisk, FileSync, RecordFolderSync, FolderSync, ReadOnlyFolder };
} // namespace
Q_DECLARE_METATYPE(Fault)

class TestSaveFailures : public QObject {
    Q_OBJECT
    QStringList m_told;

    // A ledger saved whole, then a much bigger version of it that cannot be
    // written; returns the bytes of the first version's two files.
    void saveSmallLedger(const QString& folder, QByteArray& acc, QByteArray& trans)
    {
        ListboxManager::ProgramDataFolder = folder;
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        fillLedger(a, t, 3);
        Balances::Totals totals;
        QVERIFY(Balances::calcAndSave(a, t, false, kLedger, totals));
        acc = readFile(folder + QLatin1Char('/') + kLedger + QStringLiteral("AccountData"));
        trans = readFile(folder + QLatin1Char('/') + kLedger + QStringLiteral("TransData"));
        QVERIFY(!acc.isEmpty() && !trans.isEmpty());
    }

    bool saveBigLedger()
    {
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        fillLedger(a, t, 20000);
        Balances::Totals totals;
        return Balances::calcAndSave(a, t, false, kLedger, totals);
    }

private Q_SLOTS:
    void init()
    {
        m_told.clear();
        TextFile::setFailureHandler([this](const TextFile::Failure& f) { m_told << QFileInfo(f.path).fileName(); });
    }
    void cleanup() { TextFile::setFailureHandler(nullptr); }

    // Whatever stops the save (the disk is full, the new file's or the
    // folder's sync fails, the folder is read-only), the transactions file
    // is named once, the totals are not written over transactions that did
    // not save, and no temporary file is left behind. Both old files stay
    // unless only the folder's sync failed, after both new files were in
    // place; the record of the save then stays for the next start, which
    // leaves nothing behind either.
    void failedSaveKeepsOldFilesAndTells_data()
    {
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("oldTransKept");
        QTest::newRow("full disk") << Fault::FullDisk << true;
        QTest::newRow("the file's sync") << Fault::FileSync << true;
        QTest::newRow("the record folder's sync") << Fault::RecordFolderSync << true;
        QTest::newRow("the folder's sync") << Fault::FolderSync << false;
        QTest::newRow("read-only folder") << Fault::ReadOnlyFolder << true;
    }
    void failedSaveKeepsOldFilesAndTells()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, oldTransKept);
        QTemporaryDir dir;
        QByteArray acc, trans;
        saveSmallLedger(dir.path(), acc, trans);
        const QStringList before = folderEntries(dir.path());
        bool ok = true;
        {
            std::optional<FileSizeLimit> limit;
            std::optional<FailingSync> failing;
            std::optional<ReadOnlyFolder> readOnly;
            switch (fault) {
            case Fault::FullDisk:
                limit.emplace(64 * 1024);
                break;
            case Fault::FileSync:
                failing.emplace(1);
                break;
            case Fault::RecordFolderSync:
                // The two new files', their folder's, the record's, then its
                // folder's: a record the disk did not confirm is no record.
                failing.emplace(5);
                break;
            case Fault::FolderSync:
                // ... then the folder's once the files are in place.
                failing.emplace(6);
                break;
            case Fault::ReadOnlyFolder:
                readOnly.emplace(dir.path());
                if (!readOnly->refuses())
                    QSKIP("this machine lets the folder be written whatever its mode");
                break;
            }
            ok = saveBigLedger();
        }
        QVERIFY(!ok);
        // The transactions are saved first; as they failed, the totals
        // were not written over them either.
        QCOMPARE(m_told, QStringList{kLedger + QStringLiteral("TransData")});
        QCOMPARE(readFile(dir.filePath(kLedger + QStringLiteral("AccountData"))) == acc, oldTransKept);
        QCOMPARE(readFile(dir.filePath(kLedger + QStringLiteral("TransData"))) == trans, oldTransKept);
        QVERIFY(TextFile::finishPendingChanges(dir.path()).finished());
        QCOMPARE(folderEntries(dir.path()), before);
    }
};

CW_TEST_MAIN(TestSaveFailures)
#include "tst_savefailures.moc"
