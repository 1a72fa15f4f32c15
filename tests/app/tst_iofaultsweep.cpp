// The I/O fault sweep: one session of a user on the real windows (start,
// open a ledger, book a transaction, switch to Reconcile, write notes,
// rename the ledger, create a ledger and delete it, open the ledger again,
// quit) is run once clean and then once for every file operation it makes,
// that operation failing: the Nth open, read, write, sync or rename, for
// every N, with EIO and with ENOSPC. The failing disk is a shim loaded with
// LD_PRELOAD into a child process that runs the session (see
// tests/faultshim/iofaultshim.cpp).
//
// After every run:
// - each file holds, right after the step that met the failure, what it
//   held before that step or what the clean run's step wrote, never a
//   part of it, and no temporary file is left behind;
// - at the end, every ledger file and BookList holds something the clean
//   run had in it at some step (never fewer rows, never an empty file in
//   place of a full one);
// - where a file ends other than in the clean run, a message named it (or
//   its ledger, or BookList, through which every ledger is found); the
//   quit, which nobody answers, says its failures on standard error;
// - a failed save (a write, a sync, a rename, a temporary file that could
//   not be made) was told.
#include "app/app.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/folders.h"
#include "platform/gui/desktopevents.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <dlfcn.h>
#include <functional>
#include <memory>

namespace {

using TestEnv::dataRoot;
using TestEnv::writeFile;

// The session's steps, in order; "initial" is the state before it.
const QStringList kSteps = {"initial", "start", "open", "edit", "mode", "notes", "rename",
                            "create", "delete", "reopen", "quit"};
const QStringList kKinds = {"open", "read", "write", "sync", "rename"};
const QStringList kErrnos = {"EIO", "ENOSPC"};

QString configFolder(const QString& home)
{
    return home + QStringLiteral("/.config");
}
const QStringList kConfigFiles = {"Coinwheel Preferences", "AppName_WindowData"};

// Files that hold no work of the user's: the lock, and the window
// positions and the preference, which fall back to defaults.
bool holdsNoWork(const QString& key)
{
    return key.contains(QLatin1String("Coinwheel.lock")) || key.startsWith(QLatin1String("config/"))
        || key == QLatin1String("data/Books/WindowData");
}

// A file's content as the shim names it: its FNV-1a hash and size.
QString contentId(const QByteArray& bytes)
{
    quint64 hash = 14695981039346656037ull;
    for (char c : bytes)
        hash = (hash ^ uchar(c)) * 1099511628211ull;
    return QStringLiteral("%1 %2").arg(hash, 16, 16, QLatin1Char('0')).arg(bytes.size());
}

// Whether an accounts file holds exactly the totals of a transactions file,
// as Regular or Reconcile mode computes them.
bool totalsOfTransactions(const QByteArray& accountsBytes, const QByteArray& transBytes)
{
    for (const bool reconcile : {false, true}) {
        ListModel accounts(Acc::kColumns), trans(Trans::kColumns);
        ListboxManager::appendFromBytes(accounts, accountsBytes, true);
        ListboxManager::appendFromBytes(trans, transBytes, false);
        Balances::doCheckboxes(trans);
        Balances::Totals totals;
        Balances::compute(accounts, trans, reconcile, totals);
        if (ListboxManager::serialize(accounts) == accountsBytes)
            return true;
    }
    return false;
}

// --- the child: the session ----------------------------------------------

void (*markFn)(const char*) = nullptr;
void (*pauseFn)(int) = nullptr;

void mark(const QString& text)
{
    if (markFn)
        markFn(text.toUtf8().constData());
}

struct Report {
    QStringList lines;
    QString step = QStringLiteral("initial");

    void snapshot(const QString& home)
    {
        if (pauseFn)
            pauseFn(1);
        lines.append(QStringLiteral("snapshot ") + step);
        QMap<QString, QString> files;
        QMap<QString, QByteArray> ledgerFiles; // the accounts and transactions files' bytes
        auto add = [&files, &ledgerFiles](const QString& key, const QString& path) {
            QFile f(path);
            if (!f.open(QIODevice::ReadOnly)) {
                files.insert(key, QStringLiteral("unreadable"));
                return;
            }
            const QByteArray bytes = f.readAll();
            files.insert(key, contentId(bytes));
            if (key.endsWith(QLatin1String("AccountData")) || key.endsWith(QLatin1String("TransData")))
                ledgerFiles.insert(key, bytes);
        };
        const QString root = dataRoot(home);
        QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            add(QStringLiteral("data/") + QDir(root).relativeFilePath(path), path);
        }
        for (const QString& name : kConfigFiles) {
            const QString path = configFolder(home) + QLatin1Char('/') + name;
            if (QFileInfo::exists(path))
                add(QStringLiteral("config/") + name, path);
        }
        for (auto i = files.cbegin(); i != files.cend(); ++i)
            lines.append(QStringLiteral("file ") + i.key() + QLatin1Char('\t') + i.value());
        // A ledger whose totals are those of its transactions, whatever
        // step wrote either file.
        for (auto i = ledgerFiles.cbegin(); i != ledgerFiles.cend(); ++i) {
            if (!i.key().endsWith(QLatin1String("AccountData")))
                continue;
            const QString transKey = i.key().chopped(11) + QStringLiteral("TransData");
            if (ledgerFiles.contains(transKey) && totalsOfTransactions(i.value(), ledgerFiles.value(transKey)))
                lines.append(QStringLiteral("agrees ") + i.key());
        }
        if (pauseFn)
            pauseFn(0);
    }
    void begin(const QString& name)
    {
        step = name;
        mark(QStringLiteral("step ") + name);
    }
    void skipped(const QString& why)
    {
        lines.append(QStringLiteral("skipped ") + step + QLatin1Char(' ') + why);
    }
};

