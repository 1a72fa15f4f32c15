// A repeating transaction falls due on its calendar day in the user's own
// time zone, in zones whose clocks skip midnight on that day (or skip the
// whole day), not a month or a year early. Each row opens a ledger in the
// main window with the clock fixed at a moment of the zone, the way the
// program books due repeats when a ledger is opened.
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/amounts.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "datafiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>

#include <ctime>

namespace {
void writeData(const QString& name, const QByteArray& bytes)
{
    QFile f(dataPath(name));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

void setZone(const QByteArray& zone)
{
    qputenv("TZ", zone);
    tzset();
}
} // namespace

class TestRepeatZones : public QObject {
    Q_OBJECT
    QByteArray m_zone = qgetenv("TZ");
    bool m_hadZone = qEnvironmentVariableIsSet("TZ");

private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        QFile bookList(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder));
        QVERIFY(bookList.open(QIODevice::WriteOnly));
        bookList.write("  Home\n");
    }

    void cleanup()
    {
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
        if (m_hadZone)
            setZone(m_zone);
        else {
            qunsetenv("TZ");
            tzset();
        }
        Clock::setFixed({});
    }

    void aRepeatFallsDueOnItsDayInTheUsersZone_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("date"); // of the transaction
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QDateTime>("now"); // in the zone
        QTest::addColumn<QString>("next");  // the occurrence booked; empty: none yet

        struct Gap {
            const char* zone;
            const char* date;
            const char* rule;
            QDate gap; // the next occurrence's day, which has no midnight there
        };
        const Gap gaps[] = {
            {"UTC", "3/8/2026", "Monthly", QDate(2026, 4, 8)},
            {"America/Havana", "2/8/2026", "Monthly", QDate(2026, 3, 8)},
            {"America/Santiago", "8/6/2026", "Monthly", QDate(2026, 9, 6)},
            {"Asia/Beirut", "3/29/2025", "Annually", QDate(2026, 3, 29)},
            {"Africa/Cairo", "3/24/2026", "Monthly", QDate(2026, 4, 24)},
            {"America/Sao_Paulo", "10/4/2018", "Monthly", QDate(2018, 11, 4)},
        };
        for (const Gap& g : gaps) {
            const QString next = QStringLiteral("%1/%2/%3").arg(g.gap.month()).arg(g.gap.day()).arg(g.gap.year());
            QTest::addRow("%s, the day after the transaction", g.zone)
                << QByteArray(g.zone) << g.date << g.rule
                << QDateTime(Dates::parse(QString::fromLatin1(g.date))->addDays(1), QTime(12, 0)) << QString();
            QTest::addRow("%s, late on the day before", g.zone)
                << QByteArray(g.zone) << g.date << g.rule << QDateTime(g.gap.addDays(-1), QTime(23, 30)) << QString();
            QTest::addRow("%s, on the day", g.zone)
                << QByteArray(g.zone) << g.date << g.rule << QDateTime(g.gap, QTime(12, 0)) << next;
        }
        // Apia left out 30 December 2011 altogether: the 29th was followed
        // by the 31st.
        QTest::newRow("Pacific/Apia, late on the day before the skipped day")
            << QByteArray("Pacific/Apia") << "11/30/2011" << "Monthly" << QDateTime(QDate(2011, 12, 29), QTime(23, 30))
            << QString();
        QTest::newRow("Pacific/Apia, the day after the skipped day")
            << QByteArray("Pacific/Apia") << "11/30/2011" << "Monthly" << QDateTime(QDate(2011, 12, 31), QTime(0, 30))
            << "12/30/2011";
    }
    void aRepeatFallsDueOnItsDayInTheUsersZone()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, date);
        QFETCH(QString, rule);
        QFETCH(QDateTime, now);
        QFETCH(QString, next);
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
            QSKIP("the zone is not installed");
        setZone(zone);
        // The moment is made in the zone itself, as the user's clock reads it.
        const QDateTime local(now.date(), now.time());
        QVERIFY(local.isValid());
        QCOMPARE(local.date(), now.date());
        Clock::setFixed(local);

        writeData(LedgerFiles::accountFile(QStringLiteral("  Home")),
                  "999@#@Bank@#@Initial Balance@#@1000.00@#@-500.00@#@500.00@#@@#@\n"
                  "999@#@Rent@#@Expense@#@0.00@#@-500.00@#@-500.00@#@@#@\n");
        const QByteArray trans = "@#@Rent@#@" + date.toLatin1() + "@#@Flat@#@@#@-500.00@#@0.00@#@-500.00@#@@#@@#@false@#@"
            + rule.toLatin1() + "@#@\n";
        writeData(LedgerFiles::transFile(QStringLiteral("  Home")), trans);

        SummaryWindow* w = SummaryWindow::instance();
        w->LedgerList->setListIndex(0);
        QCOMPARE(w->theLedger, QStringLiteral("  Home"));

        if (next.isEmpty()) {
            QCOMPARE(w->transBox->rowCount(), 1);
            QCOMPARE(w->transBox->cell(0, Trans::Repeat), rule);
            QCOMPARE(readFile(LedgerFiles::transFile(QStringLiteral("  Home"))), trans);
            return;
        }
        QCOMPARE(w->transBox->rowCount(), 2);
        QCOMPARE(w->transBox->cell(1, Trans::Date), next);
        QCOMPARE(w->transBox->cell(0, Trans::Repeat), QStringLiteral("never"));
        QCOMPARE(w->transBox->cell(1, Trans::Repeat), rule);
        // Booked and counted: the files hold the occurrence and its total.
        ListModel stored(Trans::kColumns), accounts(Acc::kColumns);
        QCOMPARE(ListboxManager::loadListBox(stored, LedgerFiles::transFile(QStringLiteral("  Home"))).status, TextFile::ReadResult::Whole);
        QCOMPARE(ListboxManager::loadListBox(accounts, LedgerFiles::accountFile(QStringLiteral("  Home"))).status, TextFile::ReadResult::Whole);
        QCOMPARE(stored.rowCount(), 2);
        QCOMPARE(stored.cell(1, Trans::Date), next);
        QCOMPARE(stored.cell(0, Trans::Repeat), QStringLiteral("never"));
        // Date keys are whole days from 1904, the same in every zone.
        QCOMPARE(stored.cell(1, Trans::DateKey).toLongLong(), QDate(1904, 1, 1).daysTo(*Dates::parse(next)) * 86400);
        QCOMPARE(accounts.cell(1, Acc::Name), QStringLiteral("Rent"));
        QCOMPARE(Amounts::leadingNumber(accounts.cellView(1, Acc::Total)), -1000.0);
    }
};

CW_TEST_MAIN(TestRepeatZones)
#include "tst_repeatzones.moc"
