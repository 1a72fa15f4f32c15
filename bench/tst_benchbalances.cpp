// coinwheel_bench balances: its lines must be exactly what the program
// writes to the accounts file in each mode, and nothing else on stdout.
#include "ledgergen.h"

#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "platform/amounts.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <map>

namespace {
// Tests the coinwheel_bench balances command by running it as its own process on a generated
// ledger and comparing its standard output with the accounts files the program's own code writes.
// writeLedger builds the same ledger in two folders: the tool runs on one, and the reference
// computation runs on the other. accountLines turns a saved accounts file into the lines the tool
// should print. centTotals tallies each account in whole cents straight from the transactions
// file, as a check that does not use the computation. A second, data-driven test expects exit code
// 2 for a malformed command line and 1 for a bad folder or ledger, with stdout empty and stderr
// not.
const QString kLedger = QStringLiteral("  Household");

// exitCode keeps -1 when the process times out or ends abnormally, so such a run can never compare
// equal to 0, 1 or 2.
struct Run {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

Run runBench(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral(COINWHEEL_BENCH_EXE), args);
    Run r;
    // Waits at most 120,000 ms; on timeout the empty Run goes back with exitCode -1.
    if (!p.waitForFinished(120000))
        return r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

// A generated ledger with a few rows of the kinds users' files hold: a mark
// written in capitals, an account name in other letter case, a row on the
// base account and a row on no account.
void writeLedger(const QString& folder)
{
    ListModel accounts(Acc::kColumns);
    ListModel trans(Trans::kColumns);
    LedgerGen::Options o;
    // Both folders must hold identical ledgers for the comparison at the end of the first test, so
    // the count and the seed are fixed.
    o.transactions = 400;
    o.seed = 7;
    LedgerGen::fill(accounts, trans, o);
    // Row 0 is the base account, so this takes the third account; writing it in capitals checks
    // that account names are matched regardless of letter case.
    const QString second = accounts.cell(2, Acc::Name);
    // The "TRUE" in cell 10 is a reconciled mark in capitals, and the trailing space in the total
    // cell is a display space that the file must not keep.
    trans.addRowCells({QString(), second.toUpper(), QStringLiteral("3/4/2020"), QStringLiteral("upper case name"),
                       QString(), QStringLiteral("12.34"), QString(), QStringLiteral("12.34 "), QString(), QString(),
                       QStringLiteral("TRUE"), QString()});
    trans.addRowCells({QString(), accounts.cell(0, Acc::Name), QStringLiteral("3/5/2020"), QStringLiteral("base"),
                       QString(), QStringLiteral("-5"), QString(), QStringLiteral("-5"), QString(), QString(),
                       QStringLiteral("true"), QString()});
    // "Nobody" matches no account: centTotals still tallies it under its own key, but the check
    // loop only looks up the names the tool printed.
    trans.addRowCells({QString(), QStringLiteral("Nobody"), QStringLiteral("3/6/2020"), QStringLiteral("orphan"),
                       QString(), QStringLiteral("7"), QString(), QStringLiteral("7"), QString(), QString(),
                       QStringLiteral("false"), QString()});
    ListboxManager::ProgramDataFolder = folder;
    QVERIFY(ListboxManager::saveListBox(accounts, LedgerFiles::accountFile(kLedger)));
    QVERIFY(ListboxManager::saveListBox(trans, LedgerFiles::transFile(kLedger)));
}

QStringList accountLines(const QString& mode, const QString& folder)
{
    ListboxManager::ProgramDataFolder = folder;
    ListModel accounts(Acc::kColumns);
    ListboxManager::loadListBox(accounts, LedgerFiles::accountFile(kLedger));
    QStringList lines;
    for (int r = 0; r < accounts.rowCount(); ++r)
        lines << mode + QLatin1Char('\t') + accounts.cell(r, Acc::Name) + QLatin1Char('\t')
                + accounts.cell(r, Acc::Total) + QLatin1Char('\t') + accounts.cell(r, Acc::Balance);
    return lines;
}

// Account totals tallied in whole cents from the transactions file, apart
// from the program's computation.
std::map<QString, qint64> centTotals(const QString& folder, bool reconciledOnly)
{
    ListboxManager::ProgramDataFolder = folder;
    ListModel trans(Trans::kColumns);
    ListboxManager::loadListBox(trans, LedgerFiles::transFile(kLedger));
    std::map<QString, qint64> cents;
    for (int r = 0; r < trans.rowCount(); ++r) {
        // Compared without regard to case, so the "TRUE" row counts as reconciled, just as the
        // lowercase ones do.
        if (reconciledOnly && trans.cell(r, Trans::Reconciled).compare(u"true", Qt::CaseInsensitive) != 0)
            continue;
        // Keys are case-folded so the capitalised row adds to the same account; for example "12.34
        // " gives 12.34 × 100 = 1234 cents.
        cents[trans.cell(r, Trans::Account).toCaseFolded()]
            += qRound64(Amounts::leadingNumber(trans.cellView(r, Trans::Total)) * 100.0);
    }
    return cents;
}
} // namespace

class TestBenchBalances : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void printsExactlyTheBalancesTheProgramWrites()
    {
        QTemporaryDir benchDir, refDir;
        writeLedger(benchDir.path());
        writeLedger(refDir.path());

