// SIGTERM (a logout) and SIGINT quit the program cleanly whatever modal
// dialog is open: the file, print and page-setup dialogs, message boxes and
// confirmations, the editors and the import sheet. Each case runs the
// program's own start-up and windows in a child process of this test, with
// the production dialogs: the child opens the dialog as the user would and
// raises the signal once it shows; this test then checks that the child
// ended with status 0 and left the ledger files as a plain quit leaves them
// (in the sanitizer build an error report would also end it otherwise).
#include "app/app.h"
#include "app/startup.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/listview.h"
#include "reports/customimportwindow.h"
#include "store/listboxmanager.h"
#include "ledgerfixture.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>

namespace {

struct Case {
    const char* name;
    int sig;
    const char* shows; // the class of the window that must be open when the signal comes
    std::function<void(SummaryWindow*)> open;
};

const QList<Case>& cases()
{
    static const QList<Case> list = {
        {"plain quit", SIGTERM, "SummaryWindow", [](SummaryWindow*) {}},
        {"import: open-file dialog", SIGTERM, "QFileDialog",
         [](SummaryWindow* m) {
             m->_FileImportData_Action();
             CustomImportWindow::instance()->PushButton1->click();
         }},
        {"import: open-file dialog, SIGINT", SIGINT, "QFileDialog",
         [](SummaryWindow* m) {
             m->_FileImportData_Action();
             CustomImportWindow::instance()->PushButton1->click();
         }},
        {"export: save dialog", SIGTERM, "QFileDialog", [](SummaryWindow* m) { m->_FileExportData_Action(); }},
        {"print dialog", SIGTERM, "QPrintDialog", [](SummaryWindow* m) { m->_FilePrint_Action(); }},
        {"page setup", SIGTERM, "QPageSetupDialog", [](SummaryWindow* m) { m->_FilePageSetup_Action(); }},
        {"message box", SIGTERM, "QMessageBox",
         [](SummaryWindow* m) {
             m->transBox->setListIndex(-1);
             m->deltransbtn_Action(); // "No transaction selected."
         }},
        {"message box, SIGINT", SIGINT, "QMessageBox",
         [](SummaryWindow* m) {
             m->transBox->setListIndex(-1);
             m->deltransbtn_Action();
         }},
        {"delete confirmation", SIGTERM, "QMessageBox",
         [](SummaryWindow* m) {
             m->transBox->setListIndex(0);
             m->deltransbtn_Action();
         }},
        {"transaction editor", SIGTERM, "TransactionWindow", [](SummaryWindow* m) { m->_FileNewTransaction_Action(); }},
        {"account editor", SIGTERM, "AccountWindow", [](SummaryWindow* m) { m->_FileNewAccount_Action(); }},
        {"transfer window", SIGTERM, "transferWindow", [](SummaryWindow* m) { m->showTransferWindow(); }},
        {"new ledger sheet", SIGTERM, "newBookWindow", [](SummaryWindow* m) { m->showNewLedgerSheet(); }},
        {"import sheet", SIGTERM, "CustomImportWindow", [](SummaryWindow* m) { m->_FileImportData_Action(); }},
    };
    return list;
}

bool shows(const char* className)
{
    const auto widgets = QApplication::allWidgets();
    for (QWidget* w : widgets) {
        if (w->isVisible() && w->inherits(className))
            return true;
    }
    return false;
}

// The child: the program as main() runs it, driven from timers.
int child(int argc, char** argv, const QString& name)
{
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    App app(argc, argv);
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:1"))); // the version check fails at once
    const Case* c = nullptr;
    for (const Case& k : cases())
        if (name == QLatin1String(k.name))
            c = &k;
    if (!c)
        return 3;
    auto* poll = new QTimer(&app);
    int stage = 0;
    QObject::connect(poll, &QTimer::timeout, &app, [&stage, c, poll] {
        if (stage == 0) {
            if (!SummaryWindow::exists() || !SummaryWindow::instance()->isVisible())
                return;
            SummaryWindow* m = SummaryWindow::instance();
            if (!m->ledgerSelected())
                m->LedgerList->setListIndex(0);
            if (!m->ledgerSelected() || m->transBox->rowCount() == 0)
                return;
            stage = 1;
            // Opened from a timer of its own: a modal dialog waits inside.
            QTimer::singleShot(0, m, [m, c] { c->open(m); });
            return;
        }
        if (stage == 1 && shows(c->shows)) {
            stage = 2;
            poll->stop();
            std::printf("shown: %s\n", c->shows);
            std::fflush(stdout);
            ::raise(c->sig);
        }
    });
    poll->start(50);
    return Startup::run(app);
}

struct Run {
    std::unique_ptr<QTemporaryDir> home;
    std::unique_ptr<QProcess> process;
    QString books() const { return home->path() + QStringLiteral("/data/Application Support/Coinwheel/Books"); }
    QByteArray file(const QString& name) const
    {
        QFile f(books() + QLatin1Char('/') + name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
};

} // namespace

class TestQuitDuringDialog : public QObject {
    Q_OBJECT
    std::map<QString, Run> m_runs;