int rowOf(SummaryWindow* w, const QString& name)
{
    for (int r = 0; r < w->LedgerList->rowCount(); ++r)
        if (w->LedgerList->cell(r, 0) == name)
            return r;
    return -1;
}

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// Editors a failed step may have left open are cancelled, as a user would.
void closeEditors()
{
    if (TransactionWindow::exists())
        TransactionWindow::instance()->PushButton2->click();
    if (AccountWindow* a = AccountWindow::current())
        a->PushButton2->click();
    if (newBookWindow* n = newBookWindow::current())
        n->PushButton2->click();
    settle();
}

void selectLedger(SummaryWindow* w, Report& r, const QString& name)
{
    const int row = rowOf(w, name);
    if (row < 0)
        return r.skipped(name + QStringLiteral(" not listed"));
    QTest::mouseClick(w->LedgerList->viewport(), Qt::LeftButton, {},
                      w->LedgerList->visualRect(w->LedgerList->list()->index(row, 0)).center());
    if (w->theLedger != name)
        r.skipped(name + QStringLiteral(" not opened"));
}

void runSession(App& app, Report& r, const QString& home)
{
    r.begin("start");
    app.Event_Open();
    SplashWindow::instance()->Timer1_Action(); // the splash's time is up
    settle();
    SummaryWindow* w = SummaryWindow::instance();
    w->activateWindow();
    QApplication::setActiveWindow(w);
    r.snapshot(home);

    r.begin("open");
    selectLedger(w, r, "  Home");
    r.snapshot(home);

    r.begin("edit");
    if (w->theLedger == QLatin1String("  Home")) {
        w->showTransactionEditor();
        TransactionWindow* e = TransactionWindow::instance();
        if (e->chooseAccount(QStringLiteral("Rent"))) {
            QTest::keyClicks(e->EditField1, QStringLiteral("-25"));
            QTest::keyClicks(e->EditField3, QStringLiteral("Plumber"));
            QTest::mouseClick(e->PushButton1, Qt::LeftButton);
        } else {
            r.skipped(QStringLiteral("no account Rent"));
        }
        closeEditors();
    } else {
        r.skipped(QStringLiteral("no ledger"));
    }
    r.snapshot(home);

    r.begin("mode");
    QTest::mouseClick(w->RadioButton2, Qt::LeftButton); // Reconcile
    r.snapshot(home);

    r.begin("notes");
    w->Toolbar11_Action(QStringLiteral("Notes"));
    if (w->notesOpen) {
        QApplication::setActiveWindow(w);
        w->notesfld->setFocus();
        w->notesfld->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->notesfld, QStringLiteral(" and the plumber's number"));
        w->transBox->setFocus(); // leaving the notes saves them
        settle();
    } else {
        r.skipped(QStringLiteral("notes pane not open"));
    }
    r.snapshot(home);

    r.begin("rename");
    if (const int row = rowOf(w, "  Home"); row >= 0) {
        w->LedgerList->edit(w->LedgerList->list()->index(row, 0));
        if (auto* editor = w->LedgerList->findChild<QLineEdit*>()) {
            editor->selectAll();
            QTest::keyClicks(editor, QStringLiteral("Office"));
            QTest::keyClick(editor, Qt::Key_Return);
            settle();
        } else {
            r.skipped(QStringLiteral("no editor"));
        }
    } else {
        r.skipped(QStringLiteral("Home not listed"));
    }
    r.snapshot(home);

    r.begin("create");
    QTest::mouseClick(w->addgroupbutton, Qt::LeftButton);
    if (newBookWindow* sheet = newBookWindow::current()) {
        QTest::keyClicks(sheet->EditField1, QStringLiteral("Club"));
        QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        if (AccountWindow* base = AccountWindow::current()) {
            QTest::keyClicks(base->EditField3, QStringLiteral("50"));
            QTest::mouseClick(base->PushButton1, Qt::LeftButton);
        } else {
            r.skipped(QStringLiteral("no base account editor"));
        }
    } else {
        r.skipped(QStringLiteral("no new-ledger sheet"));
    }
    closeEditors();
    r.snapshot(home);

    r.begin("delete");
    // Only the new ledger is deleted: the user selects it (when a failure
    // left it listed but not open) and presses Delete.
    if (rowOf(w, "  Club") >= 0 && w->theLedger != QLatin1String("  Club"))
        selectLedger(w, r, "  Club");
    if (w->LedgerList->listIndex() >= 0 && w->LedgerList->cell(w->LedgerList->listIndex(), 0) == QLatin1String("  Club")) {
        TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
        QTest::mouseClick(w->deletegroupbutton, Qt::LeftButton);
        settle();
    } else {
        r.skipped(QStringLiteral("Club not selected"));
    }
    r.snapshot(home);

    r.begin("reopen");
    selectLedger(w, r, rowOf(w, "  Office") >= 0 ? QStringLiteral("  Office") : QStringLiteral("  Home"));
    QTest::mouseClick(w->RadioButton2, Qt::LeftButton);
    r.snapshot(home);

    r.begin("quit");
    app.Event_HandleAppleEvent(QStringLiteral("aevt"), QStringLiteral("quit"));
}

