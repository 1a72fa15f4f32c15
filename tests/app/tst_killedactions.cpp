// An action that changes several files, killed at each of its renames and
// removals in turn: the next start of the real program finds the files as
// they were before the action or as they are after it, never between, and
// no temporary file of the program's is left. And two faults in a row, as a
// failing disk gives them: killed so, then the next start failing at one
// file operation of its finishing (each in turn), then a normal start.
//
// A child process (this test's binary) opens a ledger on the real windows
// and runs one action; the failing disk (tests/faultshim/iofaultshim.cpp)
// kills it at the Nth rename or unlink under the data folder. A clean run
// first gives the files before and after the action and which renames and
// unlinks belong to it.
#include "app/app.h"
#include "app/splashwindow.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/textimport.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/gui/desktopevents.h"
#include "fileopens.h"
#include "realprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTemporaryDir>

#include <csignal>
#include <dlfcn.h>

namespace {

using TestEnv::dataRoot;
using TestEnv::writeFile;


using Files = QMap<QString, QByteArray>;

// Every file below the data root but the lock, by its path there.
Files filesOf(const QString& home)
{
    Files out;
    const QString root = dataRoot(home);
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        if (rel.endsWith(QLatin1String("Coinwheel.lock")) || rel.endsWith(QLatin1String("WindowData")))
            continue;
        QFile f(path);
        out.insert(rel, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
    }
    return out;
}

QByteArray serialize(const Files& files)
{
    QByteArray out;
    for (auto i = files.cbegin(); i != files.cend(); ++i)
        out += i.key().toUtf8().toHex() + ' ' + i.value().toHex() + '\n';
    return out;
}

Files parse(const QByteArray& text)
{
    Files out;
    for (const QByteArray& line : text.split('\n')) {
        const int sp = line.indexOf(' ');
        if (sp > 0)
            out.insert(QString::fromUtf8(QByteArray::fromHex(line.left(sp))), QByteArray::fromHex(line.mid(sp + 1)));
    }
    return out;
}


// Two ledgers, one with 150 rent payments and the salary.
void makeFixture(const QString& home)
{
    const QString books = dataRoot(home) + QStringLiteral("/Books/");
    writeFile(dataRoot(home) + QStringLiteral("/BookList"), "  Home\n  Shop\n");
    writeFile(books + QStringLiteral("  HomeAccountData"),
              "999@#@Bank@#@Initial Balance@#@1000@#@@#@@#@@#@\n"
              "999@#@Rent@#@Expense@#@0@#@@#@@#@@#@\n"
              "999@#@Salary@#@Revenue@#@0@#@@#@@#@@#@\n");
    QByteArray trans;
    for (int i = 0; i < 150; ++i)
        trans += QStringLiteral("@#@Rent@#@%1/1/%2@#@Rent@#@%3@#@-500.00@#@0@#@-500.00@#@@#@@#@false@#@Never@#@\n")
                     .arg(i % 12 + 1)
                     .arg(2012 + i / 12)
                     .arg(i)
                     .toUtf8();
    trans += "@#@Salary@#@1/25/2024@#@Pay@#@@#@2000.00@#@0@#@2000.00@#@@#@@#@false@#@Never@#@\n";
    writeFile(books + QStringLiteral("  HomeTransData"), trans);
    writeFile(books + QStringLiteral("  HomeNotes"), "Call the landlord");
    writeFile(books + QStringLiteral("  ShopAccountData"), "999@#@Till@#@Initial Balance@#@50@#@@#@@#@@#@\n");
    writeFile(books + QStringLiteral("  ShopTransData"), "");
}

// --- the child: open Home, then the action ---------------------------------

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

int rowNamed(ListView* list, int column, const QString& name)
{
    for (int r = 0; r < list->rowCount(); ++r)
        if (list->cell(r, column) == name)
            return r;
    return -1;
}

void clickRow(ListView* list, int row)
{
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->list()->index(row, 0)).center());
}

void renameLedgerRow(SummaryWindow* w, const QString& from, const QString& to)
{
    w->LedgerList->edit(w->LedgerList->list()->index(rowNamed(w->LedgerList, 0, from), 0));
    if (auto* editor = w->LedgerList->findChild<QLineEdit*>()) {
        editor->selectAll();
        QTest::keyClicks(editor, to);
        QTest::keyClick(editor, Qt::Key_Return);
        settle();
    }
}

