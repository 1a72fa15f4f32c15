// A ledger whose cells run to many megabytes (a description of 50 MB, an
// account name of 1 MB) opens, selects, switches mode, saves, searches,
// shows its windows and prints: every window lays out a bounded part of a
// cell, while the lists and the files keep the cell whole.
#include "charts/chartingwindow.h"
#include "editors/accountwindow.h"
#include "editors/transactionwindow.h"
#include "datafiles.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/displaytext.h"
#include "platform/gui/pagesurface.h"
#include "reports/indaccprintout.h"
#include "reports/indaccwindow.h"
#include "reports/ledgerwindow.h"
#include "reports/listboxprinter.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QLabel>
#include <QRadioButton>
#include <QTest>

namespace {
const QString kLedger = QStringLiteral("  Huge");

// Text of about `chars` characters made of words, with a marker at its end
// (far past what any window shows).
QString longText(const QString& word, qsizetype chars, const QString& marker)
{
    return word.repeated(chars / word.size()) + marker;
}

const QString& hugeDescription()
{
    static const QString text = longText(QStringLiteral("Market day "), 50 * 1024 * 1024, QStringLiteral("DescriptionEnd"));
    return text;
}

const QString& longName()
{
    static const QString text = longText(QStringLiteral("Groceries "), 1024 * 1024, QStringLiteral("NameEnd"));
    return text;
}

const QString& longNotes()
{
    static const QString text = longText(QStringLiteral("Note "), 1024 * 1024, QStringLiteral("NotesEnd"));
    return text;
}

SummaryWindow* sw()
{
    return SummaryWindow::instance();
}

// Paints a list now, as the screen would.
void paint(ListView* l)
{
    l->viewport()->grab();
}

void verifyBounded(const QStringList& texts)
{
    for (const QString& t : texts)
        QVERIFY2(t.size() <= kDisplayTextLimit, qPrintable(QString::number(t.size())));
}

// The description field of the first line of the ledger's transactions file
// that holds `marker`.
QByteArray savedDescription(const QByteArray& marker)
{
    const QByteArray bytes = readFile(LedgerFiles::transFile(kLedger));
    const qsizetype at = bytes.indexOf(marker);
    if (at < 0)
        return {};
    const qsizetype lineStart = bytes.lastIndexOf('\n', at) + 1;
    const QList<QByteArray> fields = bytes.mid(lineStart, bytes.indexOf('\n', at) - lineStart).split('@');
    // Fields are separated by "@#@": every second part after a split at '@'
    // is the "#" between them (the cells hold no "@").
    return fields.value(Trans::Description * 2);
}
} // namespace