int session(int argc, char** argv, const QString& reportPath)
{
    markFn = reinterpret_cast<void (*)(const char*)>(dlsym(RTLD_DEFAULT, "cw_iofault_mark"));
    pauseFn = reinterpret_cast<void (*)(int)>(dlsym(RTLD_DEFAULT, "cw_iofault_pause"));
    const QString home = qEnvironmentVariable("HOME");
    Report report;
    report.snapshot(home);
    int rc = 0;
    {
        App app(argc, argv);
        Dialogs::install(&TestSeam::seam());
        TestSeam::seam().onMessage = [&report](const QString& text) {
            QString one = text;
            one.replace(QLatin1Char('\n'), QLatin1String("\\n"));
            report.lines.append(QStringLiteral("message ") + report.step + QLatin1Char('\t') + one);
        };
        App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9"))); // no web
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        report.begin("start");
        DesktopEvents desktop;
        desktop.lockFolder(Folders::dataFolderPath());
        QTimer::singleShot(0, &app, [&] { runSession(app, report, home); });
        rc = app.exec();
    }
    // The next start: what a failed action left under way is finished.
    if (pauseFn)
        pauseFn(1);
    Startup::tidyAfterCrash(Folders::dataFolderPath());
    if (pauseFn)
        pauseFn(0);
    report.snapshot(home);
    QFile out(reportPath);
    if (!out.open(QIODevice::WriteOnly))
        return 2;
    out.write(report.lines.join(QLatin1Char('\n')).toUtf8() + '\n');
    return rc;
}

// --- the parent: the fixture, the runs and what they must show -----------


