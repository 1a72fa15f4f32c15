// A disk that fails under the real windows: a file that cannot be read
// whole is never opened as if it were and never written over; a ledger is
// saved one way, transactions first, so its totals never stand over
// transactions the disk did not take; renaming and deleting a ledger leave
// the old name and files when a step fails, and tell; a change that could
// not be saved keeps its ledger open until a save succeeds, and quitting
// asks before it is lost (or, where nobody can answer, quits without
// waiting); a new ledger is listed with both its files or not at all.
//
// The faults come from this test's own open, read, write, close, rename and
// unlink, which stand in front of the C library's for the whole process
// (its windows and Qt included); each passes every call through unless a
// fault is armed for that file. Syncs fail through the writer's own seam.
#include "app/app.h"
#include "app/prefswindow.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/amounts.h"
#include "platform/clock.h"
#include "store/listboxmanager.h"
#include "store/preferences.h"
#include "store/textfile.h"
#include "app/startup.h"
#include "datafiles.h"
#include "realprogram.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// --- the faults ---------------------------------------------------------------

namespace Fault {
enum Read { NoReadFault, FailOpen, FailPartWay };
// The file (by the end of its path) whose open or read fails.
std::atomic<Read> g_read{NoReadFault};
char g_readTarget[256];
std::atomic<int> g_readFd{-1};
std::atomic<int> g_readsOfTarget{0};
// The file whose rename (as the source, or as the destination) or unlink fails.
char g_renameTarget[256];
char g_renameToTarget[256];
char g_unlinkTarget[256];
// A path part whose sync fails.
char g_syncTarget[256];
// A path part whose writes fail with ENOSPC: a full disk.
char g_writeTarget[256];

bool endsWith(const char* path, const char* tail)
{
    if (!path || !tail[0])
        return false;
    const size_t n = strlen(path), m = strlen(tail);
    return n >= m && memcmp(path + n - m, tail, m) == 0;
}

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

int opened(const char* path, int fd)
{
    if (fd >= 0) {
        if (g_read != NoReadFault && endsWith(path, g_readTarget)) {
            g_readFd = fd;
            g_readsOfTarget = 0;
        } else if (g_readFd == fd) {
            g_readFd = -1;
        }
    }
    return fd;
}

int openWith(int (*call)(const char*, int, ...), const char* path, int flags, va_list args)
{
    mode_t mode = 0;
    if (flags & (O_CREAT | O_TMPFILE))
        mode = mode_t(va_arg(args, int));
    if (g_read == FailOpen && endsWith(path, g_readTarget)) {
        errno = EIO;
        return -1;
    }
    return opened(path, call(path, flags, mode));
}

// Whether the file open as `fd` has `part` in its path.
bool fdPathHolds(int fd, const char* part)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    return part[0] && strstr(path, part);
}

