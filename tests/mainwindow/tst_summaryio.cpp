// What the user gets out of the main window: search, CSV export, the
// printed report, the ledger notes and WindowData, on the real window.
#include "app/globals.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/gui/pagesetuptext.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <cerrno>

namespace {
// Returns "<missing>" instead of empty bytes when the file cannot be opened, so a check that
// expects an empty file fails if the file was never written.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return "<missing>";
    return f.readAll();
}

// QVERIFY in a void helper returns only from this helper when it fails: the failure is recorded,
// but the calling test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each inner list is one row of cells in column order, and the widths come from Acc::kColumns and
// Trans::kColumns. Both lists are saved under the file names LedgerFiles derives from the ledger
// name, so the window loads them as it would real ledgers.
void makeLedger(const QString& name, const QList<QStringList>& accounts, const QList<QStringList>& trans)
{
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    for (const QStringList& row : accounts)
        a.addRowCells(row);
    for (const QStringList& row : trans)
        t.addRowCells(row);
    QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile(name)));
    QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile(name)));
}

// Reads ProgramDataFolder at call time, so it gives the test folder only after initTestCase has
// set it.
QString dataPath(const QString& file)
{
    return ListboxManager::ProgramDataFolder + QLatin1Char('/') + file;
}
} // namespace

// Every test function drives the one window from SummaryWindow::instance(), so state carries over
// between them. init() reopens the first ledger and resets the scripted dialogs before each test.
class TestSummaryIo : public QObject {
    Q_OBJECT
    SummaryWindow* w = nullptr;
    QString out; // a folder for exports and printouts

