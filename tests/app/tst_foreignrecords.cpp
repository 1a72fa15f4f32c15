// Records of an action left under way that the program must never carry
// out as they stand, met at start: steps no action writes (a folder moved,
// BookList removed or renamed, a file moved between the data folder and the
// one above it), a real booking's and a real rename's record with one bit
// flipped (at every byte), a new version that is not the one recorded
// (other bytes, a pipe, a link to a file outside), a record far past any
// size the program writes, and a record of the first form from a data
// folder since moved elsewhere.
//
// On the real executable: no file of the data folders changes, nothing
// outside them is touched, and the start says so on standard error. Then
// on a copy of this test run as the program (Startup::run with the real
// windows, its questions answered): the user is asked once, on screen,
// and sets the action aside, after which every ledger opens and saves, and
// every file that was there is there still or in the folder set aside.
#include "app/app.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "realprogram.h"
#include "store/changerecord.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Files = QMap<QString, QByteArray>;
using TestEnv::dataRoot;
using TestEnv::writeFile;

QString booksOf(const QString& home)
{
    return dataRoot(home) + QStringLiteral("/Books");
}

QByteArray native(const QString& path)
{
    return TextFile::nativePath(path);
}

// Every entry below a folder but the lock and the window positions, by its
// path there: a file by its bytes, anything else by what it is.
Files filesOf(const QString& root)
{
    Files out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(root).relativeFilePath(path);
        // The program's own settings, its run-time folder and the window
        // positions are none of the data.
        if (rel.endsWith(QLatin1String("Coinwheel.lock")) || rel.endsWith(QLatin1String("WindowData"))
            || rel.startsWith(QLatin1String(".config")) || rel.startsWith(QLatin1String("run")))
            continue;
        struct stat st {};
        ::lstat(native(path).constData(), &st);
        if (S_ISLNK(st.st_mode))
            out.insert(rel, "link to " + QFile::symLinkTarget(path).toUtf8());
        else if (S_ISFIFO(st.st_mode))
            out.insert(rel, "pipe");
        else if (S_ISDIR(st.st_mode))
            out.insert(rel, "folder");
        else if (st.st_size > (1 << 24))
            out.insert(rel, "large, " + QByteArray::number(qint64(st.st_size)));
        else {
            QFile f(path);
            out.insert(rel, f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)"));
        }
    }
    return out;
}

QByteArray ledgerTrans(const char* who, int rows)
{
    QByteArray out;
    for (int i = 0; i < rows; ++i)
        out += QStringLiteral("@#@Rent@#@%1/1/2024@#@%2 rent %3@#@%3@#@-500.00@#@0@#@-500.00@#@@#@@#@false@#@Never@#@\n")
                   .arg(i % 12 + 1)
                   .arg(QLatin1String(who))
                   .arg(i)
                   .toUtf8();
    return out;
}

const QByteArray kAccounts = "999@#@Bank@#@Initial Balance@#@1000@#@@#@@#@@#@\n999@#@Rent@#@Expense@#@0@#@@#@@#@@#@\n";

// Two ledgers, Home and Shop, BookList, and a file outside the data folders.
void makeFixture(const QString& home)
{
    const QString books = booksOf(home) + QLatin1Char('/');
    QDir().mkpath(books);
    writeFile(dataRoot(home) + QStringLiteral("/BookList"), "  Home\n  Shop\n");
    writeFile(books + QStringLiteral("  HomeAccountData"), kAccounts);
    writeFile(books + QStringLiteral("  HomeTransData"), ledgerTrans("Home", 3));
    writeFile(books + QStringLiteral("  HomeNotes"), "Call the landlord");
    writeFile(books + QStringLiteral("  ShopAccountData"), kAccounts);
    writeFile(books + QStringLiteral("  ShopTransData"), ledgerTrans("Shop", 2));
    writeFile(home + QStringLiteral("/outside"), "the user's own file");
}

// A folder holding a file: a step that removes it stops the action there.
void makeObstacle(const QString& path)
{
    QDir().mkpath(path);
    writeFile(path + QStringLiteral("/inside"), "x");
}