class TestHugeCells : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"", "Bank", "Initial Balance", "100.00", "", "", ""});
        a.addRowCells({"", "Food", "Expense", "20.00", "", "", ""});
        a.addRowCells({"", longName(), "Revenue", "30.00", "", "", longNotes()});
        t.addRowCells({"", "Food", "1/2/2024", hugeDescription(), "A1", "-5.00", "0.00", "-5.00", "", "", "false", "Never"});
        t.addRowCells({"", longName(), "1/3/2024", "Sale", "A2", "7.00", "0.00", "7.00", "", "", "true", "Never"});
        t.addRowCells({"", "Food", "1/4/2024", "Bread", "A3", "-2.00", "0.00", "-2.00", "", "", "true", "Never"});
        QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile(kLedger)));
        QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile(kLedger)));
        sw()->LedgerList->addRow(kLedger);
        sw()->saveBooks();
        sw()->show();
        QVERIFY(QTest::qWaitForWindowExposed(sw()));
    }

    void openingSelectingSwitchingModeAndSavingKeepTheCellWhole()
    {
        SummaryWindow* w = sw();
        w->LedgerList->setListIndex(0);
        QCOMPARE(w->transBox->rowCount(), 3);
        paint(w->transBox);
        paint(w->accountsBox);
        w->transBox->setListIndex(0);
        paint(w->transBox);
        w->accountsBox->setListIndex(2);
        paint(w->accountsBox);
        QTest::mouseClick(w->RadioButton2, Qt::LeftButton);
        paint(w->transBox);
        QVERIFY(w->RadioButton2->isChecked());
        QCOMPARE(w->accountsBox->cell(2, Acc::Total), QStringLiteral("7.00"));
        QTest::mouseClick(w->RadioButton1, Qt::LeftButton);
        paint(w->transBox);
        QVERIFY(w->RadioButton1->isChecked());

        // What the lists measure and draw is bounded; the cells stay whole.
        const ListModel& trans = *w->transBox->list();
        QCOMPARE(trans.cell(0, Trans::Description), hugeDescription());
        const QString shown = trans.data(trans.index(0, Trans::Description), Qt::DisplayRole).toString();
        QCOMPARE(shown.size(), kDisplayTextLimit);
        QVERIFY(hugeDescription().startsWith(shown));
        const ListModel& accounts = *w->accountsBox->list();
        QCOMPARE(accounts.cell(2, Acc::Name), longName());
        QCOMPARE(accounts.data(accounts.index(2, Acc::Name), Qt::DisplayRole).toString().size(), kDisplayTextLimit);

        // Saved by the mode switches: the description byte for byte.
        QVERIFY(savedDescription("DescriptionEnd") == hugeDescription().toUtf8());
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(savedDescription("DescriptionEnd") == hugeDescription().toUtf8());

        // And it opens again from what was saved.
        w = sw();
        w->show();
        w->LedgerList->setListIndex(0);
        paint(w->transBox);
        QCOMPARE(w->transBox->cell(0, Trans::Description), hugeDescription());
    }

    void searchLooksAtTheWholeCell()
    {
        // The words past what the list shows are found as well.
        QTest::keyClicks(sw()->EditField1, "descriptionend");
        sw()->findTrans();
        QCOMPARE(sw()->transBox->selectedRows(), QList<int>{0});
    }

    void perAccountWindowShowsAndPrintsTheRow()
    {
        sw()->accountsBox->setListIndex(1);
        sw()->showAccountTransactions();
        QVERIFY(indAccWindow::exists());
        indAccWindow* w = indAccWindow::instance();
        w->show();
        paint(w->ListBox1);
        QCOMPARE(w->ListBox1->rowCount(), 2);
        QCOMPARE(w->ListBox1->cell(0, Trans::Description), hugeDescription());
        const ListModel& rows = *w->ListBox1->list();
        QCOMPARE(rows.data(rows.index(0, Trans::Description), Qt::DisplayRole).toString().size(), kDisplayTextLimit);

        const QString pdf = TestEnv::home() + "/account.pdf";
        TestSeam::seam().printToPdf = pdf;
        w->Canvas4_Action();
        TestSeam::seam().printToPdf.clear();
        QVERIFY(pdfText(pdf).contains("Market day Market day"));
        w->close();

        // The long account's window: its name in the title line.
        sw()->accountsBox->setListIndex(2);
        sw()->showAccountTransactions();
        indAccWindow::instance()->show();
        QVERIFY(indAccWindow::instance()->StaticText3->text().size() <= kDisplayTextLimit);
        indAccWindow::instance()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void printoutsLayOutABoundedPartOfEachCell()
    {
        // Whatever a printout hands over, the page lays out a bounded text.
        RecordingSurface page;
        IndAccPrintout::draw(page, longName(), {{"1/2/2024", hugeDescription(), "A1", "-5.00"}}, "-5.00");
        QVERIFY(page.texts().contains(displayString(hugeDescription())));
        verifyBounded(page.texts());
        QCOMPARE(page.stringWidth(hugeDescription()), page.stringWidth(displayString(hugeDescription())));
        QCOMPARE(page.stringHeight(hugeDescription(), 100), page.stringHeight(displayString(hugeDescription()), 100));

        // On paper: the accounts report, and the ledger summary through the
        // list printer.
        auto& seam = TestSeam::seam();
        seam.printToPdf = TestEnv::home() + "/report.pdf";
        sw()->printRequest = "all";
        sw()->printAll();
        QVERIFY(pdfText(seam.printToPdf).contains("Market day"));

        sw()->showLedgerSummary();
        paint(ledgerWindow::instance()->ledgerbox);
        ledgerWindow* summary = ledgerWindow::instance();
        seam.pageSetupAnswer = [](QPageLayout&) { return true; };
        seam.printToPdf = TestEnv::home() + "/summary.pdf";
        QTest::mouseClick(summary->Canvas1, Qt::LeftButton);
        const QString printed = pdfText(seam.printToPdf);
        QVERIFY(printed.contains("Market day") && printed.contains("Groceries"));
        RecordingSurface listPage;
        ListboxPrinter().printTo(listPage, summary->ledgerbox, true);
        QVERIFY(listPage.texts().contains(displayString(hugeDescription())));
        QVERIFY(listPage.texts().contains(displayString(longName())));
        verifyBounded(listPage.texts());
        seam.pageSetupAnswer = nullptr;
        seam.printToPdf.clear();
        summary->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void chartLegendAndLabelsAreBounded()
    {
        sw()->showCharts();
        chartingWindow* w = chartingWindow::instance();
        w->Canvas1()->grab();
        QVERIFY(w->AccountLabel(2)->isVisible());
        // The legend shows the name's beginning, shortened to its row.
        const QString shown = w->AccountLabel(2)->text();
        QVERIFY(shown.endsWith(QChar(0x2026)) && shown.size() > 1);
        QVERIFY(longName().startsWith(shown.chopped(1)));
        QTest::mouseClick(w->RadioButton1(), Qt::LeftButton);
        w->Canvas1()->grab();
        QCOMPARE(w->chart()->entryCount(), 2);
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void accountEditorKeepsTheNameAndNotesWhole()
    {
        SummaryWindow* m = sw();
        m->accountsBox->setListIndex(2);
        m->editAccount();
        AccountWindow::instance()->grab();
        AccountWindow* editor = AccountWindow::instance();
        QVERIFY(editor->EditField1->text().size() <= kDisplayTextLimit);
        QVERIFY(editor->EditField4->toPlainText().size() <= kDisplayTextLimit);
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        QCOMPARE(m->accountsBox->cell(2, Acc::Name), longName());
        QCOMPARE(m->accountsBox->cell(2, Acc::Notes), longNotes());
        QCOMPARE(m->transBox->cell(1, Trans::Account), longName());
        QCOMPARE(m->accountsBox->cell(2, Acc::Total), QStringLiteral("7.00"));
    }

    // Last: it changes the description.
    void transactionEditorWritesTheWholeCellBackUnlessChanged()
    {
        SummaryWindow* m = sw();
        m->transBox->setListIndex(0);
        m->editTransaction();
        TransactionWindow* editor = TransactionWindow::instance(m);
        editor->show();
        editor->grab();
        QVERIFY(editor->EditField3->text().size() <= kDisplayTextLimit);
        // The amount changes, the description stays as it was shown.
        editor->EditField1->setText("6.00");
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        QCOMPARE(m->transBox->cell(0, Trans::Amount), QStringLiteral("-6.00"));
        QCOMPARE(m->transBox->cell(0, Trans::Description), hugeDescription());
        QVERIFY(savedDescription("DescriptionEnd") == hugeDescription().toUtf8());

        // A description typed over it replaces the part that was shown; the
        // part never shown stays.
        m->transBox->setListIndex(0);
        m->editTransaction();
        editor = TransactionWindow::instance(m);
        editor->EditField3->setText("Fair");
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        QVERIFY(m->transBox->cell(0, Trans::Description)
                == QStringLiteral("Fair") + QStringView(hugeDescription()).mid(kDisplayTextLimit));
    }
};

CW_TEST_MAIN(TestHugeCells)
#include "tst_hugecells.moc"