// Two small ledgers, their notes, BookList, the window positions and the
// preference, as a user of some weeks has them.
void makeFixture(const QString& home)
{
    const QString books = dataRoot(home) + QStringLiteral("/Books/");
    writeFile(dataRoot(home) + QStringLiteral("/BookList"), "  Home\n  Shop\n");
    writeFile(books + QStringLiteral("  HomeAccountData"),
              "999@#@Bank@#@Initial Balance@#@1000@#@@#@@#@@#@\n"
              "999@#@Rent@#@Expense@#@0@#@@#@@#@@#@\n"
              "999@#@Salary@#@Revenue@#@0@#@@#@@#@@#@\n");
    QByteArray trans;
    for (int i = 1; i <= 12; ++i) {
        trans += QStringLiteral("@#@Rent@#@%1/1/2024@#@Rent %1@#@%1@#@-500.00@#@0@#@-500.00@#@@#@@#@%2@#@Never@#@\n")
                     .arg(i)
                     .arg(i < 6 ? "true" : "false")
                     .toUtf8();
        trans += QStringLiteral("@#@Salary@#@%1/25/2024@#@Pay %1@#@@#@2000.00@#@0@#@2000.00@#@@#@@#@false@#@Never@#@\n")
                     .arg(i)
                     .toUtf8();
    }
    writeFile(books + QStringLiteral("  HomeTransData"), trans);
    writeFile(books + QStringLiteral("  HomeNotes"), "Call the landlord");
    writeFile(books + QStringLiteral("  ShopAccountData"), "999@#@Till@#@Initial Balance@#@50@#@@#@@#@@#@\n");
    writeFile(books + QStringLiteral("  ShopTransData"), "");
    writeFile(books + QStringLiteral("WindowData"), "80\n40\n990\n712\n");
    writeFile(configFolder(home) + QStringLiteral("/AppName_WindowData"), "Coinwheel;40;80;990;712\n");
    writeFile(configFolder(home) + QStringLiteral("/Coinwheel Preferences"), "\x05" "12345");
    QDir().mkpath(home + QStringLiteral("/run"));
    QFile::setPermissions(home + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

struct Case {
    QString kind, errnoName;
    int n = 0; // for a clean run, which one
    QString id() const
    {
        return kind.isEmpty() ? QStringLiteral("clean-%1").arg(n) : QStringLiteral("%1-%2-%3").arg(kind).arg(n).arg(errnoName);
    }
};

struct Op {
    QString kind, path, step;
    int n = 0;
    bool failed = false;
};

// A whole version put in place by a rename, during a step.
struct Written {
    QString step, key, content;
};

struct Outcome {
    Case c;
    QString folder;
    int exitCode = -1;
    bool crashed = false, hung = false;
    QByteArray errors;
    QList<Op> ops;
    QList<Written> written;
    QMap<QString, QMap<QString, QString>> snapshots; // step -> file -> "hash size"
    QMap<QString, QSet<QString>> agreeing;           // step -> accounts files holding their transactions' totals
    QList<QPair<QString, QString>> messages;         // step, text
    QStringList skipped;
};

Outcome readOutcome(const Case& c, const QString& folder)
{
    Outcome o;
    o.c = c;
    o.folder = folder;
    QFile log(folder + QStringLiteral("/ops.log"));
    if (log.open(QIODevice::ReadOnly)) {
        QString step = QStringLiteral("initial");
        for (const QByteArray& raw : log.readAll().split('\n')) {
            // Paths below the run's own folder, temporary files by their pattern.
            static const QRegularExpression temp(QStringLiteral("(?<=[^/])\\.[A-Za-z0-9]{6}(?=$| ->| FAILED)"));
            QString line = QString::fromUtf8(raw);
            line.replace(folder + QLatin1Char('/'), QStringLiteral("~/"));
            line.replace(temp, QStringLiteral(".XXXXXX"));
            static const QRegularExpression save(QStringLiteral("(?<=\\.coinwheel-save-)[A-Za-z0-9]{6}(?=$| ->| FAILED)"));
            line.replace(save, QStringLiteral("XXXXXX"));
            if (line.startsWith(QLatin1String("mark step "))) {
                step = line.mid(10);
                continue;
            }
            if (line.startsWith(QLatin1String("wrote "))) {
                const QStringList tail = line.section(QLatin1Char(' '), -2).split(QLatin1Char(' '));
                QString key = line.section(QLatin1Char(' '), 1, -3);
                const QString data = QStringLiteral("~/home/.local/share/Application Support/Coinwheel/");
                const QString config = QStringLiteral("~/home/.config/");
                if (key.startsWith(data))
                    key = QStringLiteral("data/") + key.mid(data.size());
                else if (key.startsWith(config))
                    key = QStringLiteral("config/") + key.mid(config.size());
                o.written.append({step, key, tail.join(QLatin1Char(' '))});
                continue;
            }
            const int a = line.indexOf(QLatin1Char(' '));
            const int b = line.indexOf(QLatin1Char(' '), a + 1);
            if (a < 0 || b < 0)
                continue;
            Op op;
            op.kind = line.left(a);
            op.n = line.mid(a + 1, b - a - 1).toInt();
            op.path = line.mid(b + 1);
            op.failed = op.path.endsWith(QLatin1String(" FAILED"));
            if (op.failed)
                op.path.chop(7);
            op.step = step;
            o.ops.append(op);
        }
    }
    QFile report(folder + QStringLiteral("/report.txt"));
    if (report.open(QIODevice::ReadOnly)) {
        QString step;
        for (const QByteArray& raw : report.readAll().split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.startsWith(QLatin1String("snapshot "))) {
                step = line.mid(9);
                o.snapshots[step];
            } else if (line.startsWith(QLatin1String("file "))) {
                const int tab = line.indexOf(QLatin1Char('\t'));
                o.snapshots[step].insert(line.mid(5, tab - 5), line.mid(tab + 1));
            } else if (line.startsWith(QLatin1String("agrees "))) {
                o.agreeing[step].insert(line.mid(7));
            } else if (line.startsWith(QLatin1String("message "))) {
                const int tab = line.indexOf(QLatin1Char('\t'));
                o.messages.append({line.mid(8, tab - 8), line.mid(tab + 1)});
            } else if (line.startsWith(QLatin1String("skipped "))) {
                o.skipped.append(line.mid(8));
            }
        }
    }
    return o;
}

// Which ledger a file of the data folder belongs to; the session renames
// Home to Office, so the two names are one ledger. Empty for files that
// belong to no ledger.
QString lineage(const QString& key)
{
    static const QRegularExpression ledgerFile(QStringLiteral("^data/Books/  (.*)(AccountData|TransData|Notes)$"));
    const auto m = ledgerFile.match(key);
    if (!m.hasMatch())
        return key == QLatin1String("data/BookList") ? key : QString();
    const QString ledger = m.captured(1) == QLatin1String("Office") ? QStringLiteral("Home") : m.captured(1);
    return ledger + QLatin1Char(':') + m.captured(2);
}

QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// What identifies the rows (or lines) of a file: a transaction by its
// account and description, an account by its name, BookList by its lines
// (Home and Office being one ledger), notes by their text.
QSet<QByteArray> identities(const QString& key, const QByteArray& bytes)
{
    QSet<QByteArray> out;
    if (key.endsWith(QLatin1String("Notes"))) {
        out.insert(bytes.trimmed());
        return out;
    }
    for (QByteArray line : bytes.split('\n')) {
        if (line.isEmpty())
            continue;
        const QStringList c = QString::fromUtf8(line).split(QStringLiteral("@#@"));
        if (key.endsWith(QLatin1String("TransData")))
            out.insert((c.value(1) + QLatin1Char('|') + c.value(3)).toUtf8());
        else if (key.endsWith(QLatin1String("AccountData")))
            out.insert(c.value(1).toUtf8());
        else
            out.insert(line == "  Office" ? QByteArray("  Home") : line);
    }
    return out;
}

// Whether the file of the run under `home` holds every row its ledger's
// file held before the session (in the fixture, under the old name).
bool holdsAllItHeld(const QString& key, const QString& home)
{
    const QString rel = key.startsWith(QLatin1String("data/")) ? key.mid(5) : key;
    QString fixtureRel = rel;
    fixtureRel.replace(QStringLiteral("  Office"), QStringLiteral("  Home"));
    QTemporaryDir fixture;
    makeFixture(fixture.path());
    const QString root = QStringLiteral("/.local/share/Application Support/Coinwheel/");
    const QSet<QByteArray> before = identities(key, fileBytes(fixture.path() + root + fixtureRel));
    const QSet<QByteArray> now = identities(key, fileBytes(home + root + rel));
    if (key.endsWith(QLatin1String("Notes")))
        return now.values().value(0).contains(before.values().value(0));
    return now.contains(before);
}

// The names a message may use for a file: the file, its ledger (under
// either name), or BookList, through which every ledger is found.
bool named(const QString& key, const QList<QPair<QString, QString>>& messages)
{
    QStringList names = {QStringLiteral("BookList"), QFileInfo(key).fileName().trimmed()};
    const QString l = lineage(key);
    // BookList changes when a ledger is made, renamed or deleted.
    if (l == QLatin1String("data/BookList"))
        names << QStringLiteral("Home") << QStringLiteral("Office") << QStringLiteral("Club");
    if (l.startsWith(QLatin1String("Home:")))
        names << QStringLiteral("Home") << QStringLiteral("Office");
    else if (!l.isEmpty() && l.contains(QLatin1Char(':')))
        names << l.section(QLatin1Char(':'), 0, 0);
    for (const auto& m : messages) {
        for (const QString& n : names) {
            if (m.second.contains(n))
                return true;
        }
    }
    return false;
}

} // namespace

