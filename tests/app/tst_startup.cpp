// Start-up: the data folders, bringing older ledger file names into line,
// the user's guide copy and the two desktop events.
#include "app/app.h"
#include "app/versioncheck.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/folders.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "fileopens.h"
#include "realprogram.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace {
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}

// The program itself in a home of its own, with an empty ledger list.
struct Program {
    QTemporaryDir home;
    RealProgram run{RealProgram::under(home.path())};
    std::unique_ptr<FileOpens> opens;
    Program()
    {
        QDir().mkpath(dataFolder());
        touch(dataFolder() + QStringLiteral("/../BookList"), QByteArray());
        opens = std::make_unique<FileOpens>(dataFolder() + QStringLiteral("/.."));
        run.process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        run.start();
    }
    QString dataFolder() const { return home.path() + QStringLiteral("/.local/share/Application Support/Coinwheel/Books"); }
    // The main window reads the ledger list as it is made, when the splash
    // hands over: nothing reads it before.
    bool mainWindowMade() { return opens->opened(QStringLiteral("BookList")); }
    // Waits for the program to end; the bound only ends a hang.
    bool ended() { return run.process.waitForFinished(120000); }
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartCreatesTheFolders()
    {
        const QString lib = Folders::library();
        QVERIFY(!QFileInfo::exists(lib + "/Application Support"));
        const QString data = App::makeDataFolders();
        QCOMPARE(data, lib + "/Application Support/Coinwheel/Books");
        QVERIFY(QFileInfo(data).isDir());
    }

