// A printout to a PDF file on a disk that fills up part-way: the user is
// told which file could not be written, and no partial file claims to be
// the printout (an older file of that name stays as it was). Every
// printout goes through the same page surface; the accounts report, the
// list printer and the chart are tried. A printed file is put in place as
// every save is: through a link, never over a pipe or a device, keeping
// the old file's mode and owner.
#include "charts/chartingpicture.h"
#include "ledger/cells.h"
#include "ledgerfixture.h"
#include "mainwindow/summarywindow.h"
#include "reports/listboxprinter.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {
// The failing disk: writes to files whose path holds `g_failName` stop
// with ENOSPC once `g_failAfter` bytes have gone to them.
char g_failName[256] = "";
// With no failing name set this limit is never reached; mendDisk puts it back so a later
// failWritesTo starts from a disk with no limit.
std::atomic<long long> g_failAfter{LLONG_MAX};
// Bytes that have reached any matching file since the last failWritesTo, counted across all of
// them together, not per descriptor.
std::atomic<long long> g_written{0};

// Finds the path behind the descriptor through its /proc/self/fd link and matches the name
// anywhere in it, so any file whose path contains the name is limited. A descriptor whose link
// cannot be read is never failed.
bool failingFile(int fd)
{
    if (!g_failName[0])
        return false;
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    // readlink does not end the text with a zero, so one byte is kept free for the terminator set
    // just below.
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strstr(target, g_failName) != nullptr;
}

// The count is reset before the limit is set, so `after` counts from this call; names longer than
// the buffer are cut to fit.
void failWritesTo(const char* name, long long after)
{
    g_written = 0;
    g_failAfter = after;
    std::snprintf(g_failName, sizeof g_failName, "%s", name);
}
// Once the name is cleared failingFile returns false at once; g_written is left as it is and reset
// by the next failWritesTo.
void mendDisk()
{
    g_failName[0] = '\0';
    g_failAfter = LLONG_MAX;
}

// A file that cannot be opened reads as empty, so a missing file and an empty one look the same
// here.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Every write() of the program (Qt's file writes included) comes here.
extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
    // Zero-length writes and other files pass straight through. With a limit of 5000, 4000 already
    // written and a 3000-byte write, room is 1000: the write is cut to 1000 and returns 1000, and
    // the next write finds no room and fails with ENOSPC.
    if (count > 0 && failingFile(fd)) {
        const long long room = g_failAfter - g_written;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (count > size_t(room))
            count = size_t(room);
        // The system call is made directly, since calling write here would reach this function
        // again.
        const ssize_t n = ::syscall(SYS_write, fd, buf, count);
        if (n > 0)
            g_written += n;
        return n;
    }
    return ::syscall(SYS_write, fd, buf, count);
}

class TestPrintFailure : public QObject {
    Q_OBJECT
    QString m_out;

