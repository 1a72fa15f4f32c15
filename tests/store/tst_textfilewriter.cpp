// The whole-file writer: it never changes the process's file-creation mask
// (which other threads creating files rely on), and a save that ends with an
// exception leaves no open descriptor, no temporary file and the old file.
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
std::atomic<int> g_umaskCalls{0};

int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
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
};

CW_TEST_MAIN(TestTextFileWriter)
#include "tst_textfilewriter.moc"
