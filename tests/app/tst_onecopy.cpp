// One running copy per data folder, with the real program: a second copy
// started with another runtime folder (another login, a remote shell) on
// the same data says so and ends without writing anything; a lock left by
// a copy that died does not keep the next one out. The lock holds whatever
// happens to the process number written in it, and copies that reach one
// data folder through links take the one lock.
#include "realprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {
// Every file below `root` with its size, time and bytes.
QStringList snapshot(const QString& root)
{
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo fi(it.next());
        QByteArray bytes;
        QFile f(fi.filePath());
        if (fi.isFile() && f.open(QIODevice::ReadOnly))
            bytes = f.readAll();
        out << fi.filePath() + QLatin1Char(' ') + QString::number(fi.lastModified().toMSecsSinceEpoch()) + QLatin1Char(' ')
                + QString::fromLatin1(bytes.toHex());
    }
    out.sort();
    return out;
}

QString programFolderUnder(const QString& home)
{
    return RealProgram::under(home).data + QStringLiteral("/Application Support/Coinwheel");
}
QString booksUnder(const QString& home)
{
    return programFolderUnder(home) + QStringLiteral("/Books");
}

void writeBookList(const QString& home)
{
    QFile bookList(programFolderUnder(home) + QStringLiteral("/BookList"));
    QVERIFY(bookList.open(QIODevice::WriteOnly));
    bookList.write("  Home\n");
}

// A data folder of one ledger kept without its two-space prefix: the
// program's start-up renames its file, the sign that a copy got past the
// lock and runs.
void makeData(const QString& home)
{
    QDir().mkpath(booksUnder(home));
    writeBookList(home);
    QFile trans(booksUnder(home) + QStringLiteral("/HomeTransData"));
    QVERIFY(trans.open(QIODevice::WriteOnly));
}

bool runsOn(const RealProgram& p, const QString& books)
{
    return QFileInfo::exists(books + QStringLiteral("/  HomeTransData")) || p.process.state() == QProcess::NotRunning;
}

// A second copy refuses to start: it says why and ends.
void refuses(RealProgram& second)
{
    second.start();
    QVERIFY(second.process.waitForStarted());
    QVERIFY(second.process.waitForFinished(15000));
    QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.process.exitCode(), 1);
    QVERIFY(second.process.readAllStandardError().contains("Coinwheel is already running with this data folder."));
}

} // namespace