// A booking's record as the program writes it, left standing before its
// accounts are put in place; the obstacle that stopped it is gone, so the
// record as written would be finished.
void leaveBooking(const QString& home)
{
    const QString books = booksOf(home);
    const QString obstacle = books + QStringLiteral("/obstacle");
    makeObstacle(obstacle);
    TextFile::Changes changes(books, false);
    changes.describe(QStringLiteral("saving the ledger \"Home\""));
    changes.replace(books + QStringLiteral("/  HomeTransData"), ledgerTrans("Home", 4));
    changes.remove(obstacle);
    changes.replace(books + QStringLiteral("/  HomeAccountData"), kAccounts + "999@#@Salary@#@Revenue@#@0@#@@#@@#@@#@\n");
    changes.replace(dataRoot(home) + QStringLiteral("/BookList"), QByteArray("  Home\n  Shop\n"));
    changes.commit();
    QDir(obstacle).removeRecursively();
}

// A ledger rename's record, left standing before its first step.
void leaveRename(const QString& home)
{
    const QString books = booksOf(home) + QLatin1Char('/');
    const QString obstacle = books + QStringLiteral("obstacle");
    makeObstacle(obstacle);
    TextFile::Changes changes(booksOf(home), false);
    changes.describe(QStringLiteral("renaming the ledger \"Home\" to \"Office\""));
    changes.remove(obstacle);
    for (const char* ending : {"AccountData", "TransData", "Notes"})
        changes.rename(books + QStringLiteral("  Home") + QLatin1String(ending),
                       books + QStringLiteral("  Office") + QLatin1String(ending));
    changes.replace(dataRoot(home) + QStringLiteral("/BookList"), QByteArray("  Office\n  Shop\n"));
    changes.commit();
    QDir(obstacle).removeRecursively();
}

// A rename of the open ledger, whose lists are written under the new name,
// left standing before its first step.
void leaveRenameWithLists(const QString& home)
{
    const QString books = booksOf(home) + QLatin1Char('/');
    const QString obstacle = books + QStringLiteral("obstacle");
    makeObstacle(obstacle);
    TextFile::Changes changes(booksOf(home), false);
    changes.describe(QStringLiteral("renaming the ledger \"Home\" to \"Office\""));
    changes.remove(obstacle);
    changes.replace(books + QStringLiteral("  OfficeAccountData"), kAccounts);
    changes.remove(books + QStringLiteral("  HomeAccountData"));
    changes.replace(books + QStringLiteral("  OfficeTransData"), ledgerTrans("Home", 3));
    changes.remove(books + QStringLiteral("  HomeTransData"));
    changes.rename(books + QStringLiteral("  HomeNotes"), books + QStringLiteral("  OfficeNotes"));
    changes.replace(dataRoot(home) + QStringLiteral("/BookList"), QByteArray("  Office\n  Shop\n"));
    changes.commit();
    QDir(obstacle).removeRecursively();
}

QString recordOf(const QString& home)
{
    return booksOf(home) + QLatin1Char('/') + TextFile::pendingChangesName();
}

// A record whose steps are given, with a right checksum: only its steps
// are wrong.
void writeSteps(const QString& home, const std::vector<TextFile::Record::Step>& steps)
{
    const TextFile::Record::Places at(booksOf(home));
    writeFile(recordOf(home), TextFile::Record::text(QStringLiteral("saving the ledger \"Home\""), steps, at));
}

QString newVersionOf(const QString& home, const QString& file)
{
    for (const QString& f : QDir(booksOf(home)).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (f.contains(file + QStringLiteral(".coinwheel-save-")))
            return booksOf(home) + QLatin1Char('/') + f;
    }
    return {};
}

QString accountsNewVersion(const QString& home)
{
    return newVersionOf(home, QStringLiteral("AccountData"));
}