// A ledger's files through the clean run, in order: when each version of
// its transactions file was last current, and when each version of its
// accounts file first was.
struct Timeline {
    QHash<QString, int> lastTrans, firstAccounts;
};

QMap<QString, Timeline> timelines(const Outcome& clean)
{
    QMap<QString, Timeline> out;
    QMap<QString, QString> trans, accounts; // ledger -> current version
    int k = 0;
    const auto note = [&] {
        for (auto i = trans.cbegin(); i != trans.cend(); ++i)
            out[i.key()].lastTrans[i.value()] = k;
        for (auto i = accounts.cbegin(); i != accounts.cend(); ++i)
            if (!out[i.key()].firstAccounts.contains(i.value()))
                out[i.key()].firstAccounts[i.value()] = k;
        ++k;
    };
    const auto set = [&](const QString& key, const QString& content) {
        const QString l = lineage(key);
        if (l.endsWith(QLatin1String(":TransData")))
            trans[l.section(QLatin1Char(':'), 0, 0)] = content;
        else if (l.endsWith(QLatin1String(":AccountData")))
            accounts[l.section(QLatin1Char(':'), 0, 0)] = content;
    };
    for (const QString& step : kSteps) {
        for (const Written& w : clean.written) {
            if (w.step == step) {
                set(w.key, w.content);
                note();
            }
        }
        const auto& snap = clean.snapshots.value(step);
        for (auto i = snap.cbegin(); i != snap.cend(); ++i)
            set(i.key(), i.value());
        note();
    }
    return out;
}

class TestIoFaultSweep : public QObject {
    Q_OBJECT
    QString m_shim;
    QMap<QString, Timeline> m_timeline;
    QTemporaryDir m_runs{QDir::tempPath() + QStringLiteral("/iofaults-XXXXXX")};
    QString m_folder;