    void startChild(const Case& c)
    {
        Run r;
        r.home = std::make_unique<QTemporaryDir>();
        const QString root = r.home->path();
        QDir().mkpath(r.books());
        QDir().mkpath(root + QStringLiteral("/config"));
        QDir().mkpath(root + QStringLiteral("/run"));
        QFile::setPermissions(root + QStringLiteral("/run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // A ledger with a bank account, an expense and two transactions.
        ListboxManager::ProgramDataFolder = r.books();
        ListModel a(7), t(12);
        a.addRowCells({"42", "Bank", "Base Account", "1000.00", "", "", ""});
        a.addRowCells({"999", "Rent", "Expense", "0.00", "", "", ""});
        addTransaction(t, "Rent", "3/1/2024", "march rent", "", "-40.00");
        addTransaction(t, "Rent", "4/1/2024", "april rent", "", "-40.00");
        QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile(QStringLiteral("  Home"))));
        QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile(QStringLiteral("  Home"))));
        QVERIFY(LedgerFiles::writeBookList(r.books(), {QStringLiteral("  Home")}));

        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), root);
        env.insert(QStringLiteral("XDG_DATA_HOME"), root + QStringLiteral("/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), root + QStringLiteral("/config"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), root + QStringLiteral("/run"));
        env.insert(QStringLiteral("TMPDIR"), root);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            env.remove(QString::fromLatin1(name));
        r.process = std::make_unique<QProcess>();
        r.process->setProcessEnvironment(env);
        r.process->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(c.name)});
        QVERIFY(r.process->waitForStarted());
        m_runs.emplace(QString::fromLatin1(c.name), std::move(r));
    }

private Q_SLOTS:
    void initTestCase()
    {
        // All at once: each waits for the program's splash window.
        for (const Case& c : cases())
            startChild(c);
        for (auto& [name, r] : m_runs) {
            if (!r.process->waitForFinished(180000))
                r.process->kill();
        }
        const Run& plain = m_runs[QStringLiteral("plain quit")];
        QCOMPARE(plain.process->exitCode(), 0);
        QVERIFY(plain.file(QStringLiteral("  HomeTransData")).contains("april rent"));
    }

    void signalQuitsCleanlyWhateverDialogIsOpen_data()
    {
        QTest::addColumn<QString>("name");
        for (const Case& c : cases())
            QTest::newRow(c.name) << QString::fromLatin1(c.name);
    }
    void signalQuitsCleanlyWhateverDialogIsOpen()
    {
        QFETCH(QString, name);
        Run& r = m_runs[name];
        const QByteArray out = r.process->readAllStandardOutput();
        const QByteArray err = r.process->readAllStandardError();
        QVERIFY2(out.contains("shown: "), err.constData()); // the dialog was open when the signal came
        QVERIFY2(r.process->exitStatus() == QProcess::NormalExit && r.process->exitCode() == 0,
                 qPrintable(QStringLiteral("status %1, code %2\n").arg(r.process->exitStatus()).arg(r.process->exitCode())
                            + QString::fromLocal8Bit(err.right(4000))));
        QVERIFY2(!err.contains("AddressSanitizer") && !err.contains("runtime error"), err.right(4000).constData());
        // Saved as a plain quit saves: the ledger as it stood.
        const Run& plain = m_runs[QStringLiteral("plain quit")];
        for (const QString& f : {QStringLiteral("  HomeTransData"), QStringLiteral("  HomeAccountData")})
            QCOMPARE(r.file(f), plain.file(f));
        QCOMPARE(r.file(QStringLiteral("../BookList")), plain.file(QStringLiteral("../BookList")));
    }
};

int main(int argc, char** argv)
{
    if (argc >= 3 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]));
    TestEnv::isolate();
    QApplication app(argc, argv);
    TestQuitDuringDialog tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_quitduringdialog.moc"