// Leaves the record of a case below a fresh home.
void leaveCase(const QString& home, const QString& kind, int at)
{
    makeFixture(home);
    using Step = TextFile::Record::Step;
    const QByteArray books = native(booksOf(home));
    const QByteArray above = native(dataRoot(home));
    if (kind == QLatin1String("folder step")) {
        writeSteps(home, {{Step::Rename, above + "/Books", above + "/Books-moved", {}, {}},
                          {Step::Remove, books + "/  HomeNotes", {}, {}, {}}});
    } else if (kind == QLatin1String("BookList removed")) {
        writeSteps(home, {{Step::Rename, above + "/BookList", above + "/BookList.old", {}, {}},
                          {Step::Remove, above + "/BookList.old", {}, {}, {}}});
    } else if (kind == QLatin1String("BookList renamed")) {
        writeSteps(home, {{Step::Rename, above + "/BookList", books + "/BookList", {}, {}},
                          {Step::Remove, books + "/  HomeNotes", {}, {}, {}}});
    } else if (kind == QLatin1String("a rename up out of the data folder")) {
        writeSteps(home, {{Step::Rename, books + "/  HomeAccountData", above + "/  HomeAccountData", {}, {}},
                          {Step::Remove, books + "/  HomeNotes", {}, {}, {}}});
    } else if (kind == QLatin1String("a booking, one bit flipped") || kind == QLatin1String("a rename, one bit flipped")) {
        if (kind.startsWith(QLatin1String("a booking")))
            leaveBooking(home);
        else
            leaveRename(home);
        QFile f(recordOf(home));
        f.open(QIODevice::ReadOnly);
        QByteArray bytes = f.readAll();
        f.close();
        bytes[at] = char(bytes[at] ^ (1 << (at % 8)));
        QFile::remove(recordOf(home));
        writeFile(recordOf(home), bytes);
    } else if (kind.startsWith(QLatin1String("a new version"))) {
        leaveBooking(home);
        const QString newVersion = accountsNewVersion(home);
        QFile::remove(newVersion);
        if (kind.endsWith(QLatin1String("other bytes")))
            writeFile(newVersion, kAccounts + "999@#@Salary@#@Revenue@#@9@#@@#@@#@@#@\n");
        else if (kind.endsWith(QLatin1String("pipe")))
            ::mkfifo(native(newVersion).constData(), 0644);
        else
            ::symlink(native(home + QStringLiteral("/outside")).constData(), native(newVersion).constData());
    } else if (kind == QLatin1String("a rename, a later new version missing")) {
        // Its first steps could be taken, the third cannot: none is.
        leaveRenameWithLists(home);
        QFile::remove(newVersionOf(home, QStringLiteral("  OfficeTransData")));
    } else if (kind == QLatin1String("an oversized record")) {
        writeFile(recordOf(home), "Coinwheel changes 3\n");
        QFile::resize(recordOf(home), qint64(3) << 30);
    } else if (kind == QLatin1String("the first form, from a moved folder")) {
        const QString old = home + QStringLiteral("/old/Books/");
        const QString temp = QStringLiteral(".  HomeAccountData.coinwheel-save-AbC123");
        writeFile(booksOf(home) + QLatin1Char('/') + temp, kAccounts + "999@#@Salary@#@Revenue@#@0@#@@#@@#@@#@\n");
        writeFile(recordOf(home), "Coinwheel changes 1\nreplace " + native(old + temp).toHex() + ' '
                                      + native(old + QStringLiteral("  HomeAccountData")).toHex() + "\nreplace "
                                      + native(old + QStringLiteral(".  HomeTransData.coinwheel-save-XyZ987")).toHex()
                                      + ' ' + native(old + QStringLiteral("  HomeTransData")).toHex() + "\nend\n");
    }
}

// --- the copy run as the program -------------------------------------------

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void say(const QString& line)
{
    QString one = line;
    one.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    std::fprintf(stderr, "%s\n", one.toUtf8().constData());
    std::fflush(stderr);
}

// Once the window stands and the question is answered: each ledger opened,
// a transaction changed and the ledger saved.
void drive()
{
    SplashWindow::instance()->Timer1_Action();
    TestEnv::waitFor([] { return TestSeam::seam().askAnswers.isEmpty(); }, 20000);
    settle();
    SummaryWindow* w = SummaryWindow::instance();
    for (const QString& shown : TestSeam::seam().shown) {
        if (!TestSeam::seam().messages.contains(shown))
            say(QStringLiteral("asked\t") + shown);
    }
    for (int row = 0; row < w->LedgerList->rowCount(); ++row) {
        const QString name = w->LedgerList->cell(row, 0);
        QTest::mouseClick(w->LedgerList->viewport(), Qt::LeftButton, {},
                          w->LedgerList->visualRect(w->LedgerList->list()->index(row, 0)).center());
        settle();
        say(QStringLiteral("opened\t%1\t%2\t%3").arg(name.trimmed()).arg(w->transBox->rowCount()).arg(w->accountsBox->rowCount()));
        if (w->transBox->rowCount() > 0) {
            w->transBox->setCell(0, Trans::Amount, QStringLiteral("-7.00"));
            w->transBox->setCell(0, Trans::Total, QStringLiteral("-7.00"));
            w->calcAll();
            settle();
        }
    }
    say(QStringLiteral("ready"));
}