int failSyncOf(int fd)
{
    if (fdPathHolds(fd, g_syncTarget)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

void set(char* target, const QString& tail)
{
    const QByteArray b = TextFile::nativePath(tail);
    qstrncpy(target, b.constData(), 256);
}

void clearAll()
{
    g_read = NoReadFault;
    g_readFd = -1;
    g_readTarget[0] = g_renameTarget[0] = g_renameToTarget[0] = g_unlinkTarget[0] = g_syncTarget[0] = 0;
    g_writeTarget[0] = 0;
    TextFile::setSyncFunction(nullptr);
}

// Fails the sync of every file or folder whose path holds `part`.
void failSyncs(const QString& part)
{
    set(g_syncTarget, part);
    TextFile::setSyncFunction(&failSyncOf);
}
} // namespace Fault

extern "C" {
int open(const char* path, int flags, ...)
{
    static auto call = Fault::real<int (*)(const char*, int, ...)>("open");
    va_list args;
    va_start(args, flags);
    const int fd = Fault::openWith(call, path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char* path, int flags, ...)
{
    static auto call = Fault::real<int (*)(const char*, int, ...)>("open64");
    va_list args;
    va_start(args, flags);
    const int fd = Fault::openWith(call, path, flags, args);
    va_end(args);
    return fd;
}

ssize_t read(int fd, void* buffer, size_t count)
{
    static auto call = Fault::real<ssize_t (*)(int, void*, size_t)>("read");
    if (Fault::g_read == Fault::FailPartWay && fd >= 0 && fd == Fault::g_readFd) {
        // Half the file comes, then the disk fails.
        if (Fault::g_readsOfTarget++ == 0) {
            struct stat st {};
            fstat(fd, &st);
            const size_t half = size_t(std::max<off_t>(1, st.st_size / 2));
            return call(fd, buffer, std::min(count, half));
        }
        errno = EIO;
        return -1;
    }
    return call(fd, buffer, count);
}

ssize_t write(int fd, const void* buffer, size_t count)
{
    static auto call = Fault::real<ssize_t (*)(int, const void*, size_t)>("write");
    if (Fault::g_writeTarget[0] && fd > 2 && Fault::fdPathHolds(fd, Fault::g_writeTarget)) {
        errno = ENOSPC;
        return -1;
    }
    return call(fd, buffer, count);
}

int close(int fd)
{
    // The number may next be given to a pipe or a socket: it is no longer the file.
    static auto call = Fault::real<int (*)(int)>("close");
    int expected = fd;
    Fault::g_readFd.compare_exchange_strong(expected, -1);
    return call(fd);
}

int rename(const char* from, const char* to)
{
    static auto call = Fault::real<int (*)(const char*, const char*)>("rename");
    if (Fault::endsWith(from, Fault::g_renameTarget) || Fault::endsWith(to, Fault::g_renameToTarget)) {
        errno = EIO;
        return -1;
    }
    return call(from, to);
}

int unlink(const char* path)
{
    static auto call = Fault::real<int (*)(const char*)>("unlink");
    if (Fault::endsWith(path, Fault::g_unlinkTarget)) {
        errno = EIO;
        return -1;
    }
    return call(path);
}
}

// --- the ledgers ----------------------------------------------------------------

namespace {
const QString kHome = QStringLiteral("  Home");
const QString kShop = QStringLiteral("  Shop");

QString bookListPath()
{
    return LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder);
}

// A child's home under `home` holding copies of Home's `files` as the
// test's data folder has them, with BookList listing Home.
bool homeListedIn(const QString& home, const QStringList& files)
{
    const QString root = TestEnv::dataRoot(home);
    for (const QString& f : files) {
        if (!TestEnv::writeFile(root + QStringLiteral("/Books/") + f, readFile(f)))
            return false;
    }
    return TestEnv::writeFile(root + QStringLiteral("/BookList"), "  Home\n");
}

// A test's table of every pair of one value of the first column and one of
// the second: "full disk, another ledger".
void everyPair(const char* first, std::initializer_list<const char*> firsts, const char* second,
               std::initializer_list<const char*> seconds)
{
    QTest::addColumn<QString>(first);
    QTest::addColumn<QString>(second);
    for (const char* a : firsts) {
        for (const char* b : seconds)
            QTest::addRow("%s, %s", a, b) << QString::fromLatin1(a) << QString::fromLatin1(b);
    }
}

void writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A ledger as the program saves it: accounts with their totals, every
// amount in its standard form, and notes.
void makeLedger(const QString& ledger, int transactions, const QByteArray& notes)
{
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    a.addRowCells({"999", "Initial Balance", "Initial Balance", "1000.00", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0.00", "", "", ""});
    a.addRowCells({"999", "Sales", "Revenue", "0.00", "", "", ""});
    for (int i = 0; i < transactions; ++i) {
        const QString amount = i % 2 ? QStringLiteral("-10.00") : QStringLiteral("25.00");
        t.addRowCells({"", i % 2 ? "Rent" : "Sales", QStringLiteral("%1/%2/2024").arg(i % 12 + 1).arg(i % 28 + 1),
                       QStringLiteral("%1 row %2").arg(ledger.trimmed()).arg(i), "", amount, "0.00", amount, "", "",
                       i % 3 ? "false" : "true", "Never"});
    }
    Balances::Totals totals;
    QVERIFY(Balances::calcAndSave(a, t, false, ledger, totals));
    writeBytes(dataPath(LedgerFiles::notesFile(ledger)), notes);
}

void clearData()
{
    QDir d(ListboxManager::ProgramDataFolder);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        d.remove(f);
    QFile::remove(bookListPath());
}

// Home (big enough to be read in several pieces), Shop, and BookList.
void makeLedgers()
{
    clearData();
    makeLedger(kHome, 3000, "Home notes\nsecond line of the notes");
    makeLedger(kShop, 3, "Shop notes");
    writeBytes(bookListPath(), "  Home\n  Shop\n");
}

// Every ledger file, notes file and BookList, by name.
QMap<QString, QByteArray> snapshot()
{
    QMap<QString, QByteArray> files;
    QDir d(ListboxManager::ProgramDataFolder);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden)) {
        if (f != QLatin1String("WindowData")) // the window's place, written on every close
            files.insert(f, readFile(f));
    }
    QFile book(bookListPath());
    if (book.open(QIODevice::ReadOnly))
        files.insert(QStringLiteral("BookList"), book.readAll());
    return files;
}

int rowOf(SummaryWindow* w, const QString& ledger)
{
    for (int r = 0; r < w->LedgerList->rowCount(); ++r) {
        if (w->LedgerList->cell(r, 0) == ledger)
            return r;
    }
    return -1;
}

void select(SummaryWindow* w, const QString& ledger)
{
    const int r = rowOf(w, ledger);
    if (r >= 0)
        w->LedgerList->setListIndex(r);
}

void focusOut(QWidget* field)
{
    QFocusEvent out(QEvent::FocusOut);
    QCoreApplication::sendEvent(field, &out);
}

// Whether the accounts file of a ledger holds exactly the totals of the
// rows its transactions file holds ("" when it does, else what differs).
QString totalsMismatch(const QString& ledger)
{
    if (!QFile::exists(dataPath(LedgerFiles::accountFile(ledger))))
        return QString();
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    ListboxManager::loadListBox(a, LedgerFiles::accountFile(ledger));
    ListboxManager::loadListBox(t, LedgerFiles::transFile(ledger));
    ListModel again(Acc::kColumns);
    for (int r = 0; r < a.rowCount(); ++r)
        again.addRowCells({a.cell(r, 0), a.cell(r, 1), a.cell(r, 2), a.cell(r, 3), a.cell(r, 4), a.cell(r, 5), a.cell(r, 6)});
    Balances::Totals totals;
    Balances::compute(again, t, false, totals);
    for (int r = 0; r < a.rowCount(); ++r) {
        const double stored = Amounts::leadingNumber(a.cellView(r, Acc::Total));
        const double fromRows = Amounts::leadingNumber(again.cellView(r, Acc::Total));
        if (stored != fromRows)
            return QStringLiteral("%1 account \"%2\": file %3, its transactions %4")
                .arg(ledger.trimmed(), a.cell(r, Acc::Name))
                .arg(stored)
                .arg(fromRows);
    }
    return QString();
}
// Books Rent -25 "Plumber" in the open ledger from the transaction editor,
// as the user does.
void bookPlumber()
{
    SummaryWindow::instance()->showTransactionEditor();
    TransactionWindow* e = TransactionWindow::instance();
    e->chooseAccount(QStringLiteral("Rent"));
    QTest::keyClicks(e->EditField1, QStringLiteral("-25"));
    QTest::keyClicks(e->EditField3, QStringLiteral("Plumber"));
    QTest::mouseClick(e->PushButton1, Qt::LeftButton);
}

int plumbersShown(SummaryWindow* w)
{
    int n = 0;
    for (int r = 0; r < w->transBox->rowCount(); ++r)
        n += w->transBox->cell(r, Trans::Description) == QLatin1String("Plumber");
    return n;
}

// A full disk: every write below the program's folders fails.
void fillTheDisk()
{
    Fault::set(Fault::g_writeTarget, QStringLiteral("/Coinwheel/"));
}

// A child like the one below: it opens Home and its notes, types in them
// and, the cursor still in the field, fills the disk. Then either SIGTERM
// ends it ("signal"), or the user quits with Ctrl+Q ("Ctrl+Q"): each
// message about a file shown is printed, the question whether to quit is answered Stay,
// the field's text printed, the disk freed and Ctrl+Q pressed again.
int quitWithNotesOnAFullDisk(int argc, char** argv)
{
    const bool bySignal = qstrcmp(argv[2], "notes, signal") == 0;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    App app(argc, argv);
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:1")));
    auto* poll = new QTimer(&app);
    int stage = 0;
    QList<QMessageBox*> seen;
    QObject::connect(poll, &QTimer::timeout, &app, [&stage, &seen, bySignal] {
        if (!SummaryWindow::exists())
            return;
        SummaryWindow* w = SummaryWindow::instance();
        if (stage == 0) {
            if (!w->isVisible())
                return;
            select(w, kHome);
            if (w->theLedger != kHome)
                return;
            w->Toolbar11_Action(QStringLiteral("Notes"));
            QApplication::setActiveWindow(w);
            w->notesfld->setFocus();
            w->notesfld->moveCursor(QTextCursor::End);
            QTest::keyClicks(w->notesfld, QStringLiteral(" typed, not saved yet"));
            fillTheDisk();
            stage = 1;
            if (bySignal)
                ::raise(SIGTERM);
            else // from a timer of its own: the question waits inside
                QTimer::singleShot(0, w, [w] { QTest::keyClick(w->notesfld, Qt::Key_Q, Qt::ControlModifier); });
            return;
        }
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(t);
            if (!box || !box->isVisible() || seen.contains(box))
                continue;
            seen.append(box);
            // The version check's failure is no concern of this child.
            if (box->text().startsWith(QLatin1String("The file"))) {
                std::printf("shown: %s\n", qPrintable(box->text()));
                std::fflush(stdout);
            }
            if (!box->text().contains(QLatin1String("If you quit now"))) {
                box->accept();
                continue;
            }
            for (QAbstractButton* b : box->buttons()) {
                if (b->text() == QLatin1String("Stay"))
                    b->click();
            }
            QTimer::singleShot(100, w, [w] {
                std::printf("field: %s\n", qPrintable(w->notesfld->toPlainText().replace(QLatin1Char('\n'), QLatin1Char('|'))));
                std::fflush(stdout);
                Fault::clearAll();
                QApplication::setActiveWindow(w);
                QTest::keyClick(w, Qt::Key_Q, Qt::ControlModifier);
            });
        }
    });
    poll->start(50);
    return Startup::run(app);
}

// A child of this test running the program's own start-up and windows with
// the production dialogs: it opens Home, books on a full disk and gets
// SIGTERM while the message that tells the failure waits or, once that is
// answered and the user quits, while the question whether to quit waits.
// It must end without waiting on any message.
int quitOnAFullDisk(int argc, char** argv)
{
    if (qstrncmp(argv[2], "notes", 5) == 0)
        return quitWithNotesOnAFullDisk(argc, argv);
    const bool atTheQuestion = qstrcmp(argv[2], "question") == 0;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    App app(argc, argv);
    App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:1"))); // the version check fails at once
    auto* poll = new QTimer(&app);
    int stage = 0;
    QObject::connect(poll, &QTimer::timeout, &app, [&stage, atTheQuestion] {
        if (stage == 0) {
            if (!SummaryWindow::exists() || !SummaryWindow::instance()->isVisible())
                return;
            SummaryWindow* w = SummaryWindow::instance();
            select(w, kHome);
            if (w->theLedger != kHome)
                return;
            stage = 1;
            fillTheDisk();
            // From a timer of its own: the failure's message waits inside.
            QTimer::singleShot(0, w, [] { bookPlumber(); });
            return;
        }
        for (QWidget* t : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(t);
            if (!box || !box->isVisible() || !box->text().startsWith(QLatin1String("The file")) || stage == 3)
                continue;
            if (stage == 1 && atTheQuestion) {
                stage = 2;
                box->accept();
                QTimer::singleShot(0, [] { SummaryWindow::instance()->close(); }); // the user quits
                return;
            }
            if (stage == 2 && !box->text().contains(QLatin1String("If you quit now")))
                continue;
            stage = 3;
            std::printf("shown: %s\n", qPrintable(box->text()));
            std::fflush(stdout);
            ::raise(SIGTERM);
        }
    });
    poll->start(50);
    return Startup::run(app);
}
} // namespace

class TestDiskFaults : public QObject {
    Q_OBJECT
    QStringList m_told; // files the writer reported as not saved

    static ScriptedDialogs& seam() { return TestSeam::seam(); }

    bool toldOf(const QString& path) const
    {
        for (const QString& m : seam().messages) {
            if (m.contains(path + QStringLiteral(": Input/output error")))
                return true;
        }
        return false;
    }

    static void closeEditors()
    {
        if (AccountWindow* a = AccountWindow::current())
            a->PushButton2->click();
        if (newBookWindow* n = newBookWindow::current())
            n->PushButton2->click();
        if (TransactionWindow::exists())
            TransactionWindow::instance()->PushButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A change that moves the totals: Home's first transaction becomes -1000.00.
    static void changeFirstAmount(SummaryWindow* w)
    {
        w->transBox->setCell(0, Trans::Amount, QStringLiteral("-1000.00"));
        w->transBox->setCell(0, Trans::Total, QStringLiteral("-1000.00"));
    }

private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    }

    void init()
    {
        TextFile::setFailureHandler([this](const TextFile::Failure& f) { m_told << QFileInfo(f.path).fileName(); });
        Fault::clearAll();
        makeLedgers();
        m_told.clear();
        seam().shown.clear();
        seam().messages.clear();
        seam().askAnswers.clear();
    }

    void cleanup()
    {
        closeEditors();
        // A change still unsaved is given up: the next case starts anew.
        seam().askAnswers.clear();
        seam().askAnswers.enqueue(QStringLiteral("Quit"));
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
        seam().askAnswers.clear();
        Fault::clearAll();
    }

    // --- reads ------------------------------------------------------------------

