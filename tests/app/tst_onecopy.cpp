// One running copy per data folder, with the real program: a second copy
// started with another runtime folder (another login, a remote shell) on
// the same data says so and ends without writing anything; a lock left by
// a copy that died does not keep the next one out.
#include "realprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
        m_lockFile = m_root.filePath(QStringLiteral("data/Application Support/Coinwheel/Coinwheel.lock"));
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
};

CW_TEST_MAIN(TestOneCopy)
#include "tst_onecopy.moc"