    void startCase(QProcess& p, const Case& c, const QString& folder)
    {
        QDir(folder).removeRecursively();
        const QString home = folder + QStringLiteral("/home");
        makeFixture(home);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        env.insert("XDG_DATA_HOME", home + QStringLiteral("/.local/share"));
        env.insert("XDG_CONFIG_HOME", configFolder(home));
        env.insert("XDG_RUNTIME_DIR", home + QStringLiteral("/run"));
        env.insert("TMPDIR", home + QStringLiteral("/run"));
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LD_PRELOAD", m_shim);
        // The shim comes before the sanitizer's runtime in a sanitizer build.
        env.insert("ASAN_OPTIONS", env.value("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0"));
        // The data folder and all below it; of the config folder only the
        // program's files and the folder itself (synced after a save there).
        QStringList watched = {dataRoot(home) + QLatin1Char('/'), QLatin1Char('=') + configFolder(home)};
        for (const QString& name : kConfigFiles)
            watched.append(configFolder(home) + QLatin1Char('/') + name);
        env.insert("CW_FAULT_PATHS", watched.join(QLatin1Char('\n')));
        env.insert("CW_FAULT_LOG", folder + QStringLiteral("/ops.log"));
        if (!c.kind.isEmpty()) {
            env.insert("CW_FAULT_OP", c.kind);
            env.insert("CW_FAULT_N", QString::number(c.n));
            env.insert("CW_FAULT_ERRNO", c.errnoName);
        }
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::SeparateChannels);
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--session"), folder + QStringLiteral("/report.txt")});
    }

    // Runs the cases, several at a time. Each finished run is handed to
    // `judge` (when given) and its folder removed then, while others run.
    QList<Outcome> run(const QList<Case>& cases, const std::function<void(const Outcome&)>& judge = {})
    {
        QList<Outcome> outcomes(cases.size());
        const int width = std::max(2, std::min(8, QThread::idealThreadCount()));
        int next = 0, running = 0;
        QEventLoop loop;
        std::function<void()> launch = [&] {
            while (running < width && next < cases.size()) {
                const int i = next++;
                const QString folder = m_folder + QLatin1Char('/') + cases[i].id();
                auto* p = new QProcess;
                auto* watchdog = new QTimer(p);
                watchdog->setSingleShot(true);
                connect(watchdog, &QTimer::timeout, p, [p, &outcomes, i] {
                    outcomes[i].hung = true;
                    p->kill();
                });
                connect(p, &QProcess::finished, p, [&, p, i, folder](int code, QProcess::ExitStatus status) {
                    const bool hung = outcomes[i].hung;
                    outcomes[i] = readOutcome(cases[i], folder);
                    outcomes[i].hung = hung;
                    outcomes[i].exitCode = code;
                    outcomes[i].crashed = status == QProcess::CrashExit;
                    const QByteArray errors = p->readAllStandardError();
                    outcomes[i].errors = errors.right(3000);
                    // A quit nobody can answer (the session's last step)
                    // tells its failed saves on standard error.
                    for (const QByteArray& line : errors.split('\n')) {
                        if (line.startsWith("Coinwheel: The file "))
                            outcomes[i].messages.append({QStringLiteral("quit"), QString::fromUtf8(line.mid(11))});
                    }
                    p->deleteLater();
                    --running;
                    launch();
                    if (judge) {
                        judge(outcomes[i]);
                        if (m_folder == m_runs.path())
                            QDir(folder).removeRecursively();
                    }
                    if (running == 0 && next == cases.size())
                        loop.quit();
                });
                startCase(*p, cases[i], folder);
                watchdog->start(120000); // only a hang ever waits this long
                ++running;
            }
        };
        launch();
        if (running > 0)
            loop.exec();
        return outcomes;
    }

    // What is wrong with one faulted run, measured against the clean one.
    QStringList problems(const Outcome& o, const Outcome& clean)
    {
        QStringList out;
        if (o.crashed || o.hung || o.exitCode != 0) {
            out << QStringLiteral("the session ended badly (%1, exit code %2): %3")
                       .arg(o.hung ? "hung" : o.crashed ? "crashed" : "exited")
                       .arg(o.exitCode)
                       .arg(QString::fromLocal8Bit(o.errors).trimmed().right(600));
            return out;
        }
        const Op* failed = nullptr;
        for (const Op& op : o.ops)
            if (op.failed)
                failed = &op;
        const Op* same = nullptr;
        for (const Op& op : clean.ops)
            if (op.kind == o.c.kind && op.n == o.c.n)
                same = &op;
        if (!failed || !same || failed->path != same->path || failed->step != same->step) {
            out << QStringLiteral("the failed operation is not the clean run's (%1 in %2, clean: %3 in %4)")
                       .arg(failed ? failed->path : QStringLiteral("none"), failed ? failed->step : QString(),
                            same ? same->path : QStringLiteral("none"), same ? same->step : QString());
            return out;
        }
        const QString step = failed->step;
        const QString before = kSteps.value(kSteps.indexOf(step) - 1);

        // Right after the step: each file as before it or as the step meant
        // (what stood after the step, or a whole version the step wrote and
        // then wrote again). A renamed ledger's files count under either
        // name: a rename that failed leaves them under the old one.
        const auto& was = clean.snapshots.value(before);
        const auto& meant = clean.snapshots.value(step);
        const auto& is = o.snapshots.value(step);
        // An action that failed under way leaves its record: it is finished
        // by the next action or the next start, which the later steps and
        // the end show; right after the step its files are not judged.
        const auto underWay = [](const QMap<QString, QString>& snap) {
            return snap.contains(QStringLiteral("data/Books/") + TextFile::pendingChangesName());
        };
        QSet<QString> keys;
        for (const auto* m : {&was, &meant, &is})
            for (auto i = m->cbegin(); i != m->cend(); ++i)
                keys.insert(i.key());
        const auto kin = [](const QString& a, const QString& b) {
            return a == b || (!lineage(a).isEmpty() && lineage(a) == lineage(b));
        };
        for (const QString& key : keys) {
            if (key.contains(QLatin1String("Coinwheel.lock")) || underWay(is))
                continue;
            QSet<QString> allowed;
            if (!was.contains(key) || !meant.contains(key))
                allowed.insert(QStringLiteral("absent"));
            for (const auto* m : {&was, &meant})
                for (auto i = m->cbegin(); i != m->cend(); ++i)
                    if (kin(i.key(), key))
                        allowed.insert(i.value());
            for (const Written& w : clean.written)
                if (w.step == step && kin(w.key, key))
                    allowed.insert(w.content);
            const QString now = is.value(key, "absent");
            if (!allowed.contains(now))
                out << QStringLiteral("after the step %1: %2 holds %3 (before the step: %4; the step meant: %5)")
                           .arg(step, key, now, was.value(key, "absent"), meant.value(key, "absent"));
        }

        // Never totals over transactions older than those they were
        // computed from: in every state after the failure, a ledger's
        // accounts file is no newer than its transactions file, measured on
        // the clean run's timeline, unless it holds exactly the totals of
        // that file's rows (a version of the accounts file may stand for
        // several of the transactions file: Reconcile totals do not change
        // with a row nobody ticked).
        const int from = kSteps.indexOf(step);
        for (int i = from; i < kSteps.size(); ++i) {
            const auto& snap = o.snapshots.value(kSteps[i]);
            if (underWay(snap))
                continue;
            for (auto f = snap.cbegin(); f != snap.cend(); ++f) {
                if (!f.key().endsWith(QLatin1String("TransData")) || lineage(f.key()).isEmpty())
                    continue;
                QString accountsKey = f.key();
                accountsKey.replace(accountsKey.size() - 9, 9, QStringLiteral("AccountData"));
                if (!snap.contains(accountsKey) || o.agreeing.value(kSteps[i]).contains(accountsKey))
                    continue;
                const QString ledger = lineage(f.key()).section(QLatin1Char(':'), 0, 0);
                const auto& t = m_timeline.value(ledger);
                const int lastTrans = t.lastTrans.value(f.value(), -1);
                const int firstAccounts = t.firstAccounts.value(snap.value(accountsKey), -1);
                if (lastTrans >= 0 && firstAccounts >= 0 && firstAccounts > lastTrans)
                    out << QStringLiteral("after the step %1: %2 holds totals over transactions it does not hold (%3)")
                               .arg(kSteps[i], accountsKey, f.key());
            }
        }

        // At the end: ledger files and BookList hold what the clean run had
        // in them at some step; where they differ from the clean end, the
        // user was told.
        QMap<QString, QSet<QString>> known; // lineage -> contents
        for (const auto& snap : clean.snapshots)
            for (auto i = snap.cbegin(); i != snap.cend(); ++i)
                if (!lineage(i.key()).isEmpty())
                    known[lineage(i.key())].insert(i.value());
        for (const Written& w : clean.written)
            if (!lineage(w.key).isEmpty())
                known[lineage(w.key)].insert(w.content);
        QList<QPair<QString, QString>> told;
        for (const auto& m : o.messages)
            if (!m.second.contains(QLatin1String("version check")))
                told.append(m);
        const auto& end = o.snapshots.value("quit");
        const auto& cleanEnd = clean.snapshots.value("quit");
        QSet<QString> endKeys;
        for (const auto* m : {&end, &cleanEnd})
            for (auto i = m->cbegin(); i != m->cend(); ++i)
                endKeys.insert(i.key());
        for (const QString& key : endKeys) {
            if (holdsNoWork(key) || end.value(key) == cleanEnd.value(key))
                continue;
            const QString l = lineage(key);
            if (l.isEmpty()) {
                out << QStringLiteral("at the end a file stands that the session never made: %1").arg(key);
                continue;
            }
            // A version the clean run never had comes from a session that
            // went another way after the failure (a ledger that could not be
            // read was not edited); it must still hold everything the
            // file held before the session.
            if (end.contains(key) && !known.value(l).contains(end.value(key))
                && !holdsAllItHeld(key, o.folder + QStringLiteral("/home")))
                out << QStringLiteral("at the end %1 holds %2, less than it held before the session (clean end: %3)")
                           .arg(key, end.value(key), cleanEnd.value(key, "absent"));
            if (!named(key, told))
                out << QStringLiteral("at the end %1 holds %2, not the clean run's %3, and no message named it")
                           .arg(key, end.value(key, "absent"), cleanEnd.value(key, "absent"));
        }

        // A failed save is told, but for the lock's and the window positions',
        // which are passed over quietly.
        const bool save = failed->kind != QLatin1String("read")
            && !(failed->kind == QLatin1String("open") && !failed->path.endsWith(QLatin1String("XXXXXX")));
        // A folder's sync belongs to the save that renamed a file into it
        // just before.
        QString savedFile = failed->path;
        if (failed->kind == QLatin1String("sync")) {
            for (const Op* op = failed; op-- != o.ops.constData();) {
                if (op->kind != QLatin1String("rename"))
                    continue;
                const QString into = op->path.section(QStringLiteral(" -> "), 1);
                if (into.startsWith(failed->path + QLatin1Char('/')))
                    savedFile = into;
                break;
            }
        }
        const bool quiet = savedFile.contains(QLatin1String("Coinwheel.lock"))
            || savedFile.contains(QLatin1String("WindowData"));
        if (save && !quiet && told.isEmpty())
            out << QStringLiteral("the failed save was not told");
        // Each problem says which operation failed, on which file, in which step.
        const QString where = QStringLiteral("[%1 of %2, step %3] ")
                                  .arg(failed->kind, QFileInfo(failed->path.section(QStringLiteral(" -> "), 0, 0)).fileName(), step);
        for (QString& p : out)
            p.prepend(where);
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_shim = qEnvironmentVariable("CW_IOFAULT_SHIM");
        if (m_shim.isEmpty() || !QFileInfo::exists(m_shim))
            QSKIP("the fault shim is not built (CW_IOFAULT_SHIM)");
        QVERIFY(m_runs.isValid());
        m_folder = m_runs.path();
        // CW_SWEEP_KEEP=<folder> keeps every run's files, report and
        // operations there.
        if (const QString keep = qEnvironmentVariable("CW_SWEEP_KEEP"); !keep.isEmpty()) {
            m_folder = keep;
            QDir().mkpath(keep);
        }
    }

    void everyFailedFileOperationLosesNothingAndIsTold()
    {
        // The clean session, twice: its operations must come in the same
        // order every time, or "the Nth" would mean different operations.
        const QList<Outcome> cleanRuns = run({Case{{}, {}, 1}, Case{{}, {}, 2}});
        const Outcome& clean = cleanRuns[0];
        QVERIFY2(clean.exitCode == 0 && !clean.crashed, clean.errors.constData());
        QVERIFY2(clean.skipped.isEmpty(), qPrintable(clean.skipped.join("; ")));
        // Without a network the version check says so; nothing else is said.
        for (const auto& m : clean.messages)
            QVERIFY2(m.second.contains(QLatin1String("version check")), qPrintable(m.second));
        QCOMPARE(clean.snapshots.keys().size(), kSteps.size());
        QStringList first, second;
        for (const Op& op : cleanRuns[0].ops)
            first << op.kind + QLatin1Char(' ') + op.path + QLatin1Char(' ') + op.step;
        for (const Op& op : cleanRuns[1].ops)
            second << op.kind + QLatin1Char(' ') + op.path + QLatin1Char(' ') + op.step;
        QCOMPARE(second, first);

        m_timeline = timelines(clean);
        QMap<QString, int> counts;
        for (const Op& op : clean.ops)
            counts[op.kind] = std::max(counts[op.kind], op.n);
        QList<Case> cases;
        for (const QString& kind : kKinds) {
            QVERIFY2(counts.value(kind) > 0, qPrintable(kind)); // the session does each kind
            for (int n = 1; n <= counts.value(kind); ++n)
                for (const QString& e : kErrnos)
                    cases.append(Case{kind, e, n});
        }
        qInfo("%lld faulted runs (open %d, read %d, write %d, sync %d, rename %d, each with EIO and ENOSPC)",
              qlonglong(cases.size()), counts["open"], counts["read"], counts["write"], counts["sync"], counts["rename"]);

        QStringList failures;
        run(cases, [&](const Outcome& o) {
            for (const QString& text : problems(o, clean))
                failures << o.c.id() + QLatin1String(": ") + text;
        });
        failures.sort();
        for (const QString& f : failures)
            qWarning("%s", qPrintable(f));
        QVERIFY2(failures.isEmpty(), qPrintable(QStringLiteral("%1 problems in %2 runs").arg(failures.size()).arg(cases.size())));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestIoFaultSweep, "--session", 3,
                        [](int argc, char** argv) { return session(argc, argv, QString::fromLocal8Bit(argv[2])); })
#include "tst_iofaultsweep.moc"