    // Any name other than the first two prints the chart. The list printer's page setup is
    // answered with true, leaving the layout as it was.
    void print(const QString& which)
    {
        SummaryWindow* m = SummaryWindow::instance();
        if (which == QLatin1String("accounts report")) {
            m->printRequest = QStringLiteral("all");
            m->printAll();
        } else if (which == QLatin1String("list printer")) {
            TestSeam::seam().pageSetupAnswer = [](QPageLayout&) { return true; };
            ListboxPrinter().print(m->transBox, true);
        } else {
            chartingPicture chart(553, 432, 32);
            chart.chartType = 1;
            chart.addColoredValue(40, QString(), QColor(126, 164, 29), QStringLiteral("a"));
            chart.addColoredValue(25, QString(), QColor(255, 196, 15), QStringLiteral("b"));
            chart.printChart();
        }
    }

private Q_SLOTS:
    // Four hundred transactions make the printout long enough to pass the size check below; the
    // day 1 + i % 28 keeps every date a real January day.
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        m_out = TestEnv::home() + QStringLiteral("/printouts");
        QVERIFY(QDir().mkpath(m_out));
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"", "Bank", "Initial Balance", "100.00", "", "", ""});
        a.addRowCells({"", "Food", "Expense", "0.00", "", "", ""});
        for (int i = 0; i < 400; ++i)
            addTransaction(t, "Food", QStringLiteral("1/%1/2024").arg(1 + i % 28), QStringLiteral("Groceries %1").arg(i),
                           QString::number(i), QStringLiteral("-%1.25").arg(i));
        SummaryWindow* m = mainWindowWithoutLedgers();
        loadLedger(m, QStringLiteral("  Print"), a, t);
        QCOMPARE(m->transBox->rowCount(), 400);
    }
    // The disk is mended after every row, so a row that stops early on a failed check leaves no
    // limit on the next row's writes.
    void cleanup()
    {
        mendDisk();
        TestSeam::seam().printToPdf.clear();
        TestSeam::seam().messages.clear();
    }

    // Three printouts, each onto a new file and over an older one: six rows.
    void diskFullPartWayIsToldAndLeavesNoPartialFile_data()
    {
        QTest::addColumn<QString>("printout");
        QTest::addColumn<bool>("olderFile");
        for (const char* p : {"accounts report", "list printer", "chart"}) {
            QTest::addRow("%s, new file", p) << QString::fromLatin1(p) << false;
            QTest::addRow("%s, over an older file", p) << QString::fromLatin1(p) << true;
        }
    }
    void diskFullPartWayIsToldAndLeavesNoPartialFile()
    {
        QFETCH(QString, printout);
        QFETCH(bool, olderFile);
        auto& seam = TestSeam::seam();

        // On a sound disk: the whole printout, and no message.
        const QString whole = m_out + QStringLiteral("/whole.pdf");
        seam.printToPdf = whole;
        // whole.pdf does not contain the failing name, so this print measures the full size on a
        // sound disk.
        print(printout);
        const qint64 size = QFileInfo(whole).size();
        QVERIFY2(size > 2000, qPrintable(QString::number(size)));
        QVERIFY(readFile(whole).trimmed().endsWith("%%EOF"));
        QCOMPARE(seam.messages, QStringList());

        // The disk fills up half-way through the same printout.
        const QString target = m_out + QStringLiteral("/printout.pdf");
        QFile::remove(target);
        if (olderFile) {
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("an older printout");
        }
        // Taken before the failing print, so any file left beside the target shows up in the
        // comparison at the end.
        const QStringList before = QDir(m_out).entryList(QDir::Files | QDir::Hidden);
        // The limit falls half-way through the printout: with a whole size of 10000, the first
        // 5000 bytes are written and the rest fail.
        failWritesTo("printout.pdf", size / 2);
        seam.printToPdf = target;
        print(printout);
        mendDisk();
        QCOMPARE(seam.messages.size(), 1);
        // The message must name the file, in quotes.
        QVERIFY2(seam.messages.first().contains(QLatin1String("\"printout.pdf\"")), qPrintable(seam.messages.first()));
        if (olderFile)
            QCOMPARE(readFile(target), QByteArray("an older printout"));
        else
            QVERIFY(!QFile::exists(target));
        QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden), before);
    }
    void printedFileIsPutInPlaceAsEverySaveIs_data()
    {
        QTest::addColumn<QString>("kind");
        for (const char* k : {"new file", "link to a file", "file of another owner", "pipe", "link to a device node",
                              "missing folder"})
            QTest::newRow(k) << QString::fromLatin1(k);
    }
    void printedFileIsPutInPlaceAsEverySaveIs()
    {
        QFETCH(QString, kind);
        auto& seam = TestSeam::seam();
        // Each kind gets its own folder, with spaces turned to dashes, so the listing checks see
        // only that row's files.
        const QString folder = m_out + QStringLiteral("/kinds/") + QString(kind).replace(' ', '-');
        QVERIFY(QDir().mkpath(folder));
        // For a missing folder the "gone" folder is never made, so the target's parent does not
        // exist.
        const QString target = folder + (kind == QLatin1String("missing folder") ? QStringLiteral("/gone/out.pdf")
                                                                                : QStringLiteral("/out.pdf"));
        const QByteArray native = QFile::encodeName(target);
        const QString elsewhere = m_out + QStringLiteral("/kinds/elsewhere.pdf");
        const QString node = folder + QStringLiteral("/null");
        if (kind == QLatin1String("link to a file")) {
            QFile older(elsewhere);
            QVERIFY(older.open(QIODevice::WriteOnly) && older.write("an older printout") > 0);
            older.close();
            QVERIFY(QFile::link(elsewhere, target));
        } else if (kind == QLatin1String("file of another owner")) {
            if (::geteuid() != 0)
                QSKIP("only root may give a file to another user");
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly) && f.write("an older printout") > 0);
            f.close();
            // Another owner and a narrower mode, to check both are kept by the new file.
            QCOMPARE(::chown(native.constData(), 65534, 65534), 0);
            QCOMPARE(::chmod(native.constData(), 0640), 0);
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(::mkfifo(native.constData(), 0644), 0);
        } else if (kind == QLatin1String("link to a device node")) {
            if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
                QSKIP("device nodes cannot be made here (not root)");
            QVERIFY(QFile::link(node, target));
        }
        const QStringList before = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);

        seam.printToPdf = target;
        print(QStringLiteral("chart"));

        struct stat st {};
        // Each of these three kinds must end in one message and a folder exactly as it was before.
        if (kind == QLatin1String("pipe") || kind == QLatin1String("link to a device node")
            || kind == QLatin1String("missing folder")) {
            QCOMPARE(seam.messages.size(), 1);
            QCOMPARE(seam.messages.first(), QStringLiteral("The printout could not be written to the file \"out.pdf\". "
                                                           "No file was made or changed."));
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     before);
            if (kind == QLatin1String("pipe")) {
                // lstat, so the FIFO itself is checked and not followed.
                QCOMPARE(::lstat(native.constData(), &st), 0);
                QVERIFY(S_ISFIFO(st.st_mode));
            } else if (kind == QLatin1String("link to a device node")) {
                QCOMPARE(QFile::symLinkTarget(target), node);
                // The link still points at the node and the node is still a character device.
                QCOMPARE(::lstat(QFile::encodeName(node).constData(), &st), 0);
                QVERIFY(S_ISCHR(st.st_mode));
            } else {
                QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/gone")));
            }
            return;
        }
        QCOMPARE(seam.messages, QStringList());
        QVERIFY(readFile(target).startsWith("%PDF-"));
        // stat follows a link, so for the linked kind this is the mode of the file it points at.
        QCOMPARE(::stat(native.constData(), &st), 0);
        if (kind == QLatin1String("new file")) {
            // The umask can only be read by setting it, so it is set to zero and put straight
            // back; with a mask of 022 a new file must have mode 0644.
            const mode_t mask = ::umask(0);
            ::umask(mask);
            QCOMPARE(st.st_mode & 07777, mode_t(0666 & ~mask));
        } else if (kind == QLatin1String("link to a file")) {
            QCOMPARE(QFile::symLinkTarget(target), elsewhere);
            QVERIFY(readFile(elsewhere).startsWith("%PDF-"));
        } else {
            // The file put in place keeps the older file's owner, group and mode.
            QCOMPARE(st.st_uid, uid_t(65534));
            QCOMPARE(st.st_gid, gid_t(65534));
            QCOMPARE(st.st_mode & 07777, mode_t(0640));
        }
        // Nothing is left beside it.
        QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("out.pdf")});
    }
};

CW_TEST_MAIN(TestPrintFailure)
#include "tst_printfailure.moc"
