// Locks that nobody holds never keep the user out, with the real program:
// the data folder's lock and the runtime lock of the
// single-copy hand-over, found empty (a power cut), holding garbage,
// unreadable, a folder, a dangling link or the number of a process that is
// gone or is not a copy of the program, are taken over and the program
// starts. Only a lock that a running copy holds refuses.
#include "realprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
QByteArray bytesOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// The number of a process that has ended.
qint64 deadProcess()
{
    QProcess p;
    p.start(QStringLiteral("/bin/true"), {});
    p.waitForFinished();
    return p.processId() > 0 ? p.processId() : 999999;
}

enum class Lock { Data, Runtime };
} // namespace

Q_DECLARE_METATYPE(Lock)

class TestStaleLocks : public QObject {
    Q_OBJECT
    QString m_root;
    QTemporaryDir m_dir;

    RealProgram::Folders folders() const { return RealProgram::under(m_root); }
    QString dataLock() const
    {
        return folders().data + QStringLiteral("/Application Support/Coinwheel/Books/Coinwheel.lock");
    }
    QString runtimeLock() const
    {
        return folders().runtime + QStringLiteral("/Coinwheel-") + QString::number(::getuid()) + QStringLiteral(".socket.lock");
    }
    QString lockPath(Lock which) const { return which == Lock::Data ? dataLock() : runtimeLock(); }

    // Puts `kind` where the lock goes.
    void place(const QString& path, const QString& kind)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        auto write = [&](const QByteArray& bytes) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        };
        if (kind == QLatin1String("empty"))
            write(QByteArray());
        else if (kind == QLatin1String("garbage"))
            write(QByteArray("\x01\xff not a number\n\n", 17));
        else if (kind == QLatin1String("unreadable")) {
            write("\xfe\xfe\xfe");
            QVERIFY(QFile::setPermissions(path, {}));
        } else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("dangling link"))
            QVERIFY(QFile::link(m_root + QStringLiteral("/nowhere/lock"), path));
        else if (kind == QLatin1String("dead owner"))
            write(QByteArray::number(deadProcess()) + "\nCoinwheel\n");
        else if (kind == QLatin1String("living process, not holding it"))
            write(QByteArray::number(QCoreApplication::applicationPid()) + "\nCoinwheel\n");
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariable("CW_EXECUTABLE").isEmpty())
            QSKIP("the program's path is not given");
    }

    void init()
    {
        static int n = 0;
        m_root = m_dir.filePath(QString::number(++n));
        QDir().mkpath(folders().data + QStringLiteral("/Application Support/Coinwheel/Books"));
        QFile bookList(folders().data + QStringLiteral("/Application Support/Coinwheel/BookList"));
        QVERIFY(bookList.open(QIODevice::WriteOnly));
        bookList.write("  Home\n");
    }

    void staleLocksAreTakenOver_data()
    {
        QTest::addColumn<Lock>("which");
        QTest::addColumn<QString>("kind");
        for (Lock which : {Lock::Data, Lock::Runtime}) {
            const char* prefix = which == Lock::Data ? "data folder: " : "runtime: ";
            for (const char* kind :
                 {"empty", "garbage", "unreadable", "folder", "dangling link", "dead owner", "living process, not holding it"})
                QTest::newRow(qPrintable(QLatin1String(prefix) + QLatin1String(kind))) << which << QString::fromLatin1(kind);
        }
    }
    void staleLocksAreTakenOver()
    {
        QFETCH(Lock, which);
        QFETCH(QString, kind);
        place(lockPath(which), kind);
        RealProgram program(folders());
        // Root opens a file whatever its permissions: the open fails as it
        // does for anyone else, so that the unreadable lock is tested as
        // such, also where the tests run as root.
        if (kind == QLatin1String("unreadable") && !program.failFileOperation(lockPath(which), "open", "EACCES"))
            QSKIP("the fault shim is not built (CW_IOFAULT_SHIM)");
        program.start();
        QVERIFY(program.process.waitForStarted());
        const QByteArray pid = QByteArray::number(program.process.processId());
        // Started: it holds both locks, each naming it.
        QVERIFY2(TestEnv::waitFor([&] {
                     return bytesOf(dataLock()).split('\n').value(0) == pid
                         && bytesOf(runtimeLock()).split('\n').value(0) == pid
                         || program.process.state() == QProcess::NotRunning;
                 }),
                 program.process.readAllStandardError().constData());
        QCOMPARE(program.process.state(), QProcess::Running);
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(20000));
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(dataLock())); // a clean end leaves no lock behind
    }

    // A lock held by a running copy (here: held by this test as another
    // copy would hold it) refuses, says why, and changes nothing.
    void aHeldDataLockRefusesWithAMessage()
    {
        place(dataLock(), QStringLiteral("living process, not holding it"));
        const int fd = ::open(QFile::encodeName(dataLock()).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        const QByteArray before = bytesOf(dataLock());
        RealProgram program(folders());
        program.start();
        QVERIFY(program.process.waitForFinished(20000));
        ::close(fd);
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 1);
        QVERIFY(program.process.readAllStandardError().contains("Coinwheel is already running with this data folder."));
        QCOMPARE(bytesOf(dataLock()), before);
    }

    // A runtime lock held by a copy that does not answer (stuck, or on its
    // way out): the program starts on its own, without the hand-over.
    void aHeldRuntimeLockWithNobodyAnsweringStillStarts()
    {
        place(runtimeLock(), QStringLiteral("living process, not holding it"));
        const int fd = ::open(QFile::encodeName(runtimeLock()).constData(), O_RDWR | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        RealProgram program(folders());
        program.start();
        QVERIFY(program.process.waitForStarted());
        const QByteArray pid = QByteArray::number(program.process.processId());
        const bool started = TestEnv::waitFor([&] {
            return bytesOf(dataLock()).split('\n').value(0) == pid || program.process.state() == QProcess::NotRunning;
        });
        ::close(fd);
        QVERIFY(started);
        QCOMPARE(program.process.state(), QProcess::Running);
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(20000));
        QCOMPARE(program.process.exitCode(), 0);
    }
};

CW_TEST_MAIN(TestStaleLocks)
#include "tst_stalelocks.moc"