void runAction(SummaryWindow* w, const QString& action)
{
    if (action == QLatin1String("renameAccount") || action == QLatin1String("deleteAccount")) {
        w->accountsBox->setListIndex(rowNamed(w->accountsBox, Acc::Name, QStringLiteral("Rent")));
        if (action == QLatin1String("deleteAccount")) {
            TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
            w->Toolbar11_Action(QStringLiteral("Delete"));
            return;
        }
        w->editAccount();
        AccountWindow* e = AccountWindow::current();
        e->EditField1->selectAll();
        QTest::keyClicks(e->EditField1, QStringLiteral("Housing"));
        QTest::mouseClick(e->PushButton1, Qt::LeftButton);
    } else if (action == QLatin1String("renameLedger")) {
        renameLedgerRow(w, QStringLiteral("  Home"), QStringLiteral("Office"));
    } else if (action == QLatin1String("deleteLedger")) {
        TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
        QTest::mouseClick(w->deletegroupbutton, Qt::LeftButton);
        settle();
    } else if (action == QLatin1String("createLedger")) {
        QTest::mouseClick(w->addgroupbutton, Qt::LeftButton);
        newBookWindow* sheet = newBookWindow::current();
        QTest::keyClicks(sheet->EditField1, QStringLiteral("Club"));
        QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        AccountWindow* base = AccountWindow::current();
        QTest::keyClicks(base->EditField3, QStringLiteral("50"));
        QTest::mouseClick(base->PushButton1, Qt::LeftButton);
    } else if (action == QLatin1String("transfer")) {
        w->showTransferWindow();
        transferWindow* t = transferWindow::instance();
        TestEnv::waitFor([&] { return t->ListBox1->rowCount() == w->accountsBox->rowCount(); });
        t->ListBox1->setListIndex(rowNamed(t->ListBox1, 0, QStringLiteral("Salary")));
        t->ListBox2->setListIndex(rowNamed(t->ListBox2, 0, QStringLiteral("Rent")));
        t->EditField1->selectAll();
        QTest::keyClicks(t->EditField1, QStringLiteral("50"));
        QTest::mouseClick(t->transBtn, Qt::LeftButton);
    } else if (action == QLatin1String("import")) {
        const QString source = qEnvironmentVariable("HOME") + QStringLiteral("/statement.csv");
        writeFile(source, "1,Rent,20240301,-12.50,Plumber\n2,Salary,20240325,2000.00,Pay\n");
        w->importTransactions(source, TextImport::Settings{});
    } else if (action == QLatin1String("booking")) {
        w->showTransactionEditor();
        TransactionWindow* e = TransactionWindow::instance();
        e->chooseAccount(QStringLiteral("Rent"));
        QTest::keyClicks(e->EditField1, QStringLiteral("-25"));
        QTest::keyClicks(e->EditField3, QStringLiteral("Plumber"));
        QTest::mouseClick(e->PushButton1, Qt::LeftButton);
    }
    settle();
}

int child(int argc, char** argv)
{
    const QString action = QString::fromLocal8Bit(argv[2]);
    const QString report = QString::fromLocal8Bit(argv[3]);
    auto mark = reinterpret_cast<void (*)(const char*)>(dlsym(RTLD_DEFAULT, "cw_iofault_mark"));
    auto pause = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "cw_iofault_pause"));
    const QString home = qEnvironmentVariable("HOME");
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9")));
    Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    DesktopEvents desktop;
    desktop.lockFolder(Folders::dataFolderPath());
    app.Event_Open();
    SplashWindow::instance()->Timer1_Action();
    settle();
    SummaryWindow* w = SummaryWindow::instance();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    clickRow(w->LedgerList, rowNamed(w->LedgerList, 0, QStringLiteral("  Home")));
    settle();
    // Its totals as the program computes them, so that leaving it later
    // writes it as it is.
    w->calcAll();
    // The ledger to delete is open, its totals set right by opening it.
    if (action == QLatin1String("deleteLedger")) {
        clickRow(w->LedgerList, rowNamed(w->LedgerList, 0, QStringLiteral("  Shop")));
        settle();
    }
    if (pause)
        pause(1);
    writeFile(report + QStringLiteral(".before"), serialize(filesOf(home)));
    if (pause)
        pause(0);
    if (mark)
        mark("action");
    runAction(w, action);
    if (mark)
        mark("done");
    if (pause)
        pause(1);
    writeFile(report + QStringLiteral(".after"), serialize(filesOf(home)));
    writeFile(report + QStringLiteral(".messages"), TestSeam::seam().messages.join(QLatin1Char('\n')).toUtf8());
    std::_Exit(0); // as a kill would: nothing more is saved
}

} // namespace

