// The whole-file writer: it never changes the process's file-creation mask
// (which other threads creating files rely on), a save that ends with an
// exception leaves no open descriptor, no temporary file and the old file,
// a save never replaces what is not a regular file (run as root, a link to
// the null device would otherwise replace the system's device with a file),
// a save keeps the old file's owner and group, and a file its owner made
// read-only is never replaced.
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <atomic>
#include <cstdio>
#include <grp.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
std::atomic<int> g_umaskCalls{0};

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}
constexpr uid_t kNobody = 65534;

// The child: saves over the file named on its command line, as a user who
// is not root (root may write any file, so the refusal would never be
// seen), and says which file it was told could not be saved.
int saveAsAnotherUser(int, char** argv)
{
    if (::geteuid() == 0
        && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0)) {
        std::perror("could not become another user");
        return 3;
    }
    if (::geteuid() == 0)
        return 4;
    const QString path = QFile::decodeName(argv[2]);
    TextFile::setFailureHandler([](const TextFile::Failure& f) { std::printf("told %s\n", qPrintable(f.path)); });
    const bool saved = TextFile::writeAtomic(path, "new\n");
    std::fflush(stdout);
    return saved ? 1 : 0;
}
} // namespace

// Every umask() call of the program comes here (the writer is linked into
// this executable); it counts them and does what umask() does.
extern "C" mode_t umask(mode_t mask) noexcept
{
    g_umaskCalls.fetch_add(1);
    return mode_t(::syscall(SYS_umask, mask));
}

class TestTextFileWriter : public QObject {
    Q_OBJECT
    QString m_dir;

private Q_SLOTS:
    void initTestCase() { m_dir = TestEnv::dataFolder(); }

    void savesLeaveTheUmaskAlone()
    {
        const mode_t mask = mode_t(::syscall(SYS_umask, 027));
        ::syscall(SYS_umask, mask);
        const int before = g_umaskCalls.load();
        for (int i = 0; i < 5; ++i) {
            const QString path = m_dir + QStringLiteral("/new%1").arg(i);
            QVERIFY(TextFile::writeAtomic(path, "text\n"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0666 & ~mask);
        }
        QCOMPARE(g_umaskCalls.load(), before);
    }

    void exceptionWhileWritingLeavesNothingBehind()
    {
        const QString path = m_dir + QStringLiteral("/kept");
        QVERIFY(TextFile::writeAtomic(path, "old\n"));
        const QStringList filesBefore = QDir(m_dir).entryList(QDir::Files | QDir::Hidden);
        const int fdsBefore = openDescriptors();
        int chunks = 0;
        bool caught = false;
        try {
            TextFile::writeAtomicChunks(path, [&](QByteArray& chunk) -> bool {
                if (++chunks > 2)
                    throw std::runtime_error("no memory for the next rows");
                chunk = QByteArray(10000, 'x');
                return true;
            });
        } catch (const std::runtime_error&) {
            caught = true;
        }
        QVERIFY(caught);
        QCOMPARE(openDescriptors(), fdsBefore);
        QCOMPARE(QDir(m_dir).entryList(QDir::Files | QDir::Hidden), filesBefore);
        QByteArray bytes;
        QVERIFY(TextFile::readAll(path, bytes));
        QCOMPARE(bytes, QByteArray("old\n"));
    }

    // A FIFO, and a link to a device node (made here, never under /dev:
    // the zero device's numbers), as the target of a save: the save fails
    // and says so, and the FIFO or the node is still what it was.
    void oddTargetsAreNeverReplaced_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("link to a device node") << "device link";
    }
    void oddTargetsAreNeverReplaced()
    {
        QFETCH(QString, kind);
        const QString folder = m_dir + QStringLiteral("/odd-") + QString(kind).replace(' ', '-');
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + QStringLiteral("/target");
        const QByteArray native = QFile::encodeName(path);
        const QByteArray node = QFile::encodeName(folder + QStringLiteral("/zero"));
        if (kind == QLatin1String("fifo")) {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        } else {
            if (::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                QSKIP("device nodes cannot be made here (not root)");
            QCOMPARE(::symlink(node.constData(), native.constData()), 0);
        }
        QStringList told;
        TextFile::setFailureHandler([&](const TextFile::Failure& f) { told << f.path; });
        const bool saved = TextFile::writeAtomic(path, "new\n");
        const bool savedPrivate = TextFile::writeAtomicPrivate(path, "new\n");
        TextFile::setFailureHandler(nullptr);
        QVERIFY(!saved);
        QVERIFY(!savedPrivate);
        QCOMPARE(told, (QStringList{path, path}));
        struct stat st {};
        QCOMPARE(::lstat(native.constData(), &st), 0);
        if (kind == QLatin1String("fifo")) {
            QVERIFY(S_ISFIFO(st.st_mode));
        } else {
            QVERIFY(S_ISLNK(st.st_mode));
            QCOMPARE(QFile::symLinkTarget(path), folder + QStringLiteral("/zero"));
            QCOMPARE(::lstat(node.constData(), &st), 0);
            QVERIFY(S_ISCHR(st.st_mode));
            QCOMPARE(st.st_rdev, makedev(1, 5));
        }
        // No temporary file is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).size(),
                 kind == QLatin1String("fifo") ? 1 : 2);
    }

