// The generated ledgers the benchmarks run on are ones a user could make:
// every account and every transaction passes the checks of the editor that
// makes it, and the cells the editors fill by choice hold one of the
// choices.
#include "ledgergen.h"

#include "ledger/accountedit.h"
#include "ledger/booking.h"
#include "ledger/cells.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "platform/textcase.h"

#include <QTest>

class TestLedgerGen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyRowPassesItsEditorsChecks_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("accountCount");
        for (const quint32 seed : {1u, 5u, 7u, 9u}) {
            for (const int n : {2, 30, 100})
                QTest::addRow("seed %u, %d accounts", seed, n) << seed << n;
        }
    }
    void everyRowPassesItsEditorsChecks()
    {
        QFETCH(quint32, seed);
        QFETCH(int, accountCount);
        LedgerGen::Options o;
        o.transactions = 2000;
        o.accounts = accountCount;
        o.seed = seed;
        ListModel accounts(Acc::kColumns), trans(Trans::kColumns);
        LedgerGen::fill(accounts, trans, o);
        QCOMPARE(accounts.rowCount(), accountCount);

        for (int r = 0; r < accounts.rowCount(); ++r) {
            const QString name = accounts.cell(r, Acc::Name);
            // Another account's name in any letter case is refused.
            const QString nameProblem = AccountEdit::nameProblem(accounts, name, r);
            QVERIFY2(nameProblem.isEmpty(), qPrintable(name + QStringLiteral(": ") + nameProblem));
            QVERIFY(AccountEdit::notesProblem(accounts.cell(r, Acc::Notes)).isEmpty());
            QVERIFY(AccountEdit::amountProblem(accounts.cell(r, Acc::Opening)).isEmpty());
            const QString type = accounts.cell(r, Acc::Type);
            QVERIFY2(r == 0 ? type == QLatin1String("Initial Balance")
                            : type == QLatin1String("Revenue") || type == QLatin1String("Expense"),
                     qPrintable(type));
        }
        for (int r = 0; r < trans.rowCount(); ++r) {
            const QString account = trans.cell(r, Trans::Account);
            QVERIFY2(AccountEdit::otherAccountNamed(accounts, account) >= 0, qPrintable(account));
            QVERIFY(Dates::parse(trans.cellView(r, Trans::Date)).has_value());
            const QString problem = Booking::problem(
                trans.cellView(r, Trans::Amount), trans.cellView(r, Trans::Adjustment),
                {{QStringLiteral("The description"), trans.cellView(r, Trans::Description)},
                 {QStringLiteral("The invoice number"), trans.cellView(r, Trans::Invoice)},
                 {QStringLiteral("The memo"), trans.cellView(r, Trans::Memo)}});
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // What the repeat choice, the checkbox and the repeats leave.
            QVERIFY(QStringList({"Never", "Monthly", "Annually", "never"}).contains(trans.cell(r, Trans::Repeat)));
            QVERIFY(QStringList({"true", "false", ""}).contains(trans.cell(r, Trans::Reconciled)));
        }
    }
};

QTEST_GUILESS_MAIN(TestLedgerGen)
#include "tst_ledgergen.moc"
