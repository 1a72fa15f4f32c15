// A printout to a PDF file on a disk that fills up part-way: the user is
// told which file could not be written, and no partial file claims to be
// the printout (an older file of that name stays as it was). Every
// printout goes through the same page surface; the accounts report, the
// list printer and the chart are tried.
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
#include <sys/syscall.h>
#include <unistd.h>

namespace {
// The failing disk: writes to files whose path holds `g_failName` stop
// with ENOSPC once `g_failAfter` bytes have gone to them.
char g_failName[256] = "";
std::atomic<long long> g_failAfter{LLONG_MAX};
std::atomic<long long> g_written{0};

bool failingFile(int fd)
{
    if (!g_failName[0])
        return false;
    char link[64], target[PATH_MAX];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = ::readlink(link, target, sizeof target - 1);
    if (n <= 0)
        return false;
    target[n] = '\0';
    return std::strstr(target, g_failName) != nullptr;
}

void failWritesTo(const char* name, long long after)
{
    g_written = 0;
    g_failAfter = after;
    std::snprintf(g_failName, sizeof g_failName, "%s", name);
}
void mendDisk()
{
    g_failName[0] = '\0';
    g_failAfter = LLONG_MAX;
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// Every write() of the program (Qt's file writes included) comes here.
extern "C" ssize_t write(int fd, const void* buf, size_t count)
{
    if (count > 0 && failingFile(fd)) {
        const long long room = g_failAfter - g_written;
        if (room <= 0) {
            errno = ENOSPC;
            return -1;
        }
        if (count > size_t(room))
            count = size_t(room);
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
    void cleanup()
    {
        mendDisk();
        TestSeam::seam().printToPdf.clear();
        TestSeam::seam().messages.clear();
    }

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
        const QStringList before = QDir(m_out).entryList(QDir::Files | QDir::Hidden);
        failWritesTo("printout.pdf", size / 2);
        seam.printToPdf = target;
        print(printout);
        mendDisk();
        QCOMPARE(seam.messages.size(), 1);
        QVERIFY2(seam.messages.first().contains(QLatin1String("\"printout.pdf\"")), qPrintable(seam.messages.first()));
        if (olderFile)
            QCOMPARE(readFile(target), QByteArray("an older printout"));
        else
            QVERIFY(!QFile::exists(target));
        QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden), before);
    }
};

CW_TEST_MAIN(TestPrintFailure)
#include "tst_printfailure.moc"
