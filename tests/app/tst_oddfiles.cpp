// Files that are not what they seem: each file the program reads (the
// window positions, in both folders, BookList, the preference, a ledger's
// accounts and transactions, its notes, the import source and the user's
// guide beside the program) made a FIFO, a link to a device node, or a
// folder. The program starts, opens the ledger, its notes, the preference
// and the import, does not hang or crash, names the file where it shows a
// message, writes nothing over it, and quits on SIGTERM.
//
// Files read at start-up are tried on the real executable. What needs the
// windows driven (a ledger, its notes, the preference window, the import)
// is tried on a copy of this test run as the program: it starts the
// program's own way (Startup::run, which SIGTERM ends) with the real
// windows, and prints every message it shows and "ready" once done.
//
// And window positions that cannot be read (the disk failing with EIO on
// opening or reading them) are not written over when the windows close;
// and a folder the program keeps files in that is a file holds up neither
// starting nor quitting.
#include "app/app.h"
#include "app/prefswindow.h"
#include "app/splashwindow.h"
#include "app/startup.h"
#include "mainwindow/summarywindow.h"
#include "realprogram.h"
#include "reports/customimportwindow.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define CW_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CW_ADDRESS_SANITIZER
#endif
#endif

namespace {

enum class Odd { Fifo, DeviceLink, Folder };

// The files, where they lie below a home (the usual folders), whether the
// program reads them at start-up, and whether a message names them when
// they cannot be read.
struct Target {
    const char* name;
    const char* folder; // below the home
    bool startup;       // read or written by starting and quitting alone
    bool named;         // a message names it
};
const Target kTargets[] = {
    {"AppName_WindowData", ".config", true, false},
    {"WindowData", ".local/share/Application Support/Coinwheel/Books", true, false},
    {"BookList", ".local/share/Application Support/Coinwheel", true, true},
    {"Coinwheel Preferences", ".config", true, true},
    {"  HomeAccountData", ".local/share/Application Support/Coinwheel/Books", false, true},
    {"  HomeTransData", ".local/share/Application Support/Coinwheel/Books", false, true},
    {"  HomeNotes", ".local/share/Application Support/Coinwheel/Books", false, true},
    {"statement.csv", "", false, true}, // the import source
    {"User's Guide.pdf", nullptr, true, false}, // beside the program
};

const char* const kBooks = ".local/share/Application Support/Coinwheel/Books";

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// A ledger Home with its notes, BookList, the preference and a statement to
// import, as a user has them. The window positions are left out: written
// when the main window closes, they show that it did.
void makeFixture(const QString& home)
{
    const QString books = home + QLatin1Char('/') + QLatin1String(kBooks);
    writeFile(home + QStringLiteral("/.local/share/Application Support/Coinwheel/BookList"), "  Home\n");
    writeFile(books + QStringLiteral("/  HomeAccountData"),
              "999@#@Bank@#@Initial Balance@#@1000@#@@#@@#@@#@\n999@#@Rent@#@Expense@#@0@#@@#@@#@@#@\n");
    writeFile(books + QStringLiteral("/  HomeTransData"),
              "@#@Rent@#@1/1/2024@#@Rent@#@1@#@-500.00@#@0@#@-500.00@#@@#@@#@false@#@Never@#@\n");
    writeFile(books + QStringLiteral("/  HomeNotes"), "Call the landlord");
    writeFile(home + QStringLiteral("/.config/Coinwheel Preferences"), "\x05" "12345");
    writeFile(home + QStringLiteral("/statement.csv"), "1,Rent,20240215,-12.50,Plumber\n");
}

// Children of this test are kept from eating the machine should a reader
// read without end: a file of the zero device read whole ends in an
// allocation failure, and one copied ends at the file size limit, rather
// than when memory or the disk runs out. (A sanitizer's runtime reserves
// more address space than any limit would leave it.)
void bound(QProcess& p)
{
    p.setChildProcessModifier([] {
        const rlimit fileSize{rlim_t(1) << 28, rlim_t(1) << 28};
        ::setrlimit(RLIMIT_FSIZE, &fileSize);
#ifndef CW_ADDRESS_SANITIZER
        const rlimit memory{rlim_t(4) << 30, rlim_t(4) << 30};
        ::setrlimit(RLIMIT_AS, &memory);
#endif
    });
}

QByteArray native(const QString& path)
{
    return QFile::encodeName(path);
}

// --- the copy run as the program ---------------------------------------

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

void say(const QByteArray& line)
{
    std::fprintf(stderr, "%s\n", line.constData());
    std::fflush(stderr);
}

// Everything a user would open: the splash's time up, the ledger Home
// clicked, its notes, the preference window (cancelled), the import of the
// statement.
void drive(App& app, const QString& source)
{
    SplashWindow::instance()->Timer1_Action();
    settle();
    SummaryWindow* w = SummaryWindow::instance();
    QApplication::setActiveWindow(w);
    for (int row = 0; row < w->LedgerList->rowCount(); ++row) {
        if (w->LedgerList->cell(row, 0) == QLatin1String("  Home"))
            QTest::mouseClick(w->LedgerList->viewport(), Qt::LeftButton, {},
                              w->LedgerList->visualRect(w->LedgerList->list()->index(row, 0)).center());
    }
    settle();
    w->Toolbar11_Action(QStringLiteral("Notes"));
    settle();
    app._filePreferences_Action();
    settle();
    if (PrefsWindow::exists())
        PrefsWindow::instance()->PushButton2->click();
    settle();
    w->showImport();
    settle();
    TestSeam::seam().openAnswers.enqueue(source);
    QTest::mouseClick(CustomImportWindow::instance()->PushButton1, Qt::LeftButton);
    settle();
    say("ready");
}

int session(int argc, char** argv, const QString& source)
{
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestSeam::seam().onMessage = [](const QString& text) {
        QString one = text;
        one.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        say("message\t" + one.toUtf8());
    };
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9"))); // no web
    // After start-up's own first step (App::Event_Open, queued by
    // Startup::run), which reads the preference and the window positions.
    QTimer::singleShot(0, &app, [&] { QTimer::singleShot(0, &app, [&] { drive(app, source); }); });
    return Startup::run(app);
}

} // namespace