    // Run as root (as CI runs), a save of a file owned by another user
    // gives the new file that owner and group, and the old mode.
    void ownerAndGroupAreKept_data()
    {
        QTest::addColumn<bool>("ownerOnly");
        QTest::newRow("a file") << false;
        QTest::newRow("a private file") << true;
    }
    void ownerAndGroupAreKept()
    {
        QFETCH(bool, ownerOnly);
        if (::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        const QString path = m_dir + (ownerOnly ? QStringLiteral("/owned-private") : QStringLiteral("/owned"));
        const QByteArray native = QFile::encodeName(path);
        QVERIFY(TextFile::writeAtomic(path, "old\n"));
        QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
        QCOMPARE(::chmod(native.constData(), ownerOnly ? 0600 : 0640), 0);
        QVERIFY(ownerOnly ? TextFile::writeAtomicPrivate(path, "new\n") : TextFile::writeAtomic(path, "new\n"));
        struct stat st {};
        QCOMPARE(::stat(native.constData(), &st), 0);
        QCOMPARE(st.st_uid, uid_t(65534));
        QCOMPARE(st.st_gid, gid_t(65534));
        QCOMPARE(st.st_mode & 07777, mode_t(ownerOnly ? 0600 : 0640));
        QByteArray bytes;
        QVERIFY(TextFile::readAll(path, bytes));
        QCOMPARE(bytes, QByteArray("new\n"));
    }

    // A file its owner made read-only (0444), in a folder the owner may
    // write: the save fails, names the file and leaves its bytes and mode
    // as they were, with no temporary file beside it. Run by an
    // unprivileged user in a child process.
    void aReadOnlyFileIsNeverReplaced()
    {
        QByteArray pattern("/tmp/cw-readonly-XXXXXX");
        QVERIFY(::mkdtemp(pattern.data()));
        const QString top = QFile::decodeName(pattern);
        const auto removeTop = qScopeGuard([&] { QDir(top).removeRecursively(); });
        QCOMPARE(::chmod(pattern.constData(), 0755), 0);
        const QString folder = top + QStringLiteral("/mine");
        QVERIFY(QDir().mkdir(folder));
        const QString path = folder + QStringLiteral("/ledger");
        QVERIFY(TextFile::writeAtomic(path, "old\n"));
        const QByteArray native = QFile::encodeName(path);
        QCOMPARE(::chmod(native.constData(), 0444), 0);
        if (::geteuid() == 0) {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), kNobody, kNobody), 0);
            QCOMPARE(::chown(native.constData(), kNobody, kNobody), 0);
        }

        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-as-another"), path});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitCode() == 0, child.readAllStandardError().constData());
        QCOMPARE(child.readAllStandardOutput(), QByteArray("told " + native + "\n"));
        QByteArray bytes;
        QVERIFY(TextFile::readAll(path, bytes));
        QCOMPARE(bytes, QByteArray("old\n"));
        struct stat st {};
        QCOMPARE(::stat(native.constData(), &st), 0);
        QCOMPARE(st.st_mode & 07777, mode_t(0444));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{"ledger"});
    }
};

CW_TEST_MAIN_WITH_CHILD(TestTextFileWriter, "--save-as-another", 3, saveAsAnotherUser)
#include "tst_textfilewriter.moc"
