// One running copy per data folder, with the real program: a second copy
// started with another runtime folder (another login, a remote shell) on
// the same data says so and ends without writing anything; a lock left by
// a copy that died does not keep the next one out.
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

bool waitFor(const std::function<bool()>& condition, int ms = 15000)
{
    QElapsedTimer t;
    t.start();
    while (!condition()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}
} // namespace

class TestOneCopy : public QObject {
    Q_OBJECT
    QTemporaryDir m_root;
    QString m_lockFile;

    // A copy of the program on the shared data, with its own runtime folder.
    void start(QProcess& p, const QString& runtime)
    {
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_root.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), m_root.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_root.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("TMPDIR"), m_root.filePath(QStringLiteral("tmp")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        p.start(qEnvironmentVariable("CW_EXECUTABLE"), {});
        QVERIFY(p.waitForStarted());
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
        QProcess first;
        start(first, m_root.filePath(QStringLiteral("run1")));
        QVERIFY(waitFor([&] { return lockOwner() == QString::number(first.processId()); }));
        const QStringList before = snapshot(m_root.filePath(QStringLiteral("data")))
            + snapshot(m_root.filePath(QStringLiteral("config")));

        QProcess second;
        start(second, m_root.filePath(QStringLiteral("run2")));
        QVERIFY(second.waitForFinished(15000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 1);
        QVERIFY(second.readAllStandardError().contains("Coinwheel is already running with this data folder."));
        QCOMPARE(snapshot(m_root.filePath(QStringLiteral("data"))) + snapshot(m_root.filePath(QStringLiteral("config"))),
                 before);
        QCOMPARE(first.state(), QProcess::Running);

        // The first copy dies without cleaning up; the next one takes over.
        first.kill();
        QVERIFY(first.waitForFinished());
        QVERIFY(QFileInfo::exists(m_lockFile));
        QProcess third;
        start(third, m_root.filePath(QStringLiteral("run2")));
        QVERIFY(waitFor([&] { return lockOwner() == QString::number(third.processId()); }));
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        QVERIFY(third.waitForFinished());
    }
};

CW_TEST_MAIN(TestOneCopy)
#include "tst_onecopy.moc"