    // Selecting the row must make theLedger follow the list's first cell. calcAll is then called
    // before the test reads the window's lists.
    void openLedger(int row)
    {
        w->LedgerList->setListIndex(row);
        QCOMPARE(w->theLedger, w->LedgerList->cell(row, 0));
        w->calcAll();
    }

private Q_SLOTS:
    // Ledger names keep their two leading spaces everywhere they are used. "  Home" has three
    // transactions: a dated debit, a credit with a comma in its description and hidden memo and
    // reconciled text, and a row whose date "someday" is not a date. "  Club" has one account and
    // no transactions.
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        out = TestEnv::home() + QStringLiteral("/out");
        QDir().mkpath(out);
        makeLedger("  Home",
                   {{"999", "Bank", "Initial Balance", "1000", "", "", ""},
                    {"999", "Rent", "Expense", "0", "", "", ""},
                    {"999", "Sales", "Revenue", "0", "", "", ""}},
                   {{"", "Rent", "1/5/2009", "Rent Jan", "11", "-12.50", "0", "-12.50", "", "", "false", "Never"},
                    {"", "Sales", "2/3/2009", "Smith, Jones", "12", "100", "0", "100", "", "memo", "true", "Never"},
                    {"", "Sales", "someday", "Cash sale", "13", "5", "0", "5", "", "", "false", "Monthly"}});
        makeLedger("  Club", {{"999", "Kitty", "Initial Balance", "50", "", "", ""}}, {});
        // The book list's order makes "  Home" row 0 and "  Club" row 1, which openLedger(0) and
        // openLedger(1) rely on.
        QVERIFY(LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {"  Home", "  Club"}));
        w = SummaryWindow::instance();
        if (!w->endSearch) { // the search box may not be built yet
            w->endSearch = new AutoButton(w);
            w->endSearch->hide();
        }
        QCOMPARE(w->LedgerList->rowCount(), 2);
    }

    // Replacing the seam drops save and ask answers still queued and the titles and messages
    // recorded by earlier tests. Closing the notes panel keeps one test's notes from reaching the
    // next.
    void init()
    {
        TestSeam::seam() = ScriptedDialogs();
        w->notesOpen = false;
        w->notesfld->setVisible(false);
        openLedger(0);
    }

    // --- search ------------------------------------------------------------
    void searchSelectsExactlyTheMatchingRows_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("other capitals") << "rENT" << QList<int>{0};
        QTest::newRow("part of a word") << "ones" << QList<int>{1};
        QTest::newRow("hidden reconciled flag") << "true" << QList<int>{1};
        QTest::newRow("hidden memo") << "MEMO" << QList<int>{1};
        QTest::newRow("hidden repeat rule") << "monthly" << QList<int>{2};
        // The search also looks at the hidden date key column, whose value for row 0 the test pins
        // before searching.
        QTest::newRow("digits of the date key") << "39584" << QList<int>{0};
        // Search text is not trimmed: a single space matches every row.
        QTest::newRow("the display space") << " " << QList<int>{0, 1, 2};
        QTest::newRow("no match") << "zebra" << QList<int>{};
        // Empty text selects no row rather than every row.
        QTest::newRow("empty text") << "" << QList<int>{};
    }
    // Rows 0 and 2 are selected first, so the comparison proves findTrans replaces the selection
    // rather than adding to it. For example, "ones" leaves only row 1. endSearch is hidden first,
    // so seeing it afterwards proves findTrans shows it even when nothing matches.
    void searchSelectsExactlyTheMatchingRows()
    {
        QFETCH(QString, text);
        QFETCH(QList<int>, rows);
        QCOMPARE(w->transBox->cell(0, Trans::DateKey), QStringLiteral("3313958400"));
        w->endSearch->hide();
        w->transBox->setSelected(0, true); // earlier selection
        w->transBox->setSelected(2, true);
        w->EditField1->setText(text);
        w->findTrans();
        QCOMPARE(w->transBox->selectedRows(), rows);
        QVERIFY(w->endSearch->isVisibleTo(w));
        QCOMPARE(w->focusWidget(), static_cast<QWidget*>(w->transBox));
    }

    void searchOnAnEmptyListOnlyShowsTheEndButton()
    {
        // The Club ledger has no transactions, so the search runs on an empty list.
        openLedger(1);
        w->endSearch->hide();
        w->EditField1->setText("x");
        w->findTrans();
        QVERIFY(w->transBox->selectedRows().isEmpty());
        QVERIFY(w->endSearch->isVisibleTo(w));
    }

    // --- export ------------------------------------------------------------
    void exportWritesTheCsvUnderTheFinalName()
    {
        // The next save dialog answers with this path. Having no extension, it gets ".csv" added,
        // and the bare name must not be created.
        TestSeam::seam().saveAnswers.enqueue(out + "/Export");
        w->exportData();
        QCOMPARE(TestSeam::seam().shown, QStringList{"Export Data"});
        QVERIFY(!QFile::exists(out + "/Export"));
        // The header ends in \r\n and the rows in \n. In this data the negative amount is DEBIT
        // and the others are CREDIT. "1/5/2009" becomes 20090105 while "someday" passes through as
        // it is. 100 is written as 100.00, and a description holding a comma is quoted.
        QCOMPARE(readFile(out + "/Export.csv"),
                 QByteArray("Account,Transaction Type,Date Posted,Transaction Amount,Description\r\n"
                            "Rent,DEBIT,20090105,-12.50,Rent Jan\n"
                            "Sales,CREDIT,20090203,100.00,\"Smith, Jones\"\n"
                            "Sales,CREDIT,someday,5.00,Cash sale\n"));
        // The lists are not changed by the export.
        QCOMPARE(w->transBox->cell(0, Trans::Total), QStringLiteral("-12.50 "));

        // An extension already given in capitals is kept as it is, with no second ".csv" added.
        TestSeam::seam().saveAnswers.enqueue(out + "/Ledger.CSV");
        w->exportData();
        QVERIFY(QFile::exists(out + "/Ledger.CSV"));
        QVERIFY(!QFile::exists(out + "/Ledger.CSV.csv"));
    }

    void exportReplacesAFileOnlyWhenTheUserAgrees()
    {
        const QString target = out + "/kept.txt.csv";
        writeFile(target, "precious");
        // The dialog chose "kept.txt": the file actually written is "kept.txt.csv".
        TestSeam::seam().saveAnswers.enqueue(out + "/kept.txt");
        // "Cancel" answers the replace question. shown then holds the save dialog's title and the
        // question, and the question names the final ".csv" name, not the one chosen.
        TestSeam::seam().askAnswers.enqueue("Cancel");
        w->exportData();
        QCOMPARE(TestSeam::seam().shown.size(), 2);
        QVERIFY(TestSeam::seam().shown[1].contains("kept.txt.csv"));
        QCOMPARE(readFile(target), QByteArray("precious"));
        QVERIFY(!QFile::exists(out + "/kept.txt"));

        // The same choice answered with "Replace" overwrites the file with the CSV.
        TestSeam::seam().saveAnswers.enqueue(out + "/kept.txt");
        TestSeam::seam().askAnswers.enqueue("Replace");
        w->exportData();
        QVERIFY(readFile(target).startsWith("Account,Transaction Type"));
    }

    void cancelledExportWritesNothing()
    {
        // Counts the files before and after, so any file written under any name is caught.
        const int before = QDir(out).entryList(QDir::Files).size();
        w->exportData(); // the seam answers the save dialog with a cancel
        QCOMPARE(TestSeam::seam().shown, QStringList{"Export Data"});
        QCOMPARE(QDir(out).entryList(QDir::Files).size(), before);
    }

    // --- printed report ------------------------------------------------------
    void printedReportHoldsBothPartsInOrder()
    {
        const QString pdf = out + "/report.pdf";
        // Setting printToPdf makes the print dialog print to this file. "all" asks for the
        // accounts part and the transactions part.
        TestSeam::seam().printToPdf = pdf;
        w->printRequest = "all";
        w->printAll();
        const QString text = pdfText(pdf);
        const QStringList inOrder = {"Coinwheel: Accounts", "Acc #", "Transactions", "Balance", "Bank", "Initial",
                                     "Rent", "Sales", "Coinwheel: Transactions", "Inv #", "Transaction",
                                     "Rent Jan", "-12.50", "Smith, Jones", "someday", "Cash sale"};
        // Each word is searched for from the end of the one before, so the words must appear in
        // this order and the accounts part must come before the transactions part.
        qsizetype at = 0;
        for (const QString& word : inOrder) {
            const qsizetype found = text.indexOf(word, at);
            QVERIFY2(found >= 0, qPrintable(word + " missing after " + QString::number(at) + ":\n" + text));
            at = found + word.size();
        }
        QCOMPARE(text.count(QLatin1Char('\f')), 1); // one page, no blank one after it
    }

    // The text of the printed page reads as the page shows it, signs
    // included, whatever face the report's type comes out in (some faces
    // set a hyphen before figures as a glyph of its own).
    void printedFiguresKeepTheirSigns_data()
    {
        // One data row per family TestEnv lists as a desktop family.
        QTest::addColumn<QString>("family");
        for (const QString& family : TestEnv::desktopFamilies())
            QTest::newRow(qPrintable(family)) << family;
    }

    void printedFiguresKeepTheirSigns()
    {
        QFETCH(QString, family);
        const TestEnv::DesktopFont font(family, 0);
        // The report asks for its own face by name; here it comes out in the family under test.
        QFont::removeSubstitutions(QStringLiteral("Geneva"));
        QFont::insertSubstitution(QStringLiteral("Geneva"), family);
        // The guard removes the substitution even when a check below fails and returns early.
        const auto restore = qScopeGuard([] { QFont::removeSubstitutions(QStringLiteral("Geneva")); });
        const QString pdf = out + "/signs.pdf";
        TestSeam::seam().printToPdf = pdf;
        w->printRequest = "all";
        w->printAll();
        // The family's name, spaces removed, must appear in the PDF's bytes, proving the page was
        // set in the family under test.
        QVERIFY(readFile(pdf).contains(QString(family).remove(QLatin1Char(' ')).toLatin1()));
        const QString text = pdfText(pdf);
        QVERIFY2(text.count(QStringLiteral("12.50")) >= 2, qPrintable(text));
        // Every "12.50" in the extracted text must be "-12.50", so no minus sign was lost from
        // either part.
        QVERIFY2(text.count(QStringLiteral("-12.50")) == text.count(QStringLiteral("12.50")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Smith, Jones")), qPrintable(text));
    }

    void printUsesThePageSetupAndCancelPrintsNothing()
    {
        const QPageLayout landscape(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(20, 20, 20, 20));
        // printAll reads the page setup text from Globals::ps. Clearing it before any check means
        // a failing check cannot leave landscape A4 set for later tests.
        Globals::ps = PageSetupText::write(landscape);
        const QString pdf = out + "/landscape.pdf";
        TestSeam::seam().printToPdf = pdf;
        w->printRequest = "accounts";
        w->printAll();
        Globals::ps.clear();
        // 842 points is the long side of A4, so as the MediaBox width it shows a landscape page.
        QVERIFY(readFile(pdf).contains("/MediaBox [0 0 842"));
        // "accounts" prints only the accounts part.
        QVERIFY(!pdfText(pdf).contains("Coinwheel: Transactions"));

        TestSeam::seam().printToPdf.clear(); // the print dialog is cancelled
        w->printAll();
        // A cancelled print shows no message.
        QVERIFY(TestSeam::seam().messages.isEmpty());
    }

    // --- notes and WindowData --------------------------------------------------
    void notesRoundTripExactlyAndStayPlainText()
    {
        const QString file = dataPath(LedgerFiles::notesFile("  Home"));
        // The file is removed so that reading notes starts with no file at all.
        QFile::remove(file);
        w->notesfld->setPlainText("left over");
        // With no notes file, getNotes clears the leftover text and does not create the file.
        w->getNotes();
        QCOMPARE(w->notesfld->toPlainText(), QString());
        QVERIFY(!QFile::exists(file));
        // Saving empty notes still writes an empty file, which readFile tells apart from a missing
        // one.
        w->saveNotes();
        QCOMPARE(readFile(file), QByteArray(""));

        // Markup and entities must be stored as the same UTF-8 bytes and read back unchanged, not
        // treated as rich text.
        const QString notes = "first line\nsecond <b>line</b> &amp;";
        w->notesfld->setPlainText(notes);
        w->saveNotes();
        QCOMPARE(readFile(file), notes.toUtf8());
        w->notesfld->clear();
        w->getNotes();
        QCOMPARE(w->notesfld->toPlainText(), notes);

        // Typed characters standing for bytes read back as typed, or, where
        // they would join into another character, as U+FFFD.
        w->notesfld->setPlainText(QStringLiteral("a\uf7e9 x\uf7c3\uf7a9y"));
        w->saveNotes();
        w->notesfld->clear();
        w->getNotes();
        QCOMPARE(w->notesfld->toPlainText(), QStringLiteral("a\uf7e9 x\ufffd\uf7a9y"));
    }

    void anotherLedgersNotesReplaceTheText()
    {
        writeFile(dataPath(LedgerFiles::notesFile("  Home")), "home notes");
        QFile::remove(dataPath(LedgerFiles::notesFile("  Club")));
        w->notesOpen = true;
        w->notesfld->setVisible(true);
        // With the panel open, opening a ledger that has no notes file empties the text instead of
        // keeping the previous ledger's notes.
        openLedger(1);
        QCOMPARE(w->notesfld->toPlainText(), QString());
        openLedger(0);
        QCOMPARE(w->notesfld->toPlainText(), QStringLiteral("home notes"));
        openLedger(1);
        QCOMPARE(w->notesfld->toPlainText(), QString());
    }

    void notesAreNotSavedWhileNoLedgerIsOpen()
    {
        const QString file = dataPath(LedgerFiles::notesFile("  Home"));
        writeFile(file, "home notes");
        // No ledger is selected, yet theLedger still names Home; saveNotes must leave Home's file
        // as it was.
        w->LedgerList->setListIndex(-1);
        w->theLedger = QStringLiteral("  Home"); // a name left over from the ledger that was open
        w->notesfld->setPlainText("typed afterwards");
        w->saveNotes();
        QCOMPARE(readFile(file), QByteArray("home notes"));
    }

    void windowDataHoldsTheContentAreasTopLeftWidthHeight()
    {
        // The content area, below the menu bar and the toolbar, at the design
        // size: the window's frame is larger.
        w->setContentHeight(SummaryWindow::kDesignHeight);
        w->resize(SummaryWindow::kDesignWidth, w->height());
        QCOMPARE(w->content()->size(), QSize(990, 712));
        QVERIFY(w->height() > 712);
        // The content area's offset inside the window is subtracted so that the content's
        // top-left, not the frame's, lands at (20, 60).
        const QPoint offset = w->content()->mapTo(w, QPoint(0, 0));
        w->setGeometry(QRect(QPoint(20, 60) - offset, w->size()));
        w->saveWindowData();
        // The file holds top, left, width and height, one per line, so 60 comes before 20.
        QCOMPARE(readFile(dataPath("WindowData")), QByteArray("60\n20\n990\n712\n"));
        w->setGeometry(QRect(QPoint(-30, 60) - offset, w->size()));
        w->saveWindowData();
        // A negative left coordinate is written as it is.
        QCOMPARE(readFile(dataPath("WindowData")), QByteArray("60\n-30\n990\n712\n"));

        // A save that fails is passed over: nobody is told, the old file
        // stays.
        int told = 0;
        // The failure handler counts reports, and the sync hook fails with EIO, so this save fails
        // while the file is being written.
        TextFile::setFailureHandler([&](const TextFile::Failure&) { ++told; });
        TextFile::setSyncFunction([](int) {
            errno = EIO;
            return -1;
        });
        w->setGeometry(QRect(QPoint(40, 60) - offset, w->size()));
        w->saveWindowData();
        // Both hooks are restored before the checks, so a failing check cannot leave later saves
        // failing.
        TextFile::setSyncFunction(nullptr);
        TextFile::setFailureHandler(nullptr);
        QCOMPARE(told, 0);
        QCOMPARE(readFile(dataPath("WindowData")), QByteArray("60\n-30\n990\n712\n"));
    }
};

CW_TEST_MAIN(TestSummaryIo)
#include "tst_summaryio.moc"