class TestOneCopy : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_lockFile;

    // A copy of the program on the shared data, with its own runtime folder.
    RealProgram::Folders folders(const char* runtime) const
    {
        return {m_root.filePath(QStringLiteral("home")), m_root.filePath(QStringLiteral("data")),
                m_root.filePath(QStringLiteral("config")), m_root.filePath(QLatin1String(runtime)),
                m_root.filePath(QStringLiteral("tmp"))};
    }
    static void start(RealProgram& p)
    {
        p.start();
        QVERIFY(p.process.waitForStarted());
    }

    QString lockOwner() const
    {
        QFile f(m_lockFile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readLine()).trimmed() : QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariable("CW_EXECUTABLE").isEmpty())
            QSKIP("the program's path is not given");
        // The folders start-up would make exist already, so that whatever
        // changes on disk was written by a copy of the program.
        for (const char* d : {"home", "data/Application Support/Coinwheel/Books", "config", "tmp"})
            QDir().mkpath(m_root.filePath(QLatin1String(d)));
        QFile bookList(m_root.filePath(QStringLiteral("data/Application Support/Coinwheel/BookList")));
        QVERIFY(bookList.open(QIODevice::WriteOnly));
        bookList.write("  Home\n");
        m_lockFile = m_root.filePath(QStringLiteral("data/Application Support/Coinwheel/Books/Coinwheel.lock"));
    }

    void secondCopyOnTheSameDataEndsWithoutWriting()
    {
        RealProgram first(folders("run1"));
        start(first);
        QVERIFY(TestEnv::waitFor([&] { return lockOwner() == QString::number(first.process.processId()); }));
        const QStringList before = snapshot(m_root.filePath(QStringLiteral("data")))
            + snapshot(m_root.filePath(QStringLiteral("config")));

        RealProgram second(folders("run2"));
        start(second);
        QVERIFY(second.process.waitForFinished(15000));
        QCOMPARE(second.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.process.exitCode(), 1);
        QVERIFY(second.process.readAllStandardError().contains("Coinwheel is already running with this data folder."));
        QCOMPARE(snapshot(m_root.filePath(QStringLiteral("data"))) + snapshot(m_root.filePath(QStringLiteral("config"))),
                 before);
        QCOMPARE(first.process.state(), QProcess::Running);

        // The first copy dies without cleaning up; the next one takes over.
        first.process.kill();
        QVERIFY(first.process.waitForFinished());
        QVERIFY(QFileInfo::exists(m_lockFile));
        RealProgram third(folders("run2"));
        start(third);
        QVERIFY(TestEnv::waitFor([&] { return lockOwner() == QString::number(third.process.processId()); }));
        QCOMPARE(third.process.state(), QProcess::Running);
        third.process.kill();
        QVERIFY(third.process.waitForFinished());
    }

    // The disk fails as the running copy writes its process number into
    // the lock, or syncs it: that copy holds the lock all the same, says so
    // on standard error, and a second copy on the same data refuses.
    void lockWithoutItsNumberStillKeepsASecondCopyOut_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("error");
        QTest::newRow("the write of the number fails (ENOSPC)") << "write" << "ENOSPC";
        QTest::newRow("the sync fails (EIO)") << "sync" << "EIO";
    }
    void lockWithoutItsNumberStillKeepsASecondCopyOut()
    {
        QFETCH(QString, op);
        QFETCH(QString, error);
        const QString home = m_root.filePath(op);
        makeData(home);
        RealProgram first(RealProgram::under(home));
        // The lock is the first file the program writes and syncs in its
        // data folder: nothing else is written before the user acts.
        if (!first.failFileOperation(programFolderUnder(home) + QLatin1Char('/'), op, error))
            QSKIP("the fault shim is not built (CW_IOFAULT_SHIM)");
        start(first);
        QVERIFY(TestEnv::waitFor([&] { return runsOn(first, booksUnder(home)); }));
        QCOMPARE(first.process.state(), QProcess::Running);

        RealProgram::Folders other = RealProgram::under(home);
        other.runtime = m_root.filePath(op + QStringLiteral("-run2")); // another login
        RealProgram second(other);
        refuses(second);
        QCOMPARE(first.process.state(), QProcess::Running);
        first.signal(SIGTERM);
        QVERIFY(first.process.waitForFinished(20000));
        QVERIFY2(first.process.readAllStandardError().contains("could not be written into the lock file"),
                 "the running copy does not tell that its lock has no number in it");
    }

    // Two data homes (another XDG_DATA_HOME) whose Books folders are one,
    // through a link: one copy runs, whichever starts first.
    void dataHomesLinkedToOneBooksFolderRunOneCopy_data()
    {
        QTest::addColumn<bool>("firstThroughTheLink");
        QTest::newRow("the second copy reaches it through the link") << false;
        QTest::newRow("the first copy reaches it through the link") << true;
    }
    void dataHomesLinkedToOneBooksFolderRunOneCopy()
    {
        QFETCH(bool, firstThroughTheLink);
        const QString tag = firstThroughTheLink ? QStringLiteral("linked-first") : QStringLiteral("linked-second");
        const QString owner = m_root.filePath(tag + QStringLiteral("-owner"));
        const QString linked = m_root.filePath(tag + QStringLiteral("-linked"));
        makeData(owner);
        QVERIFY(QDir().mkpath(programFolderUnder(linked)));
        QVERIFY(QFile::link(booksUnder(owner), booksUnder(linked)));
        writeBookList(linked);

        RealProgram first(RealProgram::under(firstThroughTheLink ? linked : owner));
        start(first);
        QVERIFY(TestEnv::waitFor([&] { return runsOn(first, booksUnder(owner)); }));
        QCOMPARE(first.process.state(), QProcess::Running);
        RealProgram second(RealProgram::under(firstThroughTheLink ? owner : linked));
        refuses(second);
        QCOMPARE(first.process.state(), QProcess::Running);
    }
};

CW_TEST_MAIN(TestOneCopy)
#include "tst_onecopy.moc"