    void olderLedgerFilesGetTheTwoSpacePrefix()
    {
        const QString data = App::makeDataFolders();
        QDir d(data);
        touch(d.filePath("HomeAccountData"));
        touch(d.filePath("HomeTransData"));
        touch(d.filePath("HomeNotes"));
        touch(d.filePath("  KeptAccountData"));
        touch(d.filePath(" OneTransData"));
        touch(d.filePath("lowaccountdata"));
        d.mkdir("FolderTransData");
        touch(d.filePath("BothTransData"), "old");
        touch(d.filePath("  BothTransData"), "new");
        touch(d.filePath("WindowData"));
        // The program's own new versions, which an action left under way
        // may still need, are no ledger files of a user's.
        touch(d.filePath(".  HomeTransData.coinwheel-save-AbC123"));
        touch(d.filePath(".  HomeAccountData.coinwheel-save-x1Y2z3"));
        // A name that is not UTF-8 (an older Latin-1 "Café") is renamed by its bytes.
        const QByteArray latin1 = QFile::encodeName(data) + "/Caf\xe9TransData";
        QVERIFY(::close(::open(latin1.constData(), O_WRONLY | O_CREAT, 0644)) == 0);

        LedgerFiles::addTwoSpacePrefix(data);

        QVERIFY(::access(QByteArray(QFile::encodeName(data) + "/  Caf\xe9TransData").constData(), F_OK) == 0);
        ::unlink(QByteArray(QFile::encodeName(data) + "/  Caf\xe9TransData").constData());

        const QStringList expected{"  HomeAccountData", "  HomeTransData", "HomeNotes", "  KeptAccountData",
                                   "   OneTransData", "  lowaccountdata", "  FolderTransData", "BothTransData",
                                   "  BothTransData", "WindowData", ".  HomeTransData.coinwheel-save-AbC123",
                                   ".  HomeAccountData.coinwheel-save-x1Y2z3"};
        for (const QString& name : expected)
            QVERIFY2(QFileInfo::exists(d.filePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(d.filePath("HomeAccountData")));
        QFile both(d.filePath("  BothTransData"));
        QVERIFY(both.open(QIODevice::ReadOnly));
        QCOMPARE(both.readAll(), QByteArray("new"));
    }

    void desktopEvents()
    {
        auto& seam = TestSeam::seam();
        App* app = App::instance();
        const int fronts = seam.fronts;
        QCOMPARE(app->Event_HandleAppleEvent("aevt", "RAPP"), false);
        QCOMPARE(app->Event_HandleAppleEvent("aevt", "rapp"), false);
        QCOMPARE(seam.fronts, fronts + 2);
        QCOMPARE(app->Event_HandleAppleEvent("aevt", "odoc"), true);
        QCOMPARE(seam.fronts, fronts + 2);

        seam.bringToFrontResult = -600;
        const int beeps = seam.beeps;
        app->bringtofront();
        seam.bringToFrontResult = 0;
        QCOMPARE(seam.beeps, beeps + 1);
        QCOMPARE(seam.messages.last(), QStringLiteral("failed; error -600"));
    }

    void helpCommandsOpenTheMakersPages()
    {
        auto& seam = TestSeam::seam();
        App::instance()->_HelpUsersGuide_Action();
        App::instance()->_HelpSupport_Action();
        QCOMPARE(seam.urls.size(), 2);
        QVERIFY(seam.urls[0].toString().endsWith("/docs/CoinwheelGuide.pdf"));
        QVERIFY(seam.urls[1].toString().endsWith("/support.html"));
        QCOMPARE(seam.urls[0].scheme(), QStringLiteral("https"));
    }

    void activationWaitsForStartUp()
    {
        App* app = App::instance();
        app->appOpening = true;
        app->Event_Activate();
        QVERIFY(!SummaryWindow::exists());
        app->appOpening = false;
        ListboxManager::ProgramDataFolder = App::makeDataFolders();
        app->Event_Activate();
        QVERIFY(SummaryWindow::exists());
        QVERIFY(SummaryWindow::instance()->isVisible());
    }

    // A page the browser cannot open gives its address to copy.
    void aPageThatCannotBeOpenedGivesItsAddress()
    {
        auto& seam = TestSeam::seam();
        seam.openUrlResult = false;
        const std::pair<QString, std::function<void()>> commands[] = {
            {QStringLiteral("/docs/CoinwheelGuide.pdf"), [] { App::instance()->_HelpUsersGuide_Action(); }},
            {QStringLiteral("/support.html"), [] { App::instance()->_HelpSupport_Action(); }},
            {QStringLiteral("/coinwheel.zip"),
             [] {
                 newVersionWindow* offer = newVersionWindow::instance();
                 offer->show();
                 QTest::mouseClick(offer->PushButton1, Qt::LeftButton);
             }},
        };
        for (const auto& [path, command] : commands) {
            seam.messages.clear();
            command();
            QCOMPARE(seam.messages, QStringList{QStringLiteral("The page could not be opened. Its address is:\n")
                                                + App::webAddress(path).toString()});
        }
        seam.openUrlResult = true;
        QVERIFY(!newVersionWindow::exists());
    }

    // The production message box shows its text as plain text that can be
    // selected and copied.
    void productionMessagesArePlainSelectableText()
    {
        Dialogs::install(nullptr);
        const QString text = QStringLiteral("<b>not bold</b> https://example.invalid/page");
        Qt::TextFormat format = Qt::AutoText;
        Qt::TextInteractionFlags flags;
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&] {
            if (QMessageBox* box = visibleMessageBox(text)) {
                format = box->textFormat();
                flags = box->textInteractionFlags();
                box->button(QMessageBox::Ok)->click();
            }
        });
        probe.start(20);
        MsgBox(text);
        Dialogs::install(&TestSeam::seam());
        QCOMPARE(format, Qt::PlainText);
        QVERIFY(flags.testFlag(Qt::TextSelectableByMouse));
        QVERIFY(flags.testFlag(Qt::TextSelectableByKeyboard));
    }

    // SIGINT and SIGTERM stand for the desktop's "quit". During the splash
    // (the version check's message waiting on it) they end the program at
    // once and cleanly: the main window is never made. The signal is sent
    // once the splash is up (its version check has reached the proxy); on a
    // loaded machine the splash's own timer may still hand over first, and
    // that run, which did not try a quit during the splash, is run again.
    void aQuitDuringTheSplashEndsTheProgram_data()
    {
        QTest::addColumn<int>("sig");
        QTest::newRow("SIGINT") << SIGINT;
        QTest::newRow("SIGTERM") << SIGTERM;
    }
    void aQuitDuringTheSplashEndsTheProgram()
    {
        QFETCH(int, sig);
        for (int attempt = 1;; ++attempt) {
            Program program;
            QVERIFY(program.run.process.waitForStarted(120000));
            QVERIFY(TestEnv::waitFor([&] { return program.run.connections > 0; }, 120000)); // the splash is up
            program.run.signal(sig);
            QVERIFY(program.ended());
            QCOMPARE(program.run.process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(program.run.process.exitCode(), 0);
            if (!program.mainWindowMade())
                break; // ended during the splash
            QVERIFY2(attempt < 5, "the splash handed over before the quit in every run");
        }
    }

    // After the hand-over the main window's close handling runs first: it
    // writes the window positions, then the program ends.
    void aQuitAfterTheHandOverClosesTheMainWindowFirst()
    {
        Program program;
        QVERIFY(program.run.process.waitForStarted(120000));
        QVERIFY(TestEnv::waitFor([&] { return program.mainWindowMade(); }, 120000)); // the splash has handed over
        QVERIFY(!QFileInfo::exists(program.dataFolder() + QStringLiteral("/WindowData")));
        program.run.signal(SIGTERM);
        QVERIFY(program.ended());
        QCOMPARE(program.run.process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.run.process.exitCode(), 0);
        QVERIFY(QFileInfo::exists(program.dataFolder() + QStringLiteral("/WindowData")));
    }

    // The folders a first start makes are synced into their parents before
    // anything is put in them: a power cut after the first ledger is made
    // cannot take the folders that hold it.
    void theFirstStartsFoldersAreMadeDurable()
    {
        QTemporaryDir dir;
        const QString home = dir.path() + QStringLiteral("/home");
        RealProgram program(RealProgram::under(home));
        if (!program.available() || !program.failFileOperation(home + QLatin1Char('/'), QString(), "EIO", 0))
            QSKIP("the program or the fault shim is not built");
        const QString log = dir.path() + QStringLiteral("/ops.log");
        QProcessEnvironment env = program.process.processEnvironment();
        env.insert(QStringLiteral("CW_FAULT_LOG"), log);
        program.process.setProcessEnvironment(env);
        program.start();
        auto lines = [&] {
            QFile f(log);
            return f.open(QIODevice::ReadOnly) ? f.readAll().split('\n') : QByteArrayList();
        };
        auto isLock = [](const QByteArray& l) { return l.startsWith("open ") && l.endsWith("/Coinwheel.lock"); };
        QVERIFY(TestEnv::waitFor([&] {
            const QByteArrayList all = lines();
            return std::any_of(all.begin(), all.end(), isLock);
        }));
        program.signal(SIGTERM);
        QVERIFY(program.process.waitForFinished(30000));
        QStringList synced;
        for (const QByteArray& l : lines()) {
            if (isLock(l))
                break;
            const QList<QByteArray> w = l.split(' ');
            if (w.value(0) == "sync" && w.size() >= 3)
                synced << QString::fromUtf8(l.mid(w[0].size() + w[1].size() + 2));
        }
        const QString made = home + QStringLiteral("/.local/share");
        for (const QString& parent : QStringList{made, made + QStringLiteral("/Application Support"),
                                      made + QStringLiteral("/Application Support/Coinwheel")})
            QVERIFY2(synced.contains(parent),
                     qPrintable(parent + QStringLiteral(" not synced; synced: ") + synced.join(QStringLiteral(", "))));
    }

    // A file a standing record names keeps its name, whether the record
    // names it where the data folder lay (a record of the first form, from
    // a folder since moved) or where it lies now.
    void aFileAStandingRecordNamesKeepsItsName()
    {
        const QString data = App::makeDataFolders();
        const QString record = data + QLatin1Char('/') + TextFile::pendingChangesName();
        touch(data + QStringLiteral("/OldAccountData"));
        touch(data + QStringLiteral("/OldTransData"));
        QFile f(record);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Coinwheel changes 1\nrename " + QByteArray("/moved/Books/OldAccountData").toHex() + ' '
                + QByteArray("/moved/Books/  OldAccountData").toHex() + "\nend\n");
        f.close();
        LedgerFiles::addTwoSpacePrefix(data);
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/OldAccountData")));
        QVERIFY(QFileInfo::exists(data + QStringLiteral("/  OldTransData"))); // named by nobody
        QFile::remove(record);
        for (const QString& f : {QStringLiteral("/OldAccountData"), QStringLiteral("/  OldTransData")})
            QFile::remove(data + f);
    }
};

int main(int argc, char** argv)
{
    TestEnv::isolate();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestStartup tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_startup.moc"