        // The tool is given the name without kLedger's two leading spaces. It saves after each
        // mode, so benchDir's accounts file ends with the Reconcile figures.
        const Run run = runBench({QStringLiteral("balances"), benchDir.path(), QStringLiteral("Household")});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QByteArray());
        QVERIFY(run.out.endsWith('\n'));
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);

        // The program's own Regular computation, on an identical ledger.
        ListboxManager::ProgramDataFolder = refDir.path();
        ListModel accounts(Acc::kColumns), trans(Trans::kColumns);
        ListboxManager::loadListBox(accounts, LedgerFiles::accountFile(kLedger));
        ListboxManager::loadListBox(trans, LedgerFiles::transFile(kLedger));
        Balances::doCheckboxes(trans);
        Balances::Totals totals;
        QVERIFY(Balances::calcAndSave(accounts, trans, false, kLedger, totals));
        const QStringList regular = accountLines(QStringLiteral("Regular"), refDir.path());
        // The last save of the run is the Reconcile one.
        const QStringList reconcile = accountLines(QStringLiteral("Reconcile"), benchDir.path());
        // Regular lines first, then Reconcile lines, one per account in the accounts file's order.
        QCOMPARE(lines, regular + reconcile);
        for (const QString& l : lines)
            QVERIFY2(!l.endsWith(QLatin1Char(' ')), qPrintable(l));

        // And those figures are the right ones, tallied in cents.
        for (const bool rec : {false, true}) {
            const auto cents = centTotals(benchDir.path(), rec);
            qint64 baseCents = 0;
            const QStringList& mode = rec ? reconcile : regular;
            // Starts at 1 to skip the base account; its total is checked below against the sum of
            // all other accounts' expected cents.
            for (int r = 1; r < mode.size(); ++r) {
                const QStringList f = mode[r].split(QLatin1Char('\t'));
                const auto it = cents.find(f[1].toCaseFolded());
                const qint64 expected = it == cents.end() ? 0 : it->second;
                // f[2] is the transaction total column, rounded to cents the same way as the
                // tally.
                QCOMPARE(qRound64(f[2].toDouble() * 100.0), expected);
                baseCents += expected;
            }
            QCOMPARE(qRound64(mode[0].split(QLatin1Char('\t'))[2].toDouble() * 100.0), baseCents);
        }

        // The transactions file holds no display space.
        QFile f(benchDir.filePath(LedgerFiles::transFile(kLedger)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(!f.readAll().contains(" @#@"));
    }

    void refusesBadArgumentsWithNothingOnStdout_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        // Exit code 2 comes from main when the arguments are not exactly "balances", a folder and
        // a name.
        QTest::newRow("no arguments") << QStringList() << 2;
        QTest::newRow("unknown command") << QStringList{QStringLiteral("totals"), QStringLiteral("."), QStringLiteral("x")} << 2;
        QTest::newRow("missing ledger name") << QStringList{QStringLiteral("balances"), QStringLiteral(".")} << 2;
        // Exit code 1 comes from balances() when the folder or the ledger's accounts file is not
        // found.
        QTest::newRow("no such folder")
            << QStringList{QStringLiteral("balances"), QStringLiteral("/nonexistent/folder"), QStringLiteral("x")} << 1;
        QTest::newRow("no such ledger")
            << QStringList{QStringLiteral("balances"), QDir::tempPath(), QStringLiteral("No Such Ledger 1234")} << 1;
    }
    void refusesBadArgumentsWithNothingOnStdout()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        const Run run = runBench(args);
        QCOMPARE(run.exitCode, exitCode);
        QCOMPARE(run.out, QByteArray());
        QVERIFY(!run.err.isEmpty());
    }
};

// No GUI application object is made, matching the tool, which also runs on QCoreApplication.
QTEST_GUILESS_MAIN(TestBenchBalances)
#include "tst_benchbalances.moc"