class TestKilledActions : public QObject {
    Q_OBJECT

    QString m_shim;

    // Runs the child on a fresh fixture; kills it at the nth `op` when
    // given. Returns the home folder's path.
    QString runChild(const QString& folder, const QString& action, const QString& op = {}, int n = 0)
    {
        const QString home = folder + QStringLiteral("/home");
        QDir(home).removeRecursively();
        makeFixture(home);
        QDir().mkpath(home + QStringLiteral("/run"));
        QFile::setPermissions(home + QStringLiteral("/run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QFile::remove(folder + QStringLiteral("/ops.log"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
        env.insert("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
        env.insert("XDG_RUNTIME_DIR", home + QStringLiteral("/run"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_PRELOAD", m_shim);
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
        env.insert("CW_FAULT_PATHS", dataRoot(home) + QLatin1Char('/'));
        env.insert("CW_FAULT_LOG", folder + QStringLiteral("/ops.log"));
        if (!op.isEmpty()) {
            env.insert("CW_FAULT_OP", op);
            env.insert("CW_FAULT_N", QString::number(n));
            env.insert("CW_FAULT_ERRNO", "SIGKILL");
        }
        QProcess p;
        p.setProcessEnvironment(env);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.setStandardErrorFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--action"), action, folder + QStringLiteral("/report")});
        if (!p.waitForFinished(120000))
            p.kill();
        p.waitForFinished();
        return home;
    }

    // Starts the real program and quits it (SIGTERM) once it holds the data
    // folder's lock: what it does at start with the lock held, before the
    // event loop, is done by then.
    static bool startAndQuit(const QString& home)
    {
        RealProgram program(RealProgram::under(home));
        if (!program.available())
            return false;
        FileOpens opens(dataRoot(home) + QStringLiteral("/Books"));
        program.start();
        const bool started = TestEnv::waitFor([&] { return opens.opened(QStringLiteral("Coinwheel.lock")); }, 120000);
        program.signal(SIGTERM);
        return program.process.waitForFinished(120000) && started;
    }

    // Starts the real program with the failing disk watching the data root:
    // the nth `op` fails with EIO (none when `op` is empty), and every
    // operation is logged to `log` when given. Quits it once it holds the
    // data folder's lock, as startAndQuit.
    static bool startFailing(const QString& home, const QString& op, int n, const QString& log = {})
    {
        RealProgram program(RealProgram::under(home));
        if (!program.available() || !program.failFileOperation(dataRoot(home) + QLatin1Char('/'), op, "EIO", n))
            return false;
        if (!log.isEmpty()) {
            QProcessEnvironment env = program.process.processEnvironment();
            env.insert("CW_FAULT_LOG", log);
            program.process.setProcessEnvironment(env);
        }
        program.process.setStandardErrorFile(QProcess::nullDevice());
        FileOpens opens(dataRoot(home) + QStringLiteral("/Books"));
        program.start();
        const bool started = TestEnv::waitFor([&] { return opens.opened(QStringLiteral("Coinwheel.lock")); }, 120000);
        program.signal(SIGTERM);
        return program.process.waitForFinished(120000) && started;
    }

    // The file operations a start makes with the lock held before it reads
    // BookList (the finishing of an action left under way and the sweep of
    // leftovers), as (kind, number) by the log of a start.
    static QList<QPair<QString, int>> startOps(const QString& log)
    {
        QList<QPair<QString, int>> out;
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        bool in = false;
        for (const QByteArray& line : f.readAll().split('\n')) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() < 3)
                continue;
            if (w[0] == "open" && line.endsWith("/Coinwheel.lock")) {
                in = true;
                continue;
            }
            if (w[0] == "open" && line.endsWith("/BookList"))
                break;
            if (in && QList<QByteArray>{"open", "read", "rename", "unlink", "sync"}.contains(w[0]))
                out.append({QString::fromLatin1(w[0]), w[1].toInt()});
        }
        return out;
    }

    // The action run cleanly on a fresh fixture: the files before and after
    // it, and its renames and unlinks.
    bool cleanRun(const QString& folder, const QString& action, Files& was, Files& is,
                         QMap<QString, QList<int>>& ops)
    {
        runChild(folder, action);
        QFile before(folder + QStringLiteral("/report.before"));
        QFile after(folder + QStringLiteral("/report.after"));
        if (!before.open(QIODevice::ReadOnly) || !after.open(QIODevice::ReadOnly))
            return false;
        was = parse(before.readAll());
        is = parse(after.readAll());
        ops = actionOps(folder + QStringLiteral("/ops.log"));
        return !ops.value("rename").isEmpty();
    }

    static bool copyTree(const QString& from, const QString& to)
    {
        QDir(to).removeRecursively();
        return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
    }

    // The files that are between the two states, by name.
    static QStringList between(const Files& now, const Files& was, const Files& is)
    {
        QStringList out;
        for (const QString& k : now.keys() + was.keys() + is.keys())
            if (now.value(k) != was.value(k) && now.value(k) != is.value(k) && !out.contains(k))
                out << k;
        return out;
    }

    // The renames and unlinks the action made, by kind: their numbers
    // counted from the child's start.
    static QMap<QString, QList<int>> actionOps(const QString& log)
    {
        QMap<QString, QList<int>> out;
        for (const QByteArray& line : actionLines(log)) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() >= 3 && (w[0] == "rename" || w[0] == "unlink"))
                out[QString::fromLatin1(w[0])].append(w[1].toInt());
        }
        return out;
    }

    // The lines of the failing disk's log the action wrote.
    static QList<QByteArray> actionLines(const QString& log)
    {
        QList<QByteArray> out;
        QFile f(log);
        if (!f.open(QIODevice::ReadOnly))
            return out;
        bool in = false;
        for (const QByteArray& line : f.readAll().split('\n')) {
            if (line == "mark action")
                in = true;
            else if (line == "mark done")
                in = false;
            else if (in)
                out.append(line);
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_shim = qEnvironmentVariable("CW_IOFAULT_SHIM");
        if (m_shim.isEmpty() || !QFileInfo::exists(m_shim))
            QSKIP("the fault shim is not built (CW_IOFAULT_SHIM)");
    }

    void killedAtEachStepLeavesBeforeOrAfter_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("filesChanged"); // files the action must change
        for (const char* a : {"renameAccount", "deleteAccount", "renameLedger", "deleteLedger", "createLedger", "booking"})
            QTest::newRow(a) << QString::fromLatin1(a) << 2;
    }

    void killedAtEachStepLeavesBeforeOrAfter()
    {
        QFETCH(QString, action);
        QFETCH(int, filesChanged);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        Files was, is;
        QMap<QString, QList<int>> ops;
        QVERIFY(cleanRun(folder, action, was, is, ops));
        int changed = 0;
        for (const QString& k : was.keys() + is.keys())
            changed += was.value(k) != is.value(k) ? 1 : 0;
        QVERIFY2(changed >= filesChanged,
                 qPrintable(QStringLiteral("the clean run changed %1 files").arg(changed)));

        QStringList problems;
        int runs = 0;
        for (auto kind = ops.cbegin(); kind != ops.cend(); ++kind) {
            for (int n : kind.value()) {
                const QString id = QStringLiteral("%1 #%2").arg(kind.key()).arg(n);
                const QString home = runChild(folder, action, kind.key(), n);
                ++runs;
                if (!startAndQuit(home))
                    problems << id + QStringLiteral(": the program did not start");
                const Files now = filesOf(home);
                if (now != was && now != is)
                    problems << id + QStringLiteral(": between before and after: ") + between(now, was, is).join(QStringLiteral(", "));
            }
        }
        QVERIFY(runs > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Killed at each step of an action, then the next start failing once at
    // each file operation it makes with the lock held, then a normal start:
    // every file is as before the action or as after it, no ledger is
    // listed without its files and no file is unlisted (the two states
    // hold neither), and no temporary file nor record is left.
    void killedThenFailingStartThenStart_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* a : {"booking", "transfer", "import", "renameAccount", "deleteAccount", "createLedger",
                              "renameLedger", "deleteLedger"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void killedThenFailingStartThenStart()
    {
        QFETCH(QString, action);
        // Some hundred starts of the program an action: CTest runs the
        // actions one by one (tst_killedactions_twofaults_*), side by side.
        if (!qEnvironmentVariableIsSet("CW_TWO_FAULTS"))
            QSKIP("run one action at a time, as tst_killedactions_twofaults_<action>");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        Files was, is;
        QMap<QString, QList<int>> ops;
        QVERIFY(cleanRun(folder, action, was, is, ops));
        QVERIFY(was != is);

        QStringList problems;
        int pairs = 0;
        const QString killed = folder + QStringLiteral("/killed");
        for (auto kind = ops.cbegin(); kind != ops.cend(); ++kind) {
            for (int n : kind.value()) {
                const QString home = runChild(folder, action, kind.key(), n);
                QVERIFY(copyTree(home, killed));
                // What the next start does with this, counted on a copy.
                const QString log = folder + QStringLiteral("/start.log");
                QFile::remove(log);
                QVERIFY(startFailing(home, QString(), 0, log));
                QVERIFY(copyTree(killed, home));
                for (const auto& [op, at] : startOps(log)) {
                    const QString id = QStringLiteral("killed at %1 #%2, then %3 #%4 failed").arg(kind.key()).arg(n).arg(op).arg(at);
                    QVERIFY(copyTree(killed, home));
                    ++pairs;
                    if (!startFailing(home, op, at) || !startAndQuit(home)) {
                        problems << id + QStringLiteral(": the program did not start");
                        continue;
                    }
                    const Files now = filesOf(home);
                    if (now != was && now != is)
                        problems << id + QStringLiteral(": between before and after: ") + between(now, was, is).join(QStringLiteral(", "));
                    for (const QString& k : now.keys()) {
                        if (k.contains(QLatin1String(".coinwheel-")))
                            problems << id + QStringLiteral(": left ") + k;
                    }
                }
            }
        }
        qInfo("%d pairs of faults", pairs);
        QVERIFY(pairs > 0);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The order of an action's syncs, on the failing disk's log of its
    // operations: each new file is synced, then the folders that hold the
    // new files, before the record is put in place; the record's folder is
    // synced before the first step; the folders the steps changed are
    // synced before the record goes.
    void syncsComeInTheirOrder_data()
    {
        QTest::addColumn<QString>("action");
        for (const char* a : {"booking", "renameLedger", "deleteLedger"})
            QTest::newRow(a) << QString::fromLatin1(a);
    }
    void syncsComeInTheirOrder()
    {
        QFETCH(QString, action);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        runChild(dir.path(), action);
        // The action's operations: kind and path, in order.
        QList<QPair<QByteArray, QByteArray>> seq;
        for (const QByteArray& line : actionLines(dir.path() + QStringLiteral("/ops.log"))) {
            const QList<QByteArray> w = line.split(' ');
            if (w.size() >= 3 && QList<QByteArray>{"sync", "rename", "unlink"}.contains(w[0]))
                seq.append({w[0], line.mid(w[0].size() + w[1].size() + 2)});
        }
        auto index = [&](const QByteArray& kind, auto&& pred, bool last = false) {
            int found = -1;
            for (int i = 0; i < seq.size(); ++i) {
                if (seq[i].first == kind && pred(seq[i].second)) {
                    found = i;
                    if (!last)
                        break;
                }
            }
            return found;
        };
        auto isRecord = [](const QByteArray& p) { return p.endsWith("/.coinwheel-changes"); };
        auto isRecordTemp = [](const QByteArray& p) { return p.contains("/..coinwheel-changes.coinwheel-save-"); };
        auto isNewFile = [](const QByteArray& p) {
            return p.contains(".coinwheel-save-") && !p.contains("..coinwheel-changes");
        };
        const int recordPlaced = index("rename", [&](const QByteArray& p) { return isRecordTemp(p); });
        QVERIFY2(recordPlaced > 0, "the action wrote no record");
        const QByteArray books = seq[recordPlaced].second.left(seq[recordPlaced].second.indexOf("/..coinwheel-changes"));
        // Every new file and its folder synced before the record is put in place.
        QStringList folders;
        for (int i = 0; i < recordPlaced; ++i) {
            if (seq[i].first == "sync" && isNewFile(seq[i].second))
                folders << QString::fromUtf8(seq[i].second.left(seq[i].second.lastIndexOf('/')));
        }
        QVERIFY(!folders.isEmpty());
        for (const QString& folderOfNew : folders) {
            const int synced = index("sync", [&](const QByteArray& p) { return p == folderOfNew.toUtf8(); });
            QVERIFY2(synced >= 0 && synced < recordPlaced, qPrintable(folderOfNew + QStringLiteral(" not synced before the record")));
            const int lastNew = index("sync", [&](const QByteArray& p) {
                return isNewFile(p) && p.startsWith(QByteArray(folderOfNew.toUtf8() + '/'));
            }, true);
            QVERIFY2(lastNew < synced, qPrintable(folderOfNew + QStringLiteral(" synced before its new files")));
        }
        // The record synced, then its folder, before the first step.
        const int recordSynced = index("sync", [&](const QByteArray& p) { return isRecordTemp(p); });
        QVERIFY(recordSynced >= 0 && recordSynced < recordPlaced);
        int firstStep = -1;
        for (int i = recordPlaced + 1; i < seq.size() && firstStep < 0; ++i) {
            if (seq[i].first != "sync")
                firstStep = i;
        }
        QVERIFY(firstStep > recordPlaced);
        bool recordFolderSynced = false;
        for (int i = recordPlaced + 1; i < firstStep; ++i)
            recordFolderSynced = recordFolderSynced || (seq[i].first == "sync" && seq[i].second == books);
        QVERIFY2(recordFolderSynced, "the record's folder is not synced before the first step");
        // Every step's folder synced after the last step, before the record goes.
        const int recordGone = index("unlink", isRecord);
        QVERIFY(recordGone > firstStep);
        int lastStep = firstStep;
        for (int i = firstStep; i < recordGone; ++i) {
            if (seq[i].first != "sync")
                lastStep = i;
        }
        QStringList stepFolders;
        for (int i = firstStep; i <= lastStep; ++i) {
            if (seq[i].first == "sync")
                continue;
            const QByteArray& p = seq[i].second;
            const qsizetype arrow = p.indexOf(" -> ");
            const QList<QByteArray> paths = arrow < 0 ? QList<QByteArray>{p} : QList<QByteArray>{p.left(arrow), p.mid(arrow + 4)};
            for (const QByteArray& path : paths)
                stepFolders << QString::fromUtf8(path.left(path.lastIndexOf('/')));
        }
        stepFolders.removeDuplicates();
        for (const QString& sf : stepFolders) {
            bool synced = false;
            for (int i = lastStep + 1; i < recordGone; ++i)
                synced = synced || (seq[i].first == "sync" && seq[i].second == sf.toUtf8());
            QVERIFY2(synced, qPrintable(sf + QStringLiteral(" not synced after the steps, before the record goes")));
        }
    }

    // The temporary files of killed saves go at the next start, and
    // nothing else does: a user's copy named like a ledger file stays.
    void leftoversOfKilledSavesAreRemovedAtStart()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.path();
        // A booking killed as its files are about to be put in place: its
        // new files and its record's are written and left.
        runChild(folder, QStringLiteral("booking"));
        const QList<int> renames = actionOps(folder + QStringLiteral("/ops.log")).value("rename");
        QVERIFY(!renames.isEmpty());
        const QString home = runChild(folder, QStringLiteral("booking"), QStringLiteral("rename"), renames.first());
        int leftovers = 0;
        for (const QString& k : filesOf(home).keys())
            leftovers += k.contains(QLatin1String(".coinwheel-save-")) ? 1 : 0;
        QVERIFY2(leftovers >= 2, "the killed saves left no temporary files");
        const QString books = dataRoot(home) + QStringLiteral("/Books/");
        writeFile(books + QStringLiteral("  HomeTransData.backup"), "a user's copy");
        writeFile(books + QStringLiteral("  HomeTransData.AbC123"), "another");
        writeFile(dataRoot(home) + QStringLiteral("/BookList.old"), "  Home\n");
        Files expected = filesOf(home);
        for (const QString& k : expected.keys())
            if (k.contains(QLatin1String(".coinwheel-save-")))
                expected.remove(k);
        QVERIFY(startAndQuit(home));
        QCOMPARE(filesOf(home), expected);
    }
};

CW_TEST_MAIN_WITH_CHILD(TestKilledActions, "--action", 4, child)
#include "tst_killedactions.moc"