int program(int argc, char** argv)
{
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestSeam::seam().askAnswers.enqueue(QStringLiteral("Set Aside"));
    TestSeam::seam().onMessage = [](const QString& text) {
        // (The version check, which finds no server here, is no part of it.)
        if (!text.contains(QLatin1String("version check")))
            say(QStringLiteral("message\t") + text);
    };
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9")));
    QTimer::singleShot(0, &app, [&] { QTimer::singleShot(0, &app, [] { drive(); }); });
    return Startup::run(app);
}

// Runs programs side by side, each until its sign is on its standard
// error (or it ends), then quits it with SIGTERM.
struct Run {
    QString id;
    QString home;
    std::unique_ptr<RealProgram> program;
    QByteArray errors;
    bool signed_ = false;
};

void runAll(std::vector<Run>& runs, const QByteArray& sign, const QString& executable, const QStringList& arguments)
{
    const size_t side = 6;
    for (size_t first = 0; first < runs.size(); first += side) {
        const size_t end = std::min(runs.size(), first + side);
        for (size_t i = first; i < end; ++i) {
            Run& r = runs[i];
            r.program = std::make_unique<RealProgram>(RealProgram::under(r.home));
            if (!executable.isEmpty())
                r.program->setExecutable(executable);
            QProcessEnvironment env = r.program->process.processEnvironment();
            env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
            r.program->process.setProcessEnvironment(env);
            r.program->start(arguments);
        }
        TestEnv::waitFor([&] {
            bool all = true;
            for (size_t i = first; i < end; ++i) {
                Run& r = runs[i];
                if (r.signed_ || r.program->process.state() == QProcess::NotRunning)
                    continue;
                r.errors += r.program->process.readAllStandardError();
                if (r.errors.contains(sign)) {
                    r.signed_ = true;
                    r.program->signal(SIGTERM);
                } else {
                    all = false;
                }
            }
            return all;
        }, 120000);
        for (size_t i = first; i < end; ++i) {
            runs[i].program->process.waitForFinished(30000);
            runs[i].errors += runs[i].program->process.readAllStandardError();
        }
    }
}

QStringList linesOf(const QByteArray& errors, const QString& kind)
{
    QStringList out;
    for (const QByteArray& l : errors.split('\n')) {
        if (l.startsWith(QByteArray(kind.toUtf8() + '\t')))
            out << QString::fromUtf8(l.mid(kind.size() + 1));
    }
    return out;
}

} // namespace

