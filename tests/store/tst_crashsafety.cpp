// A ledger saved over and over by a process that is killed (SIGKILL) at
// random moments always reads back whole: each file holds either its old
// or its new content, never a torn or empty one. A fixed number of kills,
// each after a random number of finished saves and a random moment more,
// so that kills land at every stage of a save however loaded the machine.
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <cstdio>
#include <random>
#include <thread>

namespace {
const QString kAccounts = QStringLiteral("  CrashAccountData");
const QString kTrans = QStringLiteral("  CrashTransData");

// Two versions of a ledger, of different sizes, so that a torn write, a
// short file or an empty one cannot pass for either.
void fill(ListModel& accounts, ListModel& trans, int version)
{
    const int nAcc = version == 0 ? 30 : 25;
    const int nTrans = version == 0 ? 6000 : 4500;
    for (int i = 0; i < nAcc; ++i)
        accounts.addRowCells({QStringLiteral("999"), QStringLiteral("Account %1 v%2").arg(i).arg(version),
                              i % 2 ? QStringLiteral("Revenue") : QStringLiteral("Expense"),
                              QStringLiteral("%1.00").arg(i * 10), QStringLiteral("0.00"), QStringLiteral("0.00"),
                              QString()});
    for (int t = 0; t < nTrans; ++t)
        trans.addRowCells({QString(), QStringLiteral("Account %1 v%2").arg(t % nAcc).arg(version),
                           QStringLiteral("%1/%2/2024").arg(1 + t % 12).arg(1 + t % 28),
                           QStringLiteral("transaction %1 of version %2").arg(t).arg(version), QString(),
                           QStringLiteral("%1.%2").arg(t).arg(t % 100, 2, 10, QLatin1Char('0')), QStringLiteral("0.00"),
                           QStringLiteral("%1.%2").arg(t).arg(t % 100, 2, 10, QLatin1Char('0')), QString(), QString(),
                           t % 2 ? QStringLiteral("true") : QStringLiteral("false"), QStringLiteral("Never")});
}

QByteArray versionBytes(int version, bool accountsFile)
{
    ListModel accounts(7), trans(12);
    fill(accounts, trans, version);
    return ListboxManager::serialize(accountsFile ? accounts : trans);
}

// The child: saves the two versions in turn until it is killed.
int saver(const QString& folder)
{
    ListboxManager::ProgramDataFolder = folder;
    ListModel accounts[2] = {ListModel(7), ListModel(7)};
    ListModel trans[2] = {ListModel(12), ListModel(12)};
    fill(accounts[0], trans[0], 0);
    fill(accounts[1], trans[1], 1);
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    // Each finished save is told, one line each.
    for (int v = 1;; v ^= 1) {
        if (!ListboxManager::saveListBox(accounts[v], kAccounts))
            return 3;
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
        if (!ListboxManager::saveListBox(trans[v], kTrans))
            return 3;
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

class TestCrashSafety : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void killedSavesLeaveOldOrNewNeverTorn()
    {
        const QString folder = TestEnv::dataFolder();
        ListboxManager::ProgramDataFolder = folder;
        const QByteArray acc[2] = {versionBytes(0, true), versionBytes(1, true)};
        const QByteArray tr[2] = {versionBytes(0, false), versionBytes(1, false)};
        {
            ListModel accounts(7), trans(12);
            fill(accounts, trans, 0);
            QVERIFY(ListboxManager::saveListBox(accounts, kAccounts));
            QVERIFY(ListboxManager::saveListBox(trans, kTrans));
        }

        std::mt19937 rng(20240607);
        constexpr int kKills = 120;
        int changed = 0;
        QByteArray lastTrans = tr[0];
        for (int done = 0; done < kKills; ++done) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--saver"), folder});
            QVERIFY(child.waitForStarted(-1));
            // Kill after some finished saves (none to three), somewhere in
            // the middle of the next write, sync or rename.
            const int saves = int(rng() % 4);
            QByteArray told;
            while (told.count('\n') < 1 + saves) {
                QVERIFY2(child.waitForReadyRead(-1), "the saver ended by itself");
                told += child.readAllStandardOutput();
            }
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 20000));
            child.kill();
            QVERIFY(child.waitForFinished(-1));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QByteArray a = readFile(folder + QLatin1Char('/') + kAccounts);
            const QByteArray t = readFile(folder + QLatin1Char('/') + kTrans);
            QVERIFY2(a == acc[0] || a == acc[1], qPrintable(QStringLiteral("torn accounts file after kill %1 (%2 bytes)")
                                                                .arg(done).arg(a.size())));
            QVERIFY2(t == tr[0] || t == tr[1], qPrintable(QStringLiteral("torn transactions file after kill %1 (%2 bytes)")
                                                              .arg(done).arg(t.size())));
            if (t != lastTrans)
                ++changed;
            lastTrans = t;
        }
        qInfo("%d kills; the transactions file changed between kills %d times", kKills, changed);

        // And what is there opens as a whole ledger.
        ListModel trans(12);
        ListboxManager::loadListBox(trans, kTrans);
        QVERIFY(trans.rowCount() == 6000 || trans.rowCount() == 4500);
    }
};

int main(int argc, char** argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--saver") == 0)
        return saver(QString::fromLocal8Bit(argv[2]));
    TestEnv::isolate();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestCrashSafety tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_crashsafety.moc"
