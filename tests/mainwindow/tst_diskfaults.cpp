// A disk that fails under the real windows: a file that cannot be read
// whole is never opened as if it were and never written over; a ledger is
// saved one way, transactions first, so its totals never stand over
// transactions the disk did not take; renaming and deleting a ledger leave
// the old name and files when a step fails, and tell.
//
// The faults come from this test's own open, read, close, rename and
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
#include "datafiles.h"
#include "testsupport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <atomic>
#include <cerrno>
#include <cstdarg>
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

int failSyncOf(int fd)
{
    char link[64];
    char path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    path[n > 0 ? n : 0] = 0;
    if (g_syncTarget[0] && strstr(path, g_syncTarget)) {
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
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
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
        // A rename tells its failure in its own message, with the file.
        const bool told = way == QLatin1String("rename")
            ? !seam().messages.isEmpty() && seam().messages.last().contains(QLatin1String("TransData"))
            : !m_told.isEmpty() && m_told.first().endsWith(QLatin1String("TransData"));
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
        QVERIFY2(m_told == QStringList{"BookList"} || seam().messages.value(0).contains(QLatin1String("/BookList")),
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
        w->close();
        QCoreApplication::processEvents();
        QVERIFY2(lastMessage().contains(QLatin1String("Coinwheel is quitting")), qPrintable(lastMessage()));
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
};

CW_TEST_MAIN(TestDiskFaults)
#include "tst_diskfaults.moc"