Q_DECLARE_METATYPE(Odd)

class TestOddFiles : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_programCopy; // the program in a folder of its own, for the guide beside it

    // Puts `odd` at `path`; false (with a skip) where device nodes cannot be made.
    bool place(const QString& path, Odd odd, const QString& node)
    {
        QFile::remove(path);
        QDir(path).removeRecursively();
        QDir().mkpath(QFileInfo(path).absolutePath());
        switch (odd) {
        case Odd::Fifo:
            return ::mkfifo(native(path).constData(), 0644) == 0;
        case Odd::DeviceLink:
            // The zero device's numbers, in the test's own folder: a file
            // that never ends.
            if (!QFileInfo::exists(node) && ::mknod(native(node).constData(), S_IFCHR | 0666, makedev(1, 5)) != 0)
                return false;
            return ::symlink(native(node).constData(), native(path).constData()) == 0;
        case Odd::Folder:
            return QDir().mkpath(path);
        }
        return false;
    }

    static QString whatItIs(const QString& path, const QString& node)
    {
        struct stat st {};
        if (::lstat(native(path).constData(), &st) != 0)
            return QStringLiteral("gone");
        if (S_ISFIFO(st.st_mode))
            return QStringLiteral("fifo");
        if (S_ISDIR(st.st_mode))
            return QDir(path).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System)
                ? QStringLiteral("empty folder")
                : QStringLiteral("folder with something in it");
        if (S_ISLNK(st.st_mode)) {
            if (QFile::symLinkTarget(path) != node)
                return QStringLiteral("link elsewhere");
            if (::lstat(native(node).constData(), &st) != 0 || !S_ISCHR(st.st_mode) || st.st_rdev != makedev(1, 5))
                return QStringLiteral("link to what is no longer the device");
            return QStringLiteral("link to the device");
        }
        return QStringLiteral("something else");
    }
    static QString expected(Odd odd)
    {
        return odd == Odd::Fifo ? QStringLiteral("fifo")
                                : odd == Odd::Folder ? QStringLiteral("empty folder") : QStringLiteral("link to the device");
    }

    // Runs `program` until `sign` is on its standard error, within a
    // generous bound (it neither hangs nor ends first), then quits it with
    // SIGTERM, which must end it cleanly. `errors` gets all it wrote there.
    static void runUntil(RealProgram& program, const QByteArray& sign, QByteArray& errors,
                         const QStringList& arguments = {})
    {
        bound(program.process);
        program.start(arguments);
        const bool signed_ = TestEnv::waitFor([&] {
            errors += program.process.readAllStandardError();
            return errors.contains(sign) || program.process.state() == QProcess::NotRunning;
        });
        QVERIFY2(program.process.state() == QProcess::Running, "it ended before it was up");
        QVERIFY2(signed_, "it hangs");
        program.signal(SIGTERM);
        QVERIFY2(program.process.waitForFinished(30000), "SIGTERM did not end it");
        errors += program.process.readAllStandardError();
        QCOMPARE(program.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process.exitCode(), 0);
    }

    // What the program said on standard error, without Qt's painting.
    static void told(const QByteArray& errors)
    {
        QByteArrayList lines = errors.split('\n');
        lines.removeIf([](const QByteArray& l) { return l.startsWith("qt.widgets.painting"); });
        qWarning("%s", lines.join('\n').right(4000).constData());
    }

    // The real program, with a sign on standard error once its main window
    // is drawn: Qt's own account of what it paints.
    static void traceMainWindow(RealProgram& program)
    {
        QProcessEnvironment env = program.process.processEnvironment();
        env.insert(QStringLiteral("QT_LOGGING_RULES"), QStringLiteral("qt.widgets.painting=true"));
        program.process.setProcessEnvironment(env);
    }
    static const QByteArray& mainWindowDrawn()
    {
        static const QByteArray sign = "SummaryWindow(";
        return sign;
    }

    // Both window-position files were written when the main window closed
    // (but for the one under test): the program closed it and quit cleanly.
    static void windowPositionsWritten(const QString& home, const QString& except)
    {
        const QString config = home + QStringLiteral("/.config/AppName_WindowData");
        const QString data = home + QLatin1Char('/') + QLatin1String(kBooks) + QStringLiteral("/WindowData");
        for (const QString& path : {config, data}) {
            if (path != except)
                QVERIFY2(QFileInfo(path).isFile(), qPrintable(path));
        }
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (qEnvironmentVariable("CW_EXECUTABLE").isEmpty())
            QSKIP("the program's path is not given (CW_EXECUTABLE)");
    }

    void oddFilesNeitherHangNorCrashNorAreWrittenOver_data()
    {
        QTest::addColumn<int>("target");
        QTest::addColumn<Odd>("odd");
        for (int t = 0; t < int(std::size(kTargets)); ++t) {
            for (const auto& [odd, label] : {std::pair{Odd::Fifo, "a FIFO"}, std::pair{Odd::DeviceLink, "a link to a device"},
                                             std::pair{Odd::Folder, "a folder"}})
                QTest::newRow(qPrintable(QStringLiteral("%1 is %2").arg(QString::fromUtf8(kTargets[t].name).trimmed(),
                                                                        QLatin1String(label))))
                    << t << odd;
        }
    }
    void oddFilesNeitherHangNorCrashNorAreWrittenOver()
    {
        QFETCH(int, target);
        QFETCH(Odd, odd);
        const Target& t = kTargets[target];
        static int run = 0;
        const QString root = m_dir.filePath(QString::number(++run));
        const QString node = root + QStringLiteral("/zero");
        const bool besideProgram = t.folder == nullptr;

        // The real program, for what start-up and quitting read and write.
        if (t.startup) {
            const QString home = root + QStringLiteral("/real");
            makeFixture(home);
            RealProgram program(RealProgram::under(home));
            QString path = home + QLatin1Char('/') + QLatin1String(t.folder ? t.folder : "") + QLatin1Char('/')
                + QString::fromUtf8(t.name);
            if (besideProgram) {
                // A copy of the program with its resources folder beside it,
                // the guide to be copied there from beside the program.
                if (m_programCopy.isEmpty()) {
                    const QString copy = m_dir.filePath(QStringLiteral("app/MacOS/coinwheel"));
                    QDir().mkpath(QFileInfo(copy).absolutePath());
                    QVERIFY(QFile::copy(qEnvironmentVariable("CW_EXECUTABLE"), copy));
                    QVERIFY(QFile::setPermissions(copy, QFile::permissions(copy) | QFileDevice::ExeOwner));
                    m_programCopy = copy;
                }
                QDir(m_dir.filePath(QStringLiteral("app/Resources"))).removeRecursively();
                QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("app/Resources"))));
                path = QFileInfo(m_programCopy).absolutePath() + QLatin1Char('/') + QString::fromUtf8(t.name);
                program.setExecutable(m_programCopy);
            }
            if (!place(path, odd, node))
                QSKIP("device nodes cannot be made here (not root)");
            traceMainWindow(program);
            QByteArray errors;
            runUntil(program, mainWindowDrawn(), errors);
            if (QTest::currentTestFailed())
                return told(errors);
            QCOMPARE(whatItIs(path, node), expected(odd));
            windowPositionsWritten(home, path);
            if (besideProgram) // nothing copied from it
                QVERIFY(QDir(m_dir.filePath(QStringLiteral("app/Resources"))).isEmpty());
        }
        if (besideProgram)
            return;

        // The windows: the ledger, its notes, the preference, the import.
        const QString home = root + QStringLiteral("/windows");
        makeFixture(home);
        const QString path = home + QLatin1Char('/') + QLatin1String(t.folder) + QLatin1Char('/') + QString::fromUtf8(t.name);
        if (!place(path, odd, node))
            QSKIP("device nodes cannot be made here (not root)");
        RealProgram program(RealProgram::under(home));
        program.setExecutable(QCoreApplication::applicationFilePath());
        QByteArray errors;
        runUntil(program, "ready\n", errors, {QStringLiteral("--session"), home + QStringLiteral("/statement.csv")});
        if (QTest::currentTestFailed())
            return told(errors);
        QStringList messages;
        for (const QByteArray& line : errors.split('\n')) {
            if (line.startsWith("message\t"))
                messages << QString::fromUtf8(line.mid(8));
        }
        QCOMPARE(whatItIs(path, node), expected(odd));
        windowPositionsWritten(home, path);
        // The import names its source by its name, the others by the path.
        const QString name = t.name == QByteArrayView("statement.csv") ? QStringLiteral("\"statement.csv\"") : path;
        const QStringList naming = messages.filter(name);
        if (t.named)
            QVERIFY2(!naming.isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        else
            QVERIFY2(messages.filter(QString::fromUtf8(t.name)).isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
        QVERIFY2(messages.filter(QStringLiteral("could not be saved")).isEmpty(), qPrintable(messages.join(QLatin1Char('\n'))));
    }

    // The window positions fail to read (the disk answers EIO to their open
    // or their first read) when the program starts. The main window opens
    // and closes; the file keeps every line, also those of windows this run
    // never opened.
    void windowPositionsThatCouldNotBeReadAreKept_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::newRow("open") << "open";
        QTest::newRow("read") << "read";
    }
    void windowPositionsThatCouldNotBeReadAreKept()
    {
        QFETCH(QString, operation);
        const QString shim = qEnvironmentVariable("CW_IOFAULT_SHIM");
        if (shim.isEmpty())
            QSKIP("the fault shim's path is not given (CW_IOFAULT_SHIM)");
        static int run = 0;
        const QString home = m_dir.filePath(QStringLiteral("eio-%1").arg(++run));
        makeFixture(home);
        const QString path = home + QStringLiteral("/.config/AppName_WindowData");
        const QByteArray before = "Coinwheel;40;80;990;712\n  Office - Summary;300;200;520;360\n  Home - Summary;310;210;520;360\n";
        writeFile(path, before);
        RealProgram program(RealProgram::under(home));
        QProcessEnvironment env = program.process.processEnvironment();
        env.insert(QStringLiteral("LD_PRELOAD"), shim);
        // The shim comes before the sanitizer's runtime in a sanitizer build.
        env.insert(QStringLiteral("ASAN_OPTIONS"), env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":verify_asan_link_order=0"));
        env.insert(QStringLiteral("CW_FAULT_PATHS"), QLatin1Char('=') + path);
        env.insert(QStringLiteral("CW_FAULT_OP"), operation);
        env.insert(QStringLiteral("CW_FAULT_N"), QStringLiteral("1"));
        env.insert(QStringLiteral("CW_FAULT_ERRNO"), QStringLiteral("EIO"));
        program.process.setProcessEnvironment(env);
        traceMainWindow(program);
        QByteArray errors;
        runUntil(program, mainWindowDrawn(), errors);
        if (QTest::currentTestFailed())
            return told(errors);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY(QFileInfo(home + QLatin1Char('/') + QLatin1String(kBooks) + QStringLiteral("/WindowData")).isFile());
    }

    // A folder the program keeps its files in is a file: the data folder,
    // the one above it, or the configuration folder. The program starts
    // (a lone copy where the data folder cannot be locked) and quits on
    // SIGTERM: no save that fails on quitting holds it up, and the file
    // is left as it was.
    void foldersThatAreFilesNeitherHangNorHoldUpQuitting_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::newRow("the data folder") << QString::fromLatin1(kBooks);
        QTest::newRow("the folder above it") << QStringLiteral(".local/share/Application Support/Coinwheel");
        QTest::newRow("the configuration folder") << QStringLiteral(".config");
    }
    void foldersThatAreFilesNeitherHangNorHoldUpQuitting()
    {
        QFETCH(QString, folder);
        static int run = 0;
        const QString home = m_dir.filePath(QStringLiteral("folder-%1").arg(++run));
        const QString path = home + QLatin1Char('/') + folder;
        writeFile(path, "not a folder\n");
        RealProgram program(RealProgram::under(home));
        traceMainWindow(program);
        QByteArray errors;
        runUntil(program, mainWindowDrawn(), errors);
        if (QTest::currentTestFailed())
            return told(errors);
        QVERIFY(QFileInfo(path).isFile());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("not a folder\n"));
    }
};

CW_TEST_MAIN_WITH_CHILD(TestOddFiles, "--session", 3,
                        [](int argc, char** argv) { return session(argc, argv, QString::fromLocal8Bit(argv[2])); })
#include "tst_oddfiles.moc"
