// Ledger names and file bytes from outside the program: a BookList name in
// a single-byte encoding still opens its own files and is written back as
// it was, and a name that would lead out of the data folder is listed but
// never used for a file.
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/listview.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// Files are written and read by their byte names, whatever Qt makes of them.
void writeRaw(const QByteArray& path, const QByteArray& bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    QVERIFY(fd >= 0);
    QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size()));
    ::close(fd);
}

QByteArray readRaw(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY);
    if (fd < 0)
        return "<missing>";
    QByteArray out;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0)
        out.append(buf, n);
    ::close(fd);
    return out;
}

// Every file below `folder` with its bytes, names as bytes.
QMap<QByteArray, QByteArray> tree(const QString& folder)
{
    QMap<QByteArray, QByteArray> out;
    QDir dir(folder);
    for (const QFileInfo& fi : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        const QByteArray path = QFile::encodeName(fi.absoluteFilePath());
        if (fi.isDir())
            out.insert(path + "/", QByteArray());
        else
            out.insert(path, readRaw(path));
    }
    return out;
}

// A fresh main window, which reads BookList.
SummaryWindow* freshWindow()
{
    if (SummaryWindow::exists()) {
        SummaryWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return SummaryWindow::instance();
}
} // namespace

class TestForeignNames : public QObject {
    Q_OBJECT
    QByteArray m_data;   // the data folder
    QByteArray m_parent; // the folder that holds BookList

private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        m_data = QFile::encodeName(ListboxManager::ProgramDataFolder);
        m_parent = QFile::encodeName(QFileInfo(ListboxManager::ProgramDataFolder).absolutePath());
    }
    void init() { TestSeam::seam().messages.clear(); }
    void cleanupTestCase()
    {
        // Qt cannot name these files to remove them with the folder.
        for (const char* suffix : {"AccountData", "TransData", "Notes"})
            ::unlink(QByteArray(m_data + "/  Caf\xe9" + suffix).constData());
    }

    void singleByteNameOpensItsFilesAndIsWrittenBackAsItWas()
    {
        const QByteArray bookList("  Caf\xe9\n  Home\n");
        writeRaw(m_parent + "/BookList", bookList);
        // UTF-8 and a stray Latin-1 byte on the same line of the accounts file.
        const QByteArray accounts("999@#@Main@#@Initial Balance@#@100.00@#@@#@@#@@#@\n"
                                  "999@#@Caf\xc3\xa9@#@Expense@#@0.00@#@@#@@#@na\xefve@#@\n");
        writeRaw(m_data + "/  Caf\xe9" "AccountData", accounts);
        writeRaw(m_data + "/  Caf\xe9" "TransData",
                 "@#@Caf\xc3\xa9@#@1/2/2024@#@lunch \xb7 cash@#@@#@-5.00@#@0.00@#@-5.00@#@@#@@#@false@#@Never@#@\n");
        writeRaw(m_data + "/  Caf\xe9" "Notes", "notes of Caf\xe9");

        SummaryWindow* w = freshWindow();
        QCOMPARE(w->LedgerList->rowCount(), 2);
        if (!w->notesOpen)
            w->toggleNotes();
        w->LedgerList->setListIndex(0);
        QCOMPARE(w->accountsBox->rowCount(), 2);
        QCOMPARE(w->accountsBox->cell(1, Acc::Name), QStringLiteral("Caf\u00e9"));
        QVERIFY(w->notesfld->toPlainText().startsWith(QStringLiteral("notes of Caf")));
        w->calcAll();
        // The account still matches its transaction.
        QCOMPARE(w->accountsBox->cell(1, Acc::Total), QStringLiteral("-5.00"));

        // Saved under the same byte names, the stray bytes unchanged; no
        // file appears under the name Qt would have made of it.
        const QByteArray savedAccounts = readRaw(m_data + "/  Caf\xe9" "AccountData");
        QVERIFY(savedAccounts.contains("Caf\xc3\xa9@#@Expense"));
        QVERIFY(savedAccounts.contains("@#@na\xefve@#@"));
        QVERIFY(readRaw(m_data + "/  Caf\xe9" "TransData").contains("@#@lunch \xb7 cash@#@"));
        w->notesfld->setPlainText(w->notesfld->toPlainText() + QStringLiteral("!"));
        w->saveNotes();
        QCOMPARE(readRaw(m_data + "/  Caf\xe9" "Notes"), QByteArray("notes of Caf\xe9!"));
        QVERIFY(!QFileInfo::exists(ListboxManager::ProgramDataFolder + QStringLiteral("/  Caf\ufffdAccountData")));
        w->saveBooks();
        QCOMPARE(readRaw(m_parent + "/BookList"), bookList);
        w->LedgerList->setListIndex(-1);
    }

    void nameLeadingOutOfTheDataFolderIsNeverUsed()
    {
        // "  /../../outside" resolves, through a folder named "  ", to files
        // beside BookList.
        QVERIFY(QDir().mkpath(ListboxManager::ProgramDataFolder + QStringLiteral("/  ")));
        const QByteArray bookList("  /../../outside\n  Safe\n");
        writeRaw(m_parent + "/BookList", bookList);
        writeRaw(m_parent + "/outsideAccountData", "999@#@Main@#@Initial Balance@#@1.00@#@@#@@#@@#@\n");
        writeRaw(m_parent + "/outsideTransData", "@#@Main@#@1/2/2024@#@x@#@@#@1.00@#@0.00@#@1.00@#@@#@@#@false@#@Never@#@\n");
        writeRaw(m_parent + "/outsideNotes", "outside notes");
        writeRaw(m_data + "/  SafeAccountData", "999@#@Main@#@Initial Balance@#@1.00@#@@#@@#@@#@\n");
        const QMap<QByteArray, QByteArray> outside = tree(QString::fromUtf8(m_parent));

        SummaryWindow* w = freshWindow();
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  /../../outside"));
        if (!w->notesOpen)
            w->toggleNotes();

        // Open: refused with a message; nothing is loaded or shown.
        w->LedgerList->setListIndex(0);
        QCOMPARE(w->LedgerList->listIndex(), -1);
        QCOMPARE(w->accountsBox->rowCount(), 0);
        QVERIFY(w->theLedger.isEmpty());
        QVERIFY(!TestSeam::seam().messages.isEmpty());
        QVERIFY(TestSeam::seam().messages.last().contains(QStringLiteral("cannot be opened")));
        QVERIFY(!w->notesfld->toPlainText().contains(QStringLiteral("outside")));

        // Rename: refused; the line stays in BookList as it is.
        w->LedgerList_CellLostFocus(0, QStringLiteral("Renamed"));
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  /../../outside"));

        // Delete: nothing is selected to delete.
        TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
        w->deletegroupbutton_Action();
        TestSeam::seam().askAnswers.clear();

        // Another ledger opens, saves, keeps notes and is renamed as usual.
        w->LedgerList->setListIndex(1);
        QCOMPARE(w->theLedger, QStringLiteral("  Safe"));
        w->calcAll();
        w->saveNotes();
        w->saveBooks();
        w->LedgerList->setListIndex(-1);

        const QByteArray saved = readRaw(m_parent + "/BookList");
        QCOMPARE(saved, bookList);
        QMap<QByteArray, QByteArray> after = tree(QString::fromUtf8(m_parent));
        QCOMPARE(after, outside);
        QVERIFY(QDir(ListboxManager::ProgramDataFolder + QStringLiteral("/  ")).isEmpty());
    }
};

CW_TEST_MAIN(TestForeignNames)
#include "tst_foreignnames.moc"