    void unreadableFileIsNeitherShownNorWrittenOver_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("fault");
        for (const QString& file : {LedgerFiles::transFile(kHome), LedgerFiles::accountFile(kHome),
                                    LedgerFiles::notesFile(kHome), QStringLiteral("BookList")}) {
            QTest::addRow("%s, EIO part-way", qPrintable(file.trimmed())) << file << int(Fault::FailPartWay);
            QTest::addRow("%s, EIO on open", qPrintable(file.trimmed())) << file << int(Fault::FailOpen);
        }
    }
    void unreadableFileIsNeitherShownNorWrittenOver()
    {
        QFETCH(QString, file);
        QFETCH(int, fault);
        const QMap<QString, QByteArray> before = snapshot();
        const QString path = file == QLatin1String("BookList") ? bookListPath() : dataPath(file);
        Fault::set(Fault::g_readTarget, QLatin1Char('/') + file);
        Fault::g_read = Fault::Read(fault);

        // Start, open Home, its notes, type in them, both modes, another
        // ledger and back, a new ledger (where the list could not be read),
        // quit.
        SummaryWindow* w = SummaryWindow::instance();
        QCoreApplication::processEvents();
        select(w, kHome);
        if (w->ledgerSelected()) {
            QVERIFY(w->theLedger == kHome);
            QVERIFY(w->transBox->rowCount() == 3000);
        }
        w->Toolbar11_Action(QStringLiteral("Notes"));
        if (w->notesOpen) {
            QTest::keyClicks(w->notesfld, "typed");
            focusOut(w->notesfld);
        }
        w->RadioButton2->click();
        w->RadioButton1->click();
        w->calcAll();
        select(w, kShop);
        select(w, kHome);
        if (file == QLatin1String("BookList"))
            w->addgroupbutton_Action();
        if (newBookWindow* sheet = newBookWindow::current()) {
            sheet->EditField1->setText(QStringLiteral("New"));
            sheet->PushButton1->click();
            closeEditors();
        }
        w->close();
        QCoreApplication::processEvents();
        Fault::clearAll();

        QCOMPARE(snapshot(), before);
        QVERIFY2(toldOf(path), qPrintable(seam().messages.join(QLatin1Char('\n'))));
        if (file.contains(QLatin1String("Data"))) {
            const QString text = QStringLiteral("The ledger \"Home\" could not be read: %1: Input/output error. "
                                                "Nothing was changed.")
                                     .arg(path);
            QVERIFY2(seam().messages.contains(text), qPrintable(seam().messages.join(QLatin1Char('\n'))));
        }
    }

    void unreadableLedgerIsNotSelected()
    {
        Fault::set(Fault::g_readTarget, QLatin1Char('/') + LedgerFiles::transFile(kHome));
        Fault::g_read = Fault::FailPartWay;
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kShop);
        select(w, kHome);
        QCOMPARE(w->LedgerList->listIndex(), -1);
        QCOMPARE(w->theLedger, QString());
        QCOMPARE(w->accountsBox->rowCount(), 0);
        QCOMPARE(w->transBox->rowCount(), 0);
        // Once the disk reads it whole, it opens.
        Fault::clearAll();
        select(w, kHome);
        QCOMPARE(w->theLedger, kHome);
        QCOMPARE(w->transBox->rowCount(), 3000);
    }

    // The preference: a number the program could not read is never replaced
    // by the empty field, whether the window is confirmed or cancelled.
    void unreadablePreferenceIsNeverWrittenOver_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("confirm");
        QTest::newRow("EIO part-way, OK") << int(Fault::FailPartWay) << true;
        QTest::newRow("EIO part-way, Cancel") << int(Fault::FailPartWay) << false;
        QTest::newRow("EIO on open, OK") << int(Fault::FailOpen) << true;
        QTest::newRow("EIO on open, Cancel") << int(Fault::FailOpen) << false;
    }
    void unreadablePreferenceIsNeverWrittenOver()
    {
        QFETCH(int, fault);
        QFETCH(bool, confirm);
        const QString path = prefsDictionary::filePath();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray before = prefsDictionary::encode(QStringLiteral("4111 1111 1111 1111"));
        writeBytes(path, before);
        Fault::set(Fault::g_readTarget, QStringLiteral("/Coinwheel Preferences"));
        Fault::g_read = Fault::Read(fault);
        prefsDictionary::getPreferences();
        Fault::clearAll();

        PrefsWindow* w = PrefsWindow::instance();
        w->show();
        QCoreApplication::processEvents();
        QTest::keyClicks(w->EditField1, "5500");
        (confirm ? w->PushButton1 : w->PushButton2)->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
        QVERIFY2(toldOf(path), qPrintable(seam().messages.join(QLatin1Char('\n'))));

        // Read whole at the next start, the number is there and can be changed.
        prefsDictionary::getPreferences();
        QCOMPARE(prefsDictionary::accountNumber(), QStringLiteral("4111 1111 1111 1111"));
        QVERIFY(prefsDictionary::savePreferences());
    }

    // --- saves ------------------------------------------------------------------

    void failedTransactionsSaveNeverLeavesNewTotals_data()
    {
        QTest::addColumn<QString>("way");
        for (const char* way : {"compute", "leave", "close", "rename", "transaction editor", "account editor",
                                "accounts reordered", "reconciled mark", "transaction deleted", "sorted by date"})
            QTest::newRow(way) << QString::fromLatin1(way);
    }
    void failedTransactionsSaveNeverLeavesNewTotals()
    {
        QFETCH(QString, way);
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kShop);
        QCOMPARE(w->theLedger, kShop);
        Fault::failSyncs(QStringLiteral("TransData"));

        if (way == QLatin1String("compute")) {
            changeFirstAmount(w);
            w->calcAll();
        } else if (way == QLatin1String("leave")) {
            changeFirstAmount(w);
            select(w, kHome);
        } else if (way == QLatin1String("close")) {
            changeFirstAmount(w);
            seam().askAnswers.enqueue(QStringLiteral("Quit"));
            w->close();
            QCoreApplication::processEvents();
        } else if (way == QLatin1String("transaction editor")) {
            w->showTransactionEditor();
            TransactionWindow* e = TransactionWindow::instance();
            QVERIFY(e->chooseAccount(QStringLiteral("Rent")));
            e->EditField1->setText(QStringLiteral("1000"));
            e->RadioButton2->setChecked(true);
            e->EditField3->setText(QStringLiteral("big rent"));
            e->PushButton1->click();
        } else if (way == QLatin1String("account editor")) {
            // A new name reaches the account's transactions.
            w->accountsBox->setListIndex(1);
            w->editAccount();
            AccountWindow* e = AccountWindow::current();
            QVERIFY(e);
            e->EditField1->setText(QStringLiteral("Housing"));
            QTest::mouseClick(e->PushButton1, Qt::LeftButton);
        } else {
            // A computation whose save failed, then a save of its own.
            changeFirstAmount(w);
            w->calcAll();
            m_told.clear();
            if (way == QLatin1String("rename")) {
                w->LedgerList_CellLostFocus(rowOf(w, kShop), QStringLiteral("Market"));
            } else if (way == QLatin1String("accounts reordered")) {
                w->accountsBox->list()->moveRow(2, 1);
                emit w->accountsBox->rowDropped(2, 1);
            } else if (way == QLatin1String("reconciled mark")) {
                w->transBox->setCellCheck(1, !w->transBox->cellCheck(1));
                w->transBox_CellAction(1);
            } else if (way == QLatin1String("transaction deleted")) {
                w->transBox->setListIndex(2);
                seam().askAnswers.enqueue(QStringLiteral("Delete"));
                w->deltransbtn_Action();
            } else {
                w->transBox_HeaderPressed(Trans::Date);
            }
        }
        closeEditors();

        for (const QString& ledger : {kShop, QStringLiteral("  Market")})
            QVERIFY2(totalsMismatch(ledger).isEmpty(), qPrintable(totalsMismatch(ledger)));
        // Every ledger BookList lists has its files.
        QStringList listed;
        QVERIFY(!LedgerFiles::readBookList(ListboxManager::ProgramDataFolder, listed).failed());
        for (const QString& ledger : listed)
            QVERIFY2(QFile::exists(dataPath(LedgerFiles::accountFile(ledger))), qPrintable(ledger));
        // A rename tells its failure in its own message, with the file, and
        // so does leaving the ledger (saying what becomes of the change).
        const bool ownMessage = way == QLatin1String("rename") || way == QLatin1String("leave")
            || way == QLatin1String("close");
        // The window tells its ledger's failures itself, saying what becomes
        // of the change.
        const bool told = ownMessage
            ? !seam().messages.isEmpty() && seam().messages.last().contains(QLatin1String("TransData"))
            : !seam().messages.isEmpty() && seam().messages.first().contains(QLatin1String("TransData\" could not be saved"));
        QVERIFY2(told, qPrintable(m_told.join(',') + QLatin1Char('\n') + seam().messages.join(QLatin1Char('\n'))));
    }

    // --- renaming and deleting ----------------------------------------------------

    // A rename that fails before its first step keeps the old name and
    // every file as it was. One that fails once under way (the notes file
    // cannot be moved) is told, and the next start finishes it: the files
    // and BookList then all bear the new name.
    void failedRenameKeepsTheOldNameAndFiles_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("open");
        QTest::newRow("notes file not moved") << "rename" << false;
        QTest::newRow("notes file not moved, ledger open") << "rename" << true;
        QTest::newRow("folder not synced") << "folder sync" << false;
        QTest::newRow("BookList not saved") << "BookList" << false;
        QTest::newRow("BookList not saved, ledger open") << "BookList" << true;
    }
    void failedRenameKeepsTheOldNameAndFiles()
    {
        QFETCH(QString, fault);
        QFETCH(bool, open);
        SummaryWindow* w = SummaryWindow::instance();
        if (open)
            select(w, kShop);
        const QMap<QString, QByteArray> before = snapshot();
        if (fault == QLatin1String("rename"))
            Fault::set(Fault::g_renameTarget, LedgerFiles::notesFile(kShop));
        else if (fault == QLatin1String("folder sync"))
            Fault::failSyncs(ListboxManager::ProgramDataFolder);
        else
            Fault::failSyncs(QStringLiteral("/.BookList.coinwheel-save-"));

        w->LedgerList_CellLostFocus(rowOf(w, kShop), QStringLiteral("Market"));
        Fault::clearAll();

        if (fault == QLatin1String("rename")) {
            QCOMPARE(rowOf(w, QStringLiteral("  Market")), 1);
            QVERIFY2(!seam().messages.isEmpty() && seam().messages.last().startsWith("The ledger \"Shop\" is being renamed \"Market\", but a step failed")
                         && seam().messages.last().contains(LedgerFiles::notesFile(kShop)),
                     qPrintable(seam().messages.join(QLatin1Char('\n'))));
            // Nothing of it is saved until then: it is no longer open.
            QVERIFY(w->theLedger.isEmpty());
            w->close();
            QCoreApplication::processEvents();
            QVERIFY(TextFile::finishPendingChanges(ListboxManager::ProgramDataFolder).finished());
            const QMap<QString, QByteArray> after = snapshot();
            QCOMPARE(after.value(QStringLiteral("BookList")), QByteArray("  Home\n  Market\n"));
            QCOMPARE(after.value(LedgerFiles::notesFile(QStringLiteral("  Market"))), before.value(LedgerFiles::notesFile(kShop)));
            for (const QString& k : after.keys())
                QVERIFY2(!k.startsWith(kShop) && !k.startsWith(QLatin1Char('.')), qPrintable(k));
            return;
        }
        QCOMPARE(rowOf(w, kShop), 1);
        QCOMPARE(rowOf(w, QStringLiteral("  Market")), -1);
        QVERIFY2(!seam().messages.isEmpty() && seam().messages.last().startsWith("The ledger \"Shop\" could not be renamed"),
                 qPrintable(seam().messages.join(QLatin1Char('\n'))));
        if (open)
            QCOMPARE(w->theLedger, kShop);
        w->close();
        QCoreApplication::processEvents();
        QCOMPARE(snapshot(), before);
    }

    void deletingOneOfTwoEntriesKeepsTheFilesTheOtherOpens()
    {
        writeBytes(bookListPath(), "  Home\n  Shop\n  Home\n");
        const QMap<QString, QByteArray> before = snapshot();
        SummaryWindow* w = SummaryWindow::instance();
        w->LedgerList->setListIndex(2);
        QCOMPARE(w->theLedger, kHome);
        seam().askAnswers.enqueue(QStringLiteral("Delete"));
        w->deletegroupbutton_Action();
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QCOMPARE(w->LedgerList->listIndex(), -1);
        QMap<QString, QByteArray> expected = before;
        expected.insert(QStringLiteral("BookList"), "  Home\n  Shop\n");
        QCOMPARE(snapshot(), expected);
        // The entry left opens the ledger whole.
        select(w, kHome);
        QCOMPARE(w->transBox->rowCount(), 3000);
    }

    void ledgerListThatCannotBeSavedKeepsItsLedgers_data()
    {
        QTest::addColumn<QString>("command");
        QTest::newRow("new ledger") << "new";
        QTest::newRow("delete") << "delete";
    }
    void ledgerListThatCannotBeSavedKeepsItsLedgers()
    {
        QFETCH(QString, command);
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kShop);
        const QMap<QString, QByteArray> before = snapshot();
        Fault::failSyncs(QStringLiteral("/.BookList.coinwheel-save-"));
        if (command == QLatin1String("new")) {
            // A new ledger is listed with its base account, in one step.
            w->addgroupbutton_Action();
            newBookWindow* sheet = newBookWindow::current();
            QVERIFY(sheet);
            sheet->EditField1->setText(QStringLiteral("New"));
            sheet->PushButton1->click();
            AccountWindow* base = AccountWindow::current();
            QVERIFY(base);
            QTest::keyClicks(base->EditField3, QStringLiteral("50"));
            base->PushButton1->click();
        } else {
            seam().askAnswers.enqueue(QStringLiteral("Delete"));
            w->deletegroupbutton_Action();
        }
        closeEditors();
        Fault::clearAll();
        QCOMPARE(m_told.size() + seam().messages.size(), 1);
        QVERIFY2(m_told == QStringList{"BookList"} || seam().messages.value(0).contains(QLatin1String("/BookList"))
                     || seam().messages.value(0).startsWith(QLatin1String("The file \"BookList\" could not be saved")),
                 qPrintable(seam().messages.join(QLatin1Char('\n'))));
        // Nothing of the ledger was written, BookList is as it was.
        QCOMPARE(snapshot(), before);
        if (command == QLatin1String("new"))
            return;
        // Still listed, still open, its files whole.
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QCOMPARE(w->theLedger, kShop);
        QCOMPARE(w->transBox->rowCount(), 3);
        w->close();
        QCoreApplication::processEvents();
        QCOMPARE(snapshot(), before);
    }

    void deletingTellsOfFilesItCouldNotRemove()
    {
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kShop);
        Fault::set(Fault::g_unlinkTarget, LedgerFiles::transFile(kShop));
        seam().askAnswers.enqueue(QStringLiteral("Delete"));
        w->deletegroupbutton_Action();
        Fault::clearAll();
        QCOMPARE(w->LedgerList->rowCount(), 1);
        QVERIFY(!QFile::exists(dataPath(LedgerFiles::accountFile(kShop))));
        QVERIFY(QFile::exists(dataPath(LedgerFiles::transFile(kShop))));
        QVERIFY2(toldOf(dataPath(LedgerFiles::transFile(kShop))), qPrintable(seam().messages.join(QLatin1Char('\n'))));
    }
    // --- an action left under way in the running program ----------------------

    // What the program tells the user of a save that failed.
    static void tellAsTheProgramDoes()
    {
        TextFile::setFailureHandler([](const TextFile::Failure& f) { MsgBox(App::saveFailureMessage(f)); });
    }
    static QString lastMessage() { return seam().messages.value(seam().messages.size() - 1); }
    static bool standing() { return QFile::exists(dataPath(TextFile::pendingChangesName())); }

    // A rename of the open ledger whose transactions could not be put in
    // place: the ledger is not opened (its new transactions file is still a
    // new version waiting) while the rename cannot be finished, another
    // ledger opens but is not saved, and the user is told why; once the disk
    // takes the step, the ledger opens whole.
    void aLedgerWhoseRenameIsUnderWayIsNeverOpenedEmpty()
    {
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kShop);
        QCOMPARE(w->transBox->rowCount(), 3);
        const QMap<QString, QByteArray> before = snapshot();
        Fault::set(Fault::g_renameToTarget, QStringLiteral("/  MarketTransData"));
        w->LedgerList_CellLostFocus(rowOf(w, kShop), QStringLiteral("Market"));
        QVERIFY2(lastMessage().startsWith("The ledger \"Shop\" is being renamed \"Market\", but a step failed"), qPrintable(lastMessage()));
        QVERIFY(w->theLedger.isEmpty());

        select(w, QStringLiteral("  Market"));
        QVERIFY(!w->ledgerSelected());
        QCOMPARE(w->transBox->rowCount(), 0);
        QVERIFY2(lastMessage().startsWith("The ledger \"Market\" cannot be opened until an earlier change (renaming the "
                                          "ledger \"Shop\" to \"Market\") is finished"),
                 qPrintable(lastMessage()));

        select(w, kHome);
        QCOMPARE(w->theLedger, kHome);
        changeFirstAmount(w);
        w->calcAll();
        QVERIFY2(lastMessage().startsWith("The file \"  HomeTransData\" could not be saved, because an earlier change, "
                                          "renaming the ledger \"Shop\" to \"Market\", could not be finished"),
                 qPrintable(lastMessage()));
        QVERIFY(lastMessage().contains(QLatin1String("kept in the window")));
        QCOMPARE(snapshot().value(LedgerFiles::transFile(kHome)), before.value(LedgerFiles::transFile(kHome)));

        Fault::clearAll();
        select(w, QStringLiteral("  Market"));
        QCOMPARE(w->theLedger, QStringLiteral("  Market"));
        QCOMPARE(w->transBox->rowCount(), 3);
        w->close();
        QCoreApplication::processEvents();
        const QMap<QString, QByteArray> after = snapshot();
        QCOMPARE(after.value(QStringLiteral("BookList")), QByteArray("  Home\n  Market\n"));
        QCOMPARE(after.value(LedgerFiles::transFile(QStringLiteral("  Market"))), before.value(LedgerFiles::transFile(kShop)));
        QCOMPARE(after.value(LedgerFiles::notesFile(QStringLiteral("  Market"))), before.value(LedgerFiles::notesFile(kShop)));
        QVERIFY(after.value(LedgerFiles::transFile(kHome)).startsWith(QByteArray("@#@Sales@#@1/1/2024@#@Home row 0@#@@#@-1000.00")));
        QCOMPARE(totalsMismatch(kHome), QString());
        for (const QString& k : after.keys())
            QVERIFY2(!k.startsWith(kShop) && !k.startsWith(QLatin1Char('.')), qPrintable(k));
    }

    // A second rename after one left under way is planned on the files as
    // the first leaves them: the notes end under the last name.
    void aSecondRenameFinishesTheFirstBeforeItIsPlanned()
    {
        SummaryWindow* w = SummaryWindow::instance();
        const QMap<QString, QByteArray> before = snapshot();
        Fault::set(Fault::g_renameTarget, LedgerFiles::notesFile(kShop));
        w->LedgerList_CellLostFocus(rowOf(w, kShop), QStringLiteral("Market"));
        QVERIFY(standing());
        Fault::clearAll();
        w->LedgerList_CellLostFocus(rowOf(w, QStringLiteral("  Market")), QStringLiteral("Club"));
        QCOMPARE(rowOf(w, QStringLiteral("  Club")), 1);
        const QMap<QString, QByteArray> after = snapshot();
        QCOMPARE(after.value(LedgerFiles::notesFile(QStringLiteral("  Club"))), before.value(LedgerFiles::notesFile(kShop)));
        QCOMPARE(after.value(LedgerFiles::transFile(QStringLiteral("  Club"))), before.value(LedgerFiles::transFile(kShop)));
        QCOMPARE(after.value(QStringLiteral("BookList")), QByteArray("  Home\n  Club\n"));
        for (const QString& k : after.keys())
            QVERIFY2(!k.startsWith(kShop) && !k.startsWith(QStringLiteral("  Market")) && !k.startsWith(QLatin1Char('.')),
                     qPrintable(k));
    }

    // A rename that is one step (a ledger with no files yet: BookList
    // alone) and fails changes nothing, and says so.
    void aRenameWhoseOnlyStepFailsKeepsTheOldName()
    {
        writeBytes(bookListPath(), "  Home\n  Shop\n  Empty\n");
        SummaryWindow* w = SummaryWindow::instance();
        QCOMPARE(rowOf(w, QStringLiteral("  Empty")), 2);
        const QMap<QString, QByteArray> before = snapshot();
        Fault::set(Fault::g_renameToTarget, QStringLiteral("/BookList"));
        w->LedgerList_CellLostFocus(2, QStringLiteral("Vacant"));
        Fault::clearAll();
        QVERIFY2(lastMessage().startsWith("The ledger \"Empty\" could not be renamed"), qPrintable(lastMessage()));
        QCOMPARE(w->LedgerList->cell(2, 0), QStringLiteral("  Empty"));
        QVERIFY(!standing());
        QCOMPARE(snapshot(), before);
    }

    // A record of an action that can never be finished (a folder stands in
    // its place) keeps every save from beginning: the user is told that it
    // is the cause, on screen. The next start asks once whether to keep it
    // (the default: no ledger is opened over it) or set it aside: then
    // nothing is removed, the record lies in a folder of its own that the
    // message names, and every ledger opens as its files stand.
    void anActionThatCannotBeFinishedIsToldOnScreen()
    {
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        const QMap<QString, QByteArray> before = snapshot();
        const QString record = dataPath(TextFile::pendingChangesName());
        QVERIFY(QDir().mkpath(record));
        TestEnv::writeFile(record + QStringLiteral("/inside"), "kept");
        changeFirstAmount(w);
        w->calcAll();
        QVERIFY2(lastMessage().contains(QLatin1String("because an earlier change could not be finished"))
                     && lastMessage().contains(record + QStringLiteral(": Is a folder")),
                 qPrintable(lastMessage()));
        // No save can keep the change in this run: the way out is said,
        // and no next save is promised.
        QVERIFY2(lastMessage().contains(QLatin1String("choose Set Aside when it next starts"))
                     && !lastMessage().contains(QLatin1String("next save")),
                 qPrintable(lastMessage()));
        // Quitting asks before the change is lost, and says why it is.
        seam().askAnswers.enqueue(QStringLiteral("Quit"));
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!SummaryWindow::exists());
        QVERIFY2(seam().shown.last().contains(QLatin1String("because an earlier change could not be finished"))
                     && seam().shown.last().contains(QLatin1String("If you quit now, the changes made to the ledger "
                                                                   "\"Home\" since it was last saved are lost.")),
                 qPrintable(seam().shown.last()));
        QVERIFY2(!seam().details.last().contains(QLatin1String("free space"))
                     && seam().details.last().contains(QLatin1String("set aside only when Coinwheel next starts")),
                 qPrintable(seam().details.last()));
        // Kept: the next start lists nothing it might open over the action.
        for (const QString& answer : {QStringLiteral("Keep"), QStringLiteral("Set Aside")}) {
            seam().messages.clear();
            seam().shown.clear();
            seam().askAnswers.enqueue(answer);
            w = SummaryWindow::instance();
            QTRY_VERIFY(seam().askAnswers.isEmpty());
            QCoreApplication::processEvents();
            QCOMPARE(seam().shown.size(), answer == QLatin1String("Keep") ? 1 : 2);
            QVERIFY2(seam().shown.first().contains(record + QStringLiteral(": Is a folder")),
                     qPrintable(seam().shown.first()));
            if (answer == QLatin1String("Keep")) {
                QCOMPARE(w->LedgerList->rowCount(), 0);
                QVERIFY(QFileInfo(record).isDir());
            } else {
                QCOMPARE(w->LedgerList->rowCount(), 2);
                QVERIFY(!QFileInfo::exists(record));
                const QStringList aside = QDir(ListboxManager::ProgramDataFolder)
                                              .entryList({QStringLiteral("Unfinished change *")}, QDir::Dirs);
                QCOMPARE(aside.size(), 1);
                const QString folder = dataPath(aside.first());
                QVERIFY2(lastMessage().contains(folder), qPrintable(lastMessage()));
                QFile inside(folder + QStringLiteral("/coinwheel-changes/inside"));
                QVERIFY(inside.open(QIODevice::ReadOnly));
                QCOMPARE(inside.readAll(), QByteArray("kept"));
                select(w, kHome);
                QCOMPARE(w->LedgerList->listIndex(), rowOf(w, kHome));
                QDir(folder).removeRecursively();
            }
            w->close();
            QCoreApplication::processEvents();
        }
        QCOMPARE(snapshot(), before);
    }

    // Set Aside on a full disk moves the record into its folder, but no
    // copy of a ledger file can be made there: the message says what the
    // folder holds, and which copies could not be made and why.
    void settingAsideOnAFullDiskSaysWhatTheFolderHolds()
    {
        SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
        const QString obstacle = dataPath(QStringLiteral("obstacle"));
        QVERIFY(QDir().mkpath(obstacle));
        writeBytes(obstacle + QStringLiteral("/inside"), "x");
        {
            TextFile::Changes changes(ListboxManager::ProgramDataFolder, false);
            QVERIFY(changes.replace(dataPath(LedgerFiles::transFile(kHome)), QByteArray("new rows\n")));
            changes.remove(obstacle);
            QVERIFY(changes.replace(dataPath(LedgerFiles::accountFile(kHome)), QByteArray("new totals\n")));
            QVERIFY(!changes.commit());
        }
        QDir(obstacle).removeRecursively();
        // The accounts' new version is lost: the change can never be finished.
        for (const QString& f : QDir(ListboxManager::ProgramDataFolder).entryList(QDir::Files | QDir::Hidden)) {
            if (f.contains(QLatin1String(".coinwheel-save-")))
                QVERIFY(QFile::remove(dataPath(f)));
        }
        Fault::set(Fault::g_writeTarget, QStringLiteral("/Unfinished change "));
        seam().askAnswers.enqueue(QStringLiteral("Set Aside"));
        SummaryWindow* w = SummaryWindow::instance();
        QTRY_VERIFY(seam().askAnswers.isEmpty());
        QCoreApplication::processEvents();
        Fault::clearAll();
        QVERIFY(!standing());
        const QStringList aside = QDir(ListboxManager::ProgramDataFolder)
                                      .entryList({QStringLiteral("Unfinished change *")}, QDir::Dirs);
        QCOMPARE(aside.size(), 1);
        const QString folder = dataPath(aside.first());
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("coinwheel-changes")});
        const QString full = TextFile::errorText(ENOSPC);
        QVERIFY2(lastMessage().contains(QStringLiteral("in the folder \"%1\", which holds its record.").arg(folder))
                     && lastMessage().contains(QStringLiteral("No copy of \"  HomeTransData\" could be made ("))
                     && lastMessage().contains(QStringLiteral("No copy of \"  HomeAccountData\" could be made ("))
                     && lastMessage().count(full) == 2 && !lastMessage().contains(QLatin1String("copies of")),
                 qPrintable(lastMessage()));
        QDir(folder).removeRecursively();
        w->close();
        QCoreApplication::processEvents();
    }

    // A booking whose save fails part-way tells what the user will find:
    // the file that failed, whether the change is recorded (and finished
    // later) or kept in the window; either way it reaches the files once.
    void aBookingThatFailsPartWayTellsWhatTheUserWillFind_data()
    {
        QTest::addColumn<QString>("failing"); // the rename onto this file fails
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("told");
        QTest::newRow("transactions not put in place") << "/  HomeTransData" << "  HomeTransData"
                                                       << "The change is recorded, and Coinwheel finishes saving it";
        QTest::newRow("accounts not put in place") << "/  HomeAccountData" << "  HomeAccountData"
                                                   << "The change is recorded, and Coinwheel finishes saving it";
        QTest::newRow("its record not written") << "/.coinwheel-changes" << "  HomeTransData"
                                                << "Its previous version is unchanged. The change is kept in the window";
    }
    void aBookingThatFailsPartWayTellsWhatTheUserWillFind()
    {
        QFETCH(QString, failing);
        QFETCH(QString, named);
        QFETCH(QString, told);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        Fault::set(Fault::g_renameToTarget, failing);
        w->showTransactionEditor();
        TransactionWindow* e = TransactionWindow::instance();
        QVERIFY(e->chooseAccount(QStringLiteral("Rent")));
        QTest::keyClicks(e->EditField1, QStringLiteral("-25"));
        QTest::keyClicks(e->EditField3, QStringLiteral("Plumber"));
        QTest::mouseClick(e->PushButton1, Qt::LeftButton);
        Fault::clearAll();
        QCOMPARE(seam().messages.size(), 1);
        QVERIFY2(lastMessage().startsWith(QStringLiteral("The file \"%1\" could not be saved (").arg(named))
                     && lastMessage().contains(QLatin1String("Input/output error).")) && lastMessage().contains(told) && !lastMessage().contains(QLatin1String("did not confirm")),
                 qPrintable(lastMessage()));
        w->close();
        QCoreApplication::processEvents();
        const QByteArray trans = snapshot().value(LedgerFiles::transFile(kHome));
        QCOMPARE(trans.count("@#@Plumber@#@"), 1);
        QCOMPARE(totalsMismatch(kHome), QString());
        QVERIFY(!standing());
    }

    // --- a change that could not be saved ------------------------------------------

    // The user's change could not be saved (a full disk; the record of the
    // save not put in place): the ledger is not left for another, nor for
    // a new one. It stays open and selected with its change, the user is
    // told why and what to do, and once the disk takes it the same step
    // leaves it with the change in its files.
    void aChangeThatCouldNotBeSavedKeepsItsLedgerOpen_data()
    {
        everyPair("fault", {"full disk", "record not put in place"}, "way", {"another ledger", "a new ledger"});
    }
    void aChangeThatCouldNotBeSavedKeepsItsLedgerOpen()
    {
        QFETCH(QString, fault);
        QFETCH(QString, way);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        const QMap<QString, QByteArray> before = snapshot();
        if (fault == QLatin1String("full disk"))
            fillTheDisk();
        else
            Fault::set(Fault::g_renameToTarget, QLatin1Char('/') + TextFile::pendingChangesName());
        bookPlumber();
        QVERIFY2(lastMessage().contains(QLatin1String("The change is kept in the window")), qPrintable(lastMessage()));
        auto leave = [&] {
            if (way == QLatin1String("another ledger")) {
                select(w, kShop);
                return;
            }
            w->showNewLedgerSheet();
            newBookWindow* sheet = newBookWindow::current();
            QVERIFY(sheet);
            sheet->EditField1->setText(QStringLiteral("Office"));
            QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        };
        leave();
        QCOMPARE(w->theLedger, kHome);
        QCOMPARE(w->LedgerList->listIndex(), rowOf(w, kHome));
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QCOMPARE(plumbersShown(w), 1);
        QVERIFY2(lastMessage().startsWith(QLatin1String("The file \"  HomeTransData\" could not be saved ("))
                     && lastMessage().contains(QLatin1String("The ledger \"Home\" stays open with its change"))
                     && lastMessage().contains(QLatin1String("Free space on the disk")),
                 qPrintable(lastMessage()));
        QCOMPARE(snapshot(), before);

        Fault::clearAll();
        leave();
        QCOMPARE(w->theLedger, way == QLatin1String("another ledger") ? kShop : QStringLiteral("  Office"));
        closeEditors();
        w->close();
        QCoreApplication::processEvents();
        QCOMPARE(readFile(LedgerFiles::transFile(kHome)).count("@#@Plumber@#@"), 1);
        QCOMPARE(totalsMismatch(kHome), QString());
    }

    // Notes typed on a full disk are the open ledger's change too: leaving
    // the ledger is refused while they cannot be saved, the field keeps
    // them (closing and opening the pane reads nothing over them), and
    // once the disk takes them the switch saves them; quitting asks.
    void notesThatCouldNotBeSavedKeepTheirLedgerOpen_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("freed, then another ledger") << "switch";
        QTest::newRow("quit, stay") << "Stay";
        QTest::newRow("quit, quit") << "Quit";
    }
    void notesThatCouldNotBeSavedKeepTheirLedgerOpen()
    {
        QFETCH(QString, then);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        w->Toolbar11_Action(QStringLiteral("Notes"));
        QVERIFY(w->notesOpen);
        const QMap<QString, QByteArray> before = snapshot();
        fillTheDisk();
        QTest::keyClicks(w->notesfld, QStringLiteral(" typed on a full disk"));
        focusOut(w->notesfld);
        QVERIFY2(lastMessage().startsWith(QLatin1String("The file \"  HomeNotes\" could not be saved ("))
                     && lastMessage().contains(QLatin1String("The notes stay in the field")),
                 qPrintable(lastMessage()));
        const QString typed = w->notesfld->toPlainText();
        QVERIFY(typed.contains(QLatin1String(" typed on a full disk")));

        select(w, kShop);
        QCOMPARE(w->theLedger, kHome);
        QCOMPARE(w->LedgerList->listIndex(), rowOf(w, kHome));
        QVERIFY2(lastMessage().contains(QLatin1String("The ledger \"Home\" stays open with its change")),
                 qPrintable(lastMessage()));
        w->Toolbar11_Action(QStringLiteral("Notes"));
        w->Toolbar11_Action(QStringLiteral("Notes"));
        QCOMPARE(w->notesfld->toPlainText(), typed);
        QCOMPARE(snapshot(), before);

        if (then == QLatin1String("switch")) {
            Fault::clearAll();
            select(w, kShop);
            QCOMPARE(w->theLedger, kShop);
            QCOMPARE(readFile(LedgerFiles::notesFile(kHome)), typed.toUtf8());
            return;
        }
        const qsizetype shown = seam().shown.size();
        seam().askAnswers.enqueue(then);
        w->close();
        QCoreApplication::processEvents();
        QCOMPARE(seam().shown.size(), shown + 1);
        QVERIFY2(seam().shown.last().endsWith(QLatin1String(
                     "If you quit now, the notes typed for the ledger \"Home\" since they were last saved are lost.")),
                 qPrintable(seam().shown.last()));
        if (then == QLatin1String("Quit")) {
            QVERIFY(!SummaryWindow::exists());
            QCOMPARE(snapshot(), before);
            return;
        }
        QVERIFY(SummaryWindow::exists());
        Fault::clearAll();
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!SummaryWindow::exists());
        QCOMPARE(readFile(LedgerFiles::notesFile(kHome)), typed.toUtf8());
    }

    // Notes typed and not saved yet (the cursor still in the field) are
    // saved where the quit can still ask: on a full disk it asks as for
    // any change that could not be saved, Stay keeps them in the field,
    // and once the disk takes them a second quit saves them.
    void notesStillInTheFieldAskBeforeAQuitLosesThem_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("stay, then quit on a freed disk") << "Stay";
        QTest::newRow("quit") << "Quit";
    }
    void notesStillInTheFieldAskBeforeAQuitLosesThem()
    {
        QFETCH(QString, answer);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        w->Toolbar11_Action(QStringLiteral("Notes"));
        QVERIFY(w->notesOpen);
        w->notesfld->setFocus();
        w->notesfld->moveCursor(QTextCursor::End);
        QTest::keyClicks(w->notesfld, QStringLiteral(" typed, not saved yet"));
        const QString typed = w->notesfld->toPlainText();
        QVERIFY(typed.endsWith(QLatin1String(" typed, not saved yet")));
        const QMap<QString, QByteArray> before = snapshot();
        fillTheDisk();
        const qsizetype shown = seam().shown.size();
        seam().askAnswers.enqueue(answer);
        w->close();
        QCoreApplication::processEvents();
        QCOMPARE(seam().shown.mid(shown),
                 QStringList(QStringLiteral(
                     "The file \"  HomeNotes\" could not be saved (No space left on device). Its previous version is "
                     "unchanged. If you quit now, the notes typed for the ledger \"Home\" since they were last saved "
                     "are lost.")));
        QCOMPARE(snapshot(), before);
        if (answer == QLatin1String("Quit")) {
            QVERIFY(!SummaryWindow::exists());
            return;
        }
        QVERIFY(SummaryWindow::exists() && w->isVisible());
        QCOMPARE(w->theLedger, kHome);
        QCOMPARE(w->notesfld->toPlainText(), typed);
        Fault::clearAll();
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!SummaryWindow::exists());
        QCOMPARE(readFile(LedgerFiles::notesFile(kHome)), typed.toUtf8());
    }

    // Quitting with such a change asks: staying keeps the window and the
    // change (saved by the next quit once the disk takes it); quitting
    // loses what the question says.
    void quittingWithAChangeThatCouldNotBeSavedAsks_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("stay") << "Stay";
        QTest::newRow("quit") << "Quit";
    }
    void quittingWithAChangeThatCouldNotBeSavedAsks()
    {
        QFETCH(QString, answer);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        const QByteArray before = readFile(LedgerFiles::transFile(kHome));
        fillTheDisk();
        bookPlumber();
        const qsizetype shown = seam().shown.size();
        seam().askAnswers.enqueue(answer);
        w->close();
        QCoreApplication::processEvents();
        QCOMPARE(seam().shown.size(), shown + 1);
        QCOMPARE(seam().shown.last(),
                 QStringLiteral("The file \"  HomeTransData\" could not be saved (No space left on device). Its "
                                "previous version is unchanged. If you quit now, the changes made to the ledger "
                                "\"Home\" since it was last saved are lost."));
        if (answer == QLatin1String("Quit")) {
            QVERIFY(!SummaryWindow::exists());
            QCOMPARE(readFile(LedgerFiles::transFile(kHome)), before);
            return;
        }
        QVERIFY(SummaryWindow::exists() && w->isVisible());
        QCOMPARE(w->theLedger, kHome);
        QCOMPARE(plumbersShown(w), 1);
        Fault::clearAll();
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!SummaryWindow::exists());
        QCOMPARE(seam().shown.size(), shown + 1);
        QCOMPARE(readFile(LedgerFiles::transFile(kHome)).count("@#@Plumber@#@"), 1);
        QCOMPARE(totalsMismatch(kHome), QString());
    }

    // Quitting in Reconcile mode on a full disk loses no change of the
    // user's: only the totals over every transaction are not written. It
    // asks nothing and says just that, and the next opening works them out.
    void quittingInReconcileModeLosesOnlyTotalsAndSaysSo()
    {
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        w->RadioButton2->click();
        const QMap<QString, QByteArray> before = snapshot();
        QVERIFY(!totalsMismatch(kHome).isEmpty()); // the reconciled-only totals
        fillTheDisk();
        const qsizetype shown = seam().shown.size();
        w->close();
        QCoreApplication::processEvents();
        QVERIFY(!SummaryWindow::exists());
        QCOMPARE(seam().shown.size(), shown + 1);
        QCOMPARE(lastMessage(),
                 QStringLiteral("The file \"  HomeTransData\" could not be saved (No space left on device). Its "
                                "previous version is unchanged. Nothing else is lost: only the accounts' totals and "
                                "balances over every transaction were not written, and Coinwheel works them out "
                                "again when the ledger is next opened."));
        QCOMPARE(snapshot(), before);

        Fault::clearAll();
        select(SummaryWindow::instance(), kHome);
        QCOMPARE(readFile(LedgerFiles::transFile(kHome)), before.value(LedgerFiles::transFile(kHome)));
        QCOMPARE(totalsMismatch(kHome), QString());
    }

    // A save that carries no change of the user's (the editor opening on a
    // transaction, the switch to Reconcile) fails on a full disk: nothing
    // is left unsaved, the one message says only that the totals were not
    // written, and neither leaving nor quitting is refused or asked for.
    void aSaveWithoutAChangeOfTheUsersLeavesNothingUnsaved_data()
    {
        everyPair("save", {"editor opened", "Reconcile switch"}, "then", {"another ledger", "quit"});
    }
    void aSaveWithoutAChangeOfTheUsersLeavesNothingUnsaved()
    {
        QFETCH(QString, save);
        QFETCH(QString, then);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        const QByteArray trans = readFile(LedgerFiles::transFile(kHome));
        fillTheDisk();
        if (save == QLatin1String("editor opened")) {
            w->transBox->setListIndex(2);
            w->editTransaction();
            QVERIFY(TransactionWindow::exists());
            closeEditors();
        } else {
            w->RadioButton2->click();
        }
        const QString totalsOnly = QStringLiteral(
            "Its previous version is unchanged. Nothing else is lost: only the accounts' totals and balances over "
            "every transaction were not written, and Coinwheel works them out again when the ledger is next opened.");
        QCOMPARE(seam().messages.size(), 1);
        QVERIFY2(lastMessage().startsWith(QLatin1String("The file \"  HomeTransData\" could not be saved (No space "
                                                        "left on device)."))
                     && lastMessage().endsWith(totalsOnly),
                 qPrintable(lastMessage()));
        QVERIFY(!w->hasUnsavedChange());
        if (then == QLatin1String("another ledger")) {
            select(w, kShop);
            QCOMPARE(w->theLedger, kShop);
        } else {
            w->close();
            QCoreApplication::processEvents();
            QVERIFY(!SummaryWindow::exists());
        }
        for (const QString& m : seam().shown)
            QVERIFY2(!m.contains(QLatin1String("kept in the window")) && !m.contains(QLatin1String("stays open"))
                         && !m.contains(QLatin1String("If you quit now")),
                     qPrintable(m));
        Fault::clearAll();
        QCOMPARE(readFile(LedgerFiles::transFile(kHome)), trans);
    }

    // A new ledger is not made until a save lists it. Its first account
    // booked on a full disk is told without a previous version it never
    // had; left without it (the account editor cancelled), leaving it on a
    // full disk is refused and quitting asks, each telling of a new ledger
    // not made, never of totals only.
    void aNewLedgerNotSavedYetIsToldAsNotMade_data()
    {
        QTest::addColumn<bool>("booked");
        QTest::addColumn<QString>("then");
        QTest::newRow("first account cancelled, another ledger") << false << "another ledger";
        QTest::newRow("first account cancelled, quit") << false << "quit";
        QTest::newRow("first account on a full disk, another ledger") << true << "another ledger";
    }
    void aNewLedgerNotSavedYetIsToldAsNotMade()
    {
        QFETCH(bool, booked);
        QFETCH(QString, then);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        const QMap<QString, QByteArray> before = snapshot();
        w->showNewLedgerSheet();
        newBookWindow* sheet = newBookWindow::current();
        QVERIFY(sheet);
        QTest::keyClicks(sheet->EditField1, QStringLiteral("Office"));
        QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        AccountWindow* base = AccountWindow::current();
        QVERIFY(base);
        if (booked) {
            fillTheDisk();
            QTest::keyClicks(base->EditField3, QStringLiteral("50"));
            QTest::mouseClick(base->PushButton1, Qt::LeftButton);
            QCOMPARE(seam().messages.size(), 1);
            QVERIFY2(lastMessage().startsWith(QLatin1String("The file \"  Office"))
                         && lastMessage().endsWith(QLatin1String(
                             "could not be saved (No space left on device). The change is kept in the window and "
                             "saved with the ledger's next save.")),
                     qPrintable(lastMessage()));
        } else {
            QTest::mouseClick(base->PushButton2, Qt::LeftButton);
            fillTheDisk();
        }
        QCOMPARE(w->theLedger, QStringLiteral("  Office"));
        const qsizetype shown = seam().shown.size();
        QString told;
        if (then == QLatin1String("another ledger")) {
            select(w, kHome);
            QCOMPARE(w->theLedger, QStringLiteral("  Office"));
            QCOMPARE(seam().shown.size(), shown + 1);
            told = seam().shown.last();
            QVERIFY2(told.contains(QLatin1String("The new ledger \"Office\" is not made yet, and stays open")), qPrintable(told));
        } else {
            seam().askAnswers.enqueue(QStringLiteral("Quit"));
            w->close();
            QCoreApplication::processEvents();
            QVERIFY(!SummaryWindow::exists());
            QCOMPARE(seam().shown.size(), shown + 1);
            told = seam().shown.last();
            QVERIFY2(told.endsWith(QLatin1String(
                         "If you quit now, the new ledger \"Office\" is not made: it and everything in it are lost.")),
                     qPrintable(told));
        }
        QVERIFY2(told.startsWith(QLatin1String("The file \"")) && told.contains(QLatin1String("(No space left on device)."))
                     && !told.contains(QLatin1String("totals")),
                 qPrintable(told));
        Fault::clearAll();
        if (then == QLatin1String("quit")) {
            QCOMPARE(snapshot(), before);
            return;
        }
        select(w, kHome);
        QCOMPARE(w->theLedger, kHome);
        QCOMPARE(readFile(QStringLiteral("../BookList")), QByteArray("  Home\n  Shop\n  Office\n"));
    }

    // At the start's question whether to keep an earlier change that
    // cannot be finished or set it aside, the real message box keeps it on
    // Return, Escape and the close box: nothing is moved.
    void theStartKeepsAnUnfinishableChangeUnlessSetAsideIsPressed_data()
    {
        QTest::addColumn<QString>("press");
        for (const char* press : {"Return", "Escape", "close box"})
            QTest::newRow(press) << QString::fromLatin1(press);
    }
    void theStartKeepsAnUnfinishableChangeUnlessSetAsideIsPressed()
    {
        QFETCH(QString, press);
        const QString record = dataPath(TextFile::pendingChangesName());
        QVERIFY(QDir().mkpath(record)); // a folder where the record should be: never finished
        QString asked;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible())
                    box = b;
            }
            if (!box)
                return;
            if (!asked.isEmpty()) {
                box->buttons().constFirst()->click(); // what setting aside tells: no wait on it
                return;
            }
            asked = box->text();
            if (press == QLatin1String("Return"))
                QTest::keyClick(box, Qt::Key_Return);
            else if (press == QLatin1String("Escape"))
                QTest::keyClick(box, Qt::Key_Escape);
            else
                box->close();
        });
        poll.start(20);
        Dialogs::install(nullptr);
        SummaryWindow* w = SummaryWindow::instance();
        const bool answered = TestEnv::waitFor([&] { return !asked.isEmpty() && !QApplication::activeModalWidget(); }, 20000);
        Dialogs::install(&seam());
        poll.stop();
        QVERIFY(answered);
        QVERIFY2(asked.contains(record + QStringLiteral(": Is a folder")), qPrintable(asked));
        const int listed = w->LedgerList->rowCount();
        const bool kept = QFileInfo(record).isDir();
        const QStringList aside = QDir(ListboxManager::ProgramDataFolder)
                                      .entryList({QStringLiteral("Unfinished change *")}, QDir::Dirs);
        for (const QString& f : aside)
            QDir(dataPath(f)).removeRecursively();
        QDir(record).removeRecursively();
        QVERIFY(kept);
        QVERIFY(aside.isEmpty());
        QCOMPARE(listed, 0); // nothing listed that it might open over the change
    }

    // In the real message box, Return, Escape and the close box all stay.
    void theQuitQuestionStaysUnlessQuitIsPressed_data()
    {
        QTest::addColumn<QString>("press");
        for (const char* press : {"Return", "Escape", "close box"})
            QTest::newRow(press) << QString::fromLatin1(press);
    }
    void theQuitQuestionStaysUnlessQuitIsPressed()
    {
        QFETCH(QString, press);
        SummaryWindow* w = SummaryWindow::instance();
        select(w, kHome);
        fillTheDisk();
        bookPlumber();
        QString asked;
        QTimer poll;
        int polls = 0;
        connect(&poll, &QTimer::timeout, this, [&] {
            QMessageBox* box = nullptr;
            for (QWidget* t : QApplication::topLevelWidgets()) {
                if (auto* b = qobject_cast<QMessageBox*>(t); b && b->isVisible())
                    box = b;
            }
            if (!box)
                return;
            if (asked.isEmpty()) {
                asked = box->text();
                if (press == QLatin1String("Return"))
                    QTest::keyClick(box, Qt::Key_Return);
                else if (press == QLatin1String("Escape"))
                    QTest::keyClick(box, Qt::Key_Escape);
                else
                    box->close();
            } else if (++polls > 200) {
                box->buttons().constFirst()->click(); // no answer taken: end the wait
            }
        });
        poll.start(20);
        Dialogs::install(nullptr);
        w->close();
        Dialogs::install(&seam());
        poll.stop();
        QVERIFY2(asked.contains(QLatin1String("If you quit now")), qPrintable(asked));
        QVERIFY(SummaryWindow::exists() && w->isVisible());
        QCOMPARE(plumbersShown(w), 1);
    }

    // A signal (a logout) with such a change ends the program without
    // waiting on any message: what could not be saved is said on standard
    // error, and nothing is written over.
    void aSignalQuitsWithoutWaitingOnAMessage_data()
    {
        QTest::addColumn<QString>("waiting");
        QTest::newRow("the failure's message") << "message";
        QTest::newRow("the question whether to quit") << "question";
    }
    void aSignalQuitsWithoutWaitingOnAMessage()
    {
        QFETCH(QString, waiting);
        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        program.setExecutable(QCoreApplication::applicationFilePath());
        const QString books = TestEnv::dataRoot(home.path()) + QStringLiteral("/Books/");
        QVERIFY(homeListedIn(home.path(), {LedgerFiles::accountFile(kHome), LedgerFiles::transFile(kHome)}));
        program.start({QStringLiteral("--quit-on-a-full-disk"), waiting});
        // Only a hang waits this long.
        QVERIFY(program.process.waitForFinished(60000));
        const QByteArray out = program.process.readAllStandardOutput();
        const QByteArray err = program.process.readAllStandardError();
        QVERIFY2(out.contains("shown: The file \"  HomeTransData\" could not be saved")
                     && out.contains("If you quit now") == (waiting == QLatin1String("question")),
                 QByteArray(out + err).constData());
        QVERIFY2(program.process.exitStatus() == QProcess::NormalExit && program.process.exitCode() == 0, err.constData());
        QVERIFY2(err.contains("Coinwheel: The file \"  HomeTransData\" could not be saved (No space left on device). "
                              "Its previous version is unchanged. Coinwheel is quitting: the changes made to the "
                              "ledger \"Home\" since it was last saved are lost."),
                 err.constData());
        QFile trans(books + LedgerFiles::transFile(kHome));
        QVERIFY(trans.open(QIODevice::ReadOnly));
        QCOMPARE(trans.readAll(), readFile(LedgerFiles::transFile(kHome)));
    }

    // The same on the real program, notes typed and not saved yet, the
    // cursor still in the field: Ctrl+Q asks in the real message box, Stay
    // keeps them in the field, and once the disk is freed Ctrl+Q saves
    // them; a signal saves what it can and says on standard error that
    // the notes are lost.
    void notesStillInTheFieldOnAFullDiskOnTheRealProgram_data()
    {
        QTest::addColumn<QString>("quit");
        QTest::newRow("Ctrl+Q") << "notes, Ctrl+Q";
        QTest::newRow("signal") << "notes, signal";
    }
    void notesStillInTheFieldOnAFullDiskOnTheRealProgram()
    {
        QFETCH(QString, quit);
        QTemporaryDir home;
        RealProgram program(RealProgram::under(home.path()));
        program.setExecutable(QCoreApplication::applicationFilePath());
        const QString books = TestEnv::dataRoot(home.path()) + QStringLiteral("/Books/");
        QVERIFY(homeListedIn(home.path(), {LedgerFiles::accountFile(kHome), LedgerFiles::transFile(kHome),
                                           LedgerFiles::notesFile(kHome)}));
        program.start({QStringLiteral("--quit-on-a-full-disk"), quit});
        // Only a hang waits this long.
        const bool ended = program.process.waitForFinished(60000);
        if (!ended) {
            program.process.kill();
            program.process.waitForFinished();
        }
        const QByteArray out = program.process.readAllStandardOutput();
        const QByteArray err = program.process.readAllStandardError();
        QVERIFY2(ended, QByteArray(out + err).right(3000).constData());
        QVERIFY2(program.process.exitStatus() == QProcess::NormalExit && program.process.exitCode() == 0,
                 QByteArray(out + err).constData());
        const QByteArray notes = readFile(LedgerFiles::notesFile(kHome));
        const QByteArray typed = notes + " typed, not saved yet";
        QFile file(books + LedgerFiles::notesFile(kHome));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        const QByteArray failed = "The file \"  HomeNotes\" could not be saved (No space left on device). Its previous "
                                  "version is unchanged.";
        if (quit == QLatin1String("notes, signal")) {
            QVERIFY2(err.contains(QByteArray("Coinwheel: " + failed + " Coinwheel is quitting: the notes typed for the ledger "
                                  "\"Home\" since they were last saved are lost.")),
                     err.constData());
            QCOMPARE(saved, notes);
            return;
        }
        QCOMPARE(out, QByteArray("shown: " + failed + " If you quit now, the notes typed for the ledger \"Home\" since they were "
                      "last saved are lost.\nfield: " + QByteArray(typed).replace('\n', '|') + "\n"));
        QCOMPARE(saved, typed);
    }

    // A ledger made while its first save cannot be recorded (the record's
    // write fails on a full disk, or its rename) is listed with both its
    // files, the transactions' empty, once the disk takes a save; quitting
    // before then leaves it unlisted and without files.
    void aNewLedgerIsListedWithBothItsFilesOrNotAtAll_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("freed");
        QTest::newRow("record not written, disk freed") << "record not written" << true;
        QTest::newRow("record not put in place, disk freed") << "record not put in place" << true;
        QTest::newRow("record not written, quit anyway") << "record not written" << false;
    }
    void aNewLedgerIsListedWithBothItsFilesOrNotAtAll()
    {
        QFETCH(QString, fault);
        QFETCH(bool, freed);
        tellAsTheProgramDoes();
        SummaryWindow* w = SummaryWindow::instance();
        const QMap<QString, QByteArray> before = snapshot();
        if (fault == QLatin1String("record not written"))
            Fault::set(Fault::g_writeTarget, TextFile::pendingChangesName());
        else
            Fault::set(Fault::g_renameToTarget, QLatin1Char('/') + TextFile::pendingChangesName());
        w->showNewLedgerSheet();
        newBookWindow* sheet = newBookWindow::current();
        QVERIFY(sheet);
        QTest::keyClicks(sheet->EditField1, QStringLiteral("Office"));
        QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
        AccountWindow* base = AccountWindow::current();
        QVERIFY(base);
        QTest::keyClicks(base->EditField3, QStringLiteral("50"));
        QTest::mouseClick(base->PushButton1, Qt::LeftButton);
        QVERIFY2(lastMessage().contains(QLatin1String("The change is kept in the window")), qPrintable(lastMessage()));
        if (freed)
            Fault::clearAll();
        w->close(); // asked, the answer is to quit
        QCoreApplication::processEvents();
        Fault::clearAll();
        const QMap<QString, QByteArray> after = snapshot();
        if (!freed) {
            QVERIFY2(seam().shown.last().endsWith(QLatin1String(
                         "If you quit now, the new ledger \"Office\" is not made: it and everything in it are lost.")),
                     qPrintable(seam().shown.last()));
            QCOMPARE(after, before);
            return;
        }
        const QString office = QStringLiteral("  Office");
        QCOMPARE(after.value(QStringLiteral("BookList")), QByteArray("  Home\n  Shop\n  Office\n"));
        QVERIFY2(after.value(LedgerFiles::accountFile(office)).startsWith("999@#@Initial Balance@#@Initial Balance@#@50.00@#@"),
                 after.value(LedgerFiles::accountFile(office)).constData());
        QCOMPARE(after.value(LedgerFiles::transFile(office), "<missing>"), QByteArray());
    }
};

CW_TEST_MAIN_WITH_CHILD(TestDiskFaults, "--quit-on-a-full-disk", 3, quitOnAFullDisk)
#include "tst_diskfaults.moc"