class TestForeignRecords : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    struct Case {
        QString kind;
        int at = 0; // the byte flipped
    };

    static std::vector<Case> cases(int stride)
    {
        std::vector<Case> out;
        for (const char* k : {"folder step", "BookList removed", "BookList renamed", "a rename up out of the data folder",
                              "a new version of other bytes", "a new version that is a pipe",
                              "a new version that is a link outside", "a rename, a later new version missing",
                              "an oversized record",
                              "the first form, from a moved folder"})
            out.push_back({QString::fromLatin1(k)});
        // One bit flipped, at every `stride`th byte of the record.
        for (const char* k : {"a booking, one bit flipped", "a rename, one bit flipped"}) {
            QTemporaryDir probe;
            leaveCase(probe.path(), QString::fromLatin1(k), 0);
            const qint64 size = QFileInfo(recordOf(probe.path())).size();
            for (qint64 at = 0; at < size; at += stride)
                out.push_back({QString::fromLatin1(k), int(at)});
        }
        return out;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariable("CW_EXECUTABLE").isEmpty())
            QSKIP("the program's path is not given (CW_EXECUTABLE)");
    }

    // The real program changes nothing and tells the user.
    void theProgramActsOnNoneAndTells()
    {
        std::vector<Run> runs;
        std::vector<Files> before;
        int n = 0;
        for (const Case& c : cases(1)) {
            const QString home = m_dir.path() + QStringLiteral("/real%1").arg(n++);
            leaveCase(home, c.kind, c.at);
            runs.push_back({QStringLiteral("%1 (byte %2)").arg(c.kind).arg(c.at), home, nullptr, {}, false});
            before.push_back(filesOf(home));
        }
        runAll(runs, "could not be finished", {}, {});
        qInfo("%d starts", int(runs.size()));
        QStringList problems;
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& r = runs[i];
            if (!r.signed_)
                problems << r.id + QStringLiteral(": not told");
            // Told which file stops it, and why.
            if (r.id.startsWith(QLatin1String("a rename, a later new version missing"))
                && !r.errors.contains("  OfficeTransData: its new version is missing"))
                problems << r.id + QStringLiteral(": told ") + QString::fromUtf8(r.errors.right(1000));
            const Files now = filesOf(r.home);
            if (now != before[i]) {
                QStringList changed;
                for (const QString& k : now.keys() + before[i].keys()) {
                    if (now.value(k) != before[i].value(k) && !changed.contains(k))
                        changed << k;
                }
                problems << r.id + QStringLiteral(": changed ") + changed.join(QStringLiteral(", "));
            }
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // Set aside, every ledger opens and saves, and nothing is lost.
    void afterSettingAsideEveryLedgerOpensAndSaves()
    {
        std::vector<Run> runs;
        std::vector<Files> before;
        int n = 0;
        for (const Case& c : cases(53)) {
            const QString home = m_dir.path() + QStringLiteral("/aside%1").arg(n++);
            leaveCase(home, c.kind, c.at);
            runs.push_back({QStringLiteral("%1 (byte %2)").arg(c.kind).arg(c.at), home, nullptr, {}, false});
            before.push_back(filesOf(home));
        }
        runAll(runs, "ready", QCoreApplication::applicationFilePath(), {QStringLiteral("--program")});
        qInfo("%d starts", int(runs.size()));
        QStringList problems;
        for (size_t i = 0; i < runs.size(); ++i) {
            const Run& r = runs[i];
            const QString id = r.id + QStringLiteral(": ");
            if (!r.signed_) {
                problems << id + QStringLiteral("did not get through");
                continue;
            }
            const QStringList asked = linesOf(r.errors, QStringLiteral("asked"));
            if (asked.size() != 1 || !asked.first().startsWith(QLatin1String("Coinwheel cannot finish"))
                || !asked.first().contains(recordOf(r.home)))
                problems << id + QStringLiteral("asked ") + asked.join(QStringLiteral(" | "));
            const QStringList messages = linesOf(r.errors, QStringLiteral("message"));
            const QString folderName = QStringLiteral("Unfinished change ");
            if (messages.size() != 1 || !messages.first().contains(booksOf(r.home) + QLatin1Char('/') + folderName))
                problems << id + QStringLiteral("told ") + messages.join(QStringLiteral(" | "));
            const QStringList opened = linesOf(r.errors, QStringLiteral("opened"));
            if (opened.size() != 2)
                problems << id + QStringLiteral("listed ") + opened.join(QStringLiteral(" | "));
            for (const QString& o : opened) {
                if (o.section(QLatin1Char('\t'), 1, 1).toInt() == 0 || o.section(QLatin1Char('\t'), 2, 2).toInt() == 0)
                    problems << id + QStringLiteral("opened empty: ") + o;
            }
            // Saved: each ledger's transactions hold the changed amount.
            const Files now = filesOf(r.home);
            for (const QString& ledger : {QStringLiteral("Home"), QStringLiteral("Shop")}) {
                const QString trans = QStringLiteral("Application Support/Coinwheel/Books/  %1TransData").arg(ledger);
                const QString key = QDir(r.home).relativeFilePath(booksOf(r.home) + QStringLiteral("/  %1TransData").arg(ledger));
                if (!now.value(key).contains("-7.00"))
                    problems << id + QStringLiteral("not saved: ") + trans;
            }
            // Nothing lost: each file that was there is there, or set aside.
            QByteArrayList aside;
            for (auto f = now.cbegin(); f != now.cend(); ++f) {
                if (f.key().contains(folderName))
                    aside << f.value();
            }
            if (aside.isEmpty())
                problems << id + QStringLiteral("nothing set aside");
            for (auto f = before[i].cbegin(); f != before[i].cend(); ++f) {
                const bool ledgerFile = f.key().endsWith(QLatin1String("TransData")) || f.key().endsWith(QLatin1String("AccountData"));
                if (now.contains(f.key()) && (now.value(f.key()) == f.value() || ledgerFile))
                    continue;
                if (!aside.contains(f.value()))
                    problems << id + QStringLiteral("lost ") + f.key();
            }
            if (now.value(QStringLiteral("outside")) != "the user's own file")
                problems << id + QStringLiteral("touched the file outside");
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // A read of a new version that fails is told with the error it met
    // and the file, never as a new version missing or not as recorded,
    // which would invite setting a sound change aside. The window's
    // opening tries again, and the booking is finished.
    void aReadThatFailsIsToldWithItsErrorAndFile_data()
    {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("told");
        QTest::newRow("input/output error") << "EIO" << QByteArray("Input/output error");
        QTest::newRow("permission denied") << "EACCES" << QByteArray("Permission denied");
    }
    void aReadThatFailsIsToldWithItsErrorAndFile()
    {
        QFETCH(QString, error);
        QFETCH(QByteArray, told);
        const QString home = m_dir.path() + QStringLiteral("/readfails-") + error;
        makeFixture(home);
        leaveBooking(home);
        const QString newVersion = accountsNewVersion(home);
        QVERIFY(!newVersion.isEmpty());
        RealProgram program(RealProgram::under(home));
        if (!program.failFileOperation(newVersion, QStringLiteral("read"), error, 1))
            QSKIP("the failing disk is not built (CW_IOFAULT_SHIM)");
        QProcessEnvironment env = program.process.processEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
        program.process.setProcessEnvironment(env);
        program.start();
        QByteArray errors;
        TestEnv::waitFor([&] {
            errors += program.process.readAllStandardError();
            return errors.contains("SummaryWindow(") || program.process.state() == QProcess::NotRunning;
        }, 120000);
        program.signal(SIGTERM);
        program.process.waitForFinished(30000);
        errors += program.process.readAllStandardError();
        QVERIFY2(errors.contains(QByteArray(native(newVersion) + ": " + told)), errors.right(3000).constData());
        QVERIFY2(!errors.contains("is missing") && !errors.contains("does not hold"), errors.right(3000).constData());
        QVERIFY(!QFile::exists(recordOf(home)));
        const QString accounts = QDir(home).relativeFilePath(booksOf(home) + QStringLiteral("/  HomeAccountData"));
        QVERIFY(filesOf(home).value(accounts).contains("Salary"));
    }

    // A lock that cannot be had for another reason than a running copy (a
    // folder holding a file stands in its place) may hide another copy at
    // work: the start finishes nothing and sweeps nothing it may need, and
    // says why. With the lock, the same start finishes the action.
    void aLockThatCannotBeHadFinishesNothing()
    {
        std::vector<Run> runs;
        std::vector<Files> before;
        for (const bool lockable : {false, true}) {
            const QString home = m_dir.path() + (lockable ? QStringLiteral("/locked") : QStringLiteral("/unlocked"));
            makeFixture(home);
            leaveBooking(home);
            writeFile(booksOf(home) + QStringLiteral("/.  ShopTransData.coinwheel-save-Zz9999"), "another copy's save");
            if (!lockable)
                writeFile(booksOf(home) + QStringLiteral("/Coinwheel.lock/inside"), "x");
            runs.push_back({lockable ? QStringLiteral("locked") : QStringLiteral("unlocked"), home, nullptr, {}, false});
            before.push_back(filesOf(home));
        }
        runAll(runs, "SummaryWindow(", {}, {});
        QVERIFY(runs[0].signed_ && runs[1].signed_);
        QVERIFY2(runs[0].errors.contains("cannot be locked") && runs[0].errors.contains("another copy of Coinwheel may be using it"),
                 runs[0].errors.right(2000).constData());
        QCOMPARE(filesOf(runs[0].home), before[0]);
        const Files finished = filesOf(runs[1].home);
        QVERIFY(finished != before[1]);
        for (const QString& k : finished.keys())
            QVERIFY2(!k.contains(QLatin1String(".coinwheel-")), qPrintable(k));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestForeignRecords, "--program", 2, program)
#include "tst_foreignrecords.moc"
