// The ledger list: filling from BookList, switching ledgers, renaming in
// place (with its refusals) and deleting a ledger.
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "ledger/balances.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/amounts.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"
#include "datafiles.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <memory>

namespace {
// The file is opened with Truncate so a longer earlier file of the same name leaves no tail
// behind. A failed open fails the running test through QVERIFY, which returns from this helper
// only, so the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// A ledger with a base account, one expense account and `transactions` rows,
// its totals those of its transactions.
void makeLedger(const QString& ledger, int transactions, const QString& notes = QString())
{
    // The accounts are a base account with 100.00 to start and a Rent expense with nothing, both
    // saved with the totals that compute gives them below.
    ListModel acc(Acc::kColumns);
    acc.addRowCells({QStringLiteral("999"), QStringLiteral("Initial Balance"), QStringLiteral("Initial Balance"),
                     QStringLiteral("100.00"), QStringLiteral("0.00"), QStringLiteral("100.00"), QString()});
    acc.addRowCells({QStringLiteral("999"), QStringLiteral("Rent"), QStringLiteral("Expense"), QStringLiteral("0.00"),
                     QStringLiteral("0.00"), QStringLiteral("0.00"), QString()});
    ListModel trans(Trans::kColumns);
    // Each row is a Rent payment of -10.00 dated 1/(i+1)/2024. Its description is the trimmed
    // ledger name plus the index, only row 0 is marked reconciled, and none repeats.
    for (int i = 0; i < transactions; ++i)
        trans.addRowCells({QString(), QStringLiteral("Rent"), QStringLiteral("1/%1/2024").arg(i + 1),
                           ledger.trimmed() + QString::number(i), QString(), QStringLiteral("-10.00"), QString(),
                           QStringLiteral("-10.00"), QString(), QString(), i == 0 ? QStringLiteral("true") : QString(),
                           QStringLiteral("Never")});
    // Regular totals (reconcile false) are computed into the accounts before saving, so the stored
    // accounts agree with the stored transactions.
    Balances::Totals totals;
    Balances::compute(acc, trans, false, totals);
    QVERIFY(ListboxManager::saveListBox(acc, LedgerFiles::accountFile(ledger)));
    // A ledger made with zero transactions gets no transactions file at all.
    if (transactions > 0)
        QVERIFY(ListboxManager::saveListBox(trans, LedgerFiles::transFile(ledger)));
    // A default, null QString means no notes file. An empty but non-null string still writes an
    // empty notes file.
    if (!notes.isNull())
        writeFile(dataPath(LedgerFiles::notesFile(ledger)), notes.toUtf8());
}

void clearData()
{
    // Every file in the data folder, hidden ones included, is removed, and BookList is also
    // removed by its own path. Each test then starts with no ledgers.
    QDir d(ListboxManager::ProgramDataFolder);
    for (const QString& f : d.entryList(QDir::Files | QDir::Hidden))
        d.remove(f);
    QFile::remove(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder));
}

// What a transaction row stands for, without the form of its amount.
QStringList rowFacts(const ListModel& m, int r)
{
    // The total is compared as a number with two decimals, so two text forms of the same amount
    // give equal facts.
    return {m.cell(r, Trans::Account), m.cell(r, Trans::Date), m.cell(r, Trans::Description),
            QString::number(Amounts::leadingNumber(m.cellView(r, Trans::Total)), 'f', 2), m.cell(r, Trans::Repeat)};
}

QList<QStringList> allRowFacts(const ListModel& m)
{
    QList<QStringList> out;
    for (int r = 0; r < m.rowCount(); ++r)
        out.append(rowFacts(m, r));
    return out;
}

// The rows of a file of the data folder.
std::unique_ptr<ListModel> loaded(const QString& name, int columns)
{
    // The file is read through the program's own loader, so saved files are checked as the program
    // would read them back.
    auto m = std::make_unique<ListModel>(columns);
    ListboxManager::loadListBox(*m, name);
    return m;
}

QPoint ledgerRowCentre(SummaryWindow* w, int row)
{
    // The centre of the row's rectangle, in viewport coordinates, is the point the tests click to
    // choose that row.
    return w->LedgerList->visualRect(w->LedgerList->list()->index(row, 0)).center();
}

int rowOf(SummaryWindow* w, const QString& name)
{
    // The match is exact, the two leading spaces included. A name not in the list gives -1, which
    // as a list index means no selection.
    for (int r = 0; r < w->LedgerList->rowCount(); ++r)
        if (w->LedgerList->cell(r, 0) == name)
            return r;
    return -1;
}
} // namespace

class TestLedgerList : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The clock is fixed at noon on 2024-06-15. The monthly row dated 5/3/2024 therefore has
        // an occurrence (6/3) that is due whenever a ledger opens.
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    }

    void init()
    {
        // The seam's records are emptied so each test sees only its own dialogs and messages.
        // askAnswers is the queue of answers the dialogs take.
        clearData();
        TestSeam::seam().shown.clear();
        TestSeam::seam().messages.clear();
        TestSeam::seam().askAnswers.clear();
    }

    void cleanup()
    {
        // Closing the window makes the next test's instance() build a fresh one that reads
        // BookList again. The posted events are run so the close completes before the next test.
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
    }

    void bookListFillsTheListWithPrefixedNamesAndOpensNothing()
    {
        // The blank line is dropped, and "Home" gains the two-space prefix while "  Shop" keeps
        // its own. That gives two rows, with no ledger chosen and nothing loaded.
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "Home\n\n  Shop\n");
        SummaryWindow* w = SummaryWindow::instance();
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  Home"));
        QCOMPARE(w->LedgerList->cell(1, 0), QStringLiteral("  Shop"));
        QCOMPARE(w->LedgerList->rowPicture(1), QStringLiteral("Book_Icon32"));
        QCOMPARE(w->LedgerList->listIndex(), -1);
        QCOMPARE(w->theLedger, QString());
        QCOMPARE(w->accountsBox->rowCount(), 0);
    }

    void switchingSavesThePreviousLedgerAndOpensTheNextAsStored()
    {
        // Shop has no transactions, so only its accounts file exists.
        makeLedger(QStringLiteral("  Home"), 3);
        makeLedger(QStringLiteral("  Shop"), 0);
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "  Home\n  Shop\n");
        SummaryWindow* w = SummaryWindow::instance();
        // Home's transactions file is captured before opening, to show that opening it writes
        // nothing.
        const QByteArray homeTrans = readFile(QStringLiteral("  HomeTransData"));

        w->LedgerList->setListIndex(0);
        QCOMPARE(w->theLedger, QStringLiteral("  Home"));
        QCOMPARE(w->accountsBox->rowCount(), 2);
        QCOMPARE(w->transBox->rowCount(), 3);
        QVERIFY(w->transBox->cellCheck(0)); // stored reconciled mark
        QVERIFY(!w->transBox->cellCheck(1));
        QCOMPARE(w->transBox->listIndex(), -1);
        QVERIFY(w->deletegroupbutton->isEnabled());
        QCOMPARE(readFile(QStringLiteral("  HomeTransData")), homeTrans); // opening writes nothing

        // A change in Home reaches its file when the user switches to Shop in Reconcile mode.
        w->transBox->setCell(2, Trans::Description, QStringLiteral("changed"));
        // RadioButton2 is Reconcile mode. Switching ledgers must save Home's change and turn the
        // mode back to Regular (RadioButton1).
        w->RadioButton2->setChecked(true);
        w->LedgerList->setListIndex(1);
        QVERIFY(w->RadioButton1->isChecked());
        QVERIFY(readFile(QStringLiteral("  HomeTransData")).contains("changed"));
        QCOMPARE(w->theLedger, QStringLiteral("  Shop"));
        QCOMPARE(w->transBox->rowCount(), 0);

        // Shop has no transactions: switching away leaves no transactions file behind.
        w->LedgerList->setListIndex(0);
        // Shop held no rows, so leaving it must not create a transactions file for it.
        QVERIFY(!QFile::exists(dataPath(QStringLiteral("  ShopTransData"))));
        QCOMPARE(w->transBox->rowCount(), 3);
        QCOMPARE(w->transBox->cell(2, Trans::Description), QStringLiteral("changed"));
    }

    void noSelectionEmptiesTheListsAndClosesTheNotesPane()
    {
        makeLedger(QStringLiteral("  Home"), 2, QStringLiteral("my notes"));
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "  Home\n");
        SummaryWindow* w = SummaryWindow::instance();
        w->LedgerList->setListIndex(0);
        // The height is kept to check that closing the notes pane gives the space back.
        const int h = w->contentHeight();
        w->Toolbar11_Action(QStringLiteral("Notes"));
        QVERIFY(w->notesOpen);
        QCOMPARE(w->notesfld->toPlainText(), QStringLiteral("my notes"));
        // A click below the last row leaves no ledger selected.
        QTest::mouseClick(w->LedgerList->viewport(), Qt::LeftButton, {}, QPoint(50, 200));
        QCOMPARE(w->LedgerList->listIndex(), -1);
        QVERIFY(!w->notesOpen);
        QVERIFY(!w->notesfld->isVisible());
        QCOMPARE(w->contentHeight(), h);
        QCOMPARE(w->theLedger, QString());
        QCOMPARE(w->accountsBox->rowCount(), 0);
        QCOMPARE(w->transBox->rowCount(), 0);
        QVERIFY(!w->deletegroupbutton->isEnabled());
    }

    // Six ways of leaving, each in both modes, give twelve rows.
    void leavingALedgerSavesItsRegularTotalsAndItsRowsAsTheyStood_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<bool>("reconcile");
        for (const char* way : {"another ledger", "click below the list", "ctrl+click on it", "new ledger", "close",
                                "delete"}) {
            QTest::addRow("%s, Regular", way) << QString::fromLatin1(way) << false;
            QTest::addRow("%s, Reconcile", way) << QString::fromLatin1(way) << true;
        }
    }

    void leavingALedgerSavesItsRegularTotalsAndItsRowsAsTheyStood()
    {
        QFETCH(QString, way);
        QFETCH(bool, reconcile);
        // Home: three payments of 10.00 from 100.00, one reconciled, one
        // monthly whose next occurrence falls due when the ledger opens. Its
        // stored totals are stale until then.
        makeLedger(QStringLiteral("  Home"), 0);
        // Home's transactions are written directly in the stored row form. The third row repeats
        // monthly, and the accounts file saved above still holds totals with no transactions.
        writeFile(dataPath(LedgerFiles::transFile(QStringLiteral("  Home"))),
                  "@#@Rent@#@5/1/2024@#@r0@#@@#@-10.00@#@@#@-10.00@#@@#@@#@true@#@Never@#@\n"
                  "@#@Rent@#@5/2/2024@#@r1@#@@#@-10.00@#@@#@-10.00@#@@#@@#@false@#@Never@#@\n"
                  "@#@Rent@#@5/3/2024@#@r2@#@@#@-10.00@#@@#@-10.00@#@@#@@#@false@#@Monthly@#@\n");
        makeLedger(QStringLiteral("  Shop"), 1);
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "  Home\n  Shop\n");
        SummaryWindow* w = SummaryWindow::instance();
        w->show();
        QTest::mouseClick(w->LedgerList->viewport(), Qt::LeftButton, {}, ledgerRowCentre(w, 0));
        QCOMPARE(w->theLedger, QStringLiteral("  Home"));
        // Four rows are the three stored ones plus the monthly occurrence of 6/3/2024 that falls
        // due on opening.
        QCOMPARE(w->transBox->rowCount(), 4);
        if (reconcile) {
            QTest::mouseClick(w->RadioButton2, Qt::LeftButton);
            QVERIFY(w->RadioButton2->isChecked());
            // In Reconcile mode only the reconciled row r0 counts, so Rent totals -10.00.
            QCOMPARE(w->accountsBox->cell(1, Acc::Total), QStringLiteral("-10.00"));
        }
        // The rows are captured after any mode switch. Later this shows the saved rows are these,
        // whatever mode was on when the ledger was left.
        const QList<QStringList> stood = allRowFacts(*w->transBox->list());

        QWidget* ledgers = w->LedgerList->viewport();
        if (way == QLatin1String("another ledger")) {
            QTest::mouseClick(ledgers, Qt::LeftButton, {}, ledgerRowCentre(w, 1));
            QCOMPARE(w->theLedger, QStringLiteral("  Shop"));
        } else if (way == QLatin1String("click below the list")) {
            // 100 pixels below the last row is past the list's end, so no ledger stays selected.
            QTest::mouseClick(ledgers, Qt::LeftButton, {}, ledgerRowCentre(w, 1) + QPoint(0, 100));
            QCOMPARE(w->LedgerList->listIndex(), -1);
        } else if (way == QLatin1String("ctrl+click on it")) {
            // A Ctrl+click on the chosen row deselects it.
            QTest::mouseClick(ledgers, Qt::LeftButton, Qt::ControlModifier, ledgerRowCentre(w, 0));
            QCOMPARE(w->LedgerList->listIndex(), -1);
        } else if (way == QLatin1String("new ledger")) {
            // Adding a ledger through the sheet makes "  Club" current and opens the account
            // window, which PushButton2 then dismisses. Home has to be saved on the way.
            QTest::mouseClick(w->addgroupbutton, Qt::LeftButton);
            newBookWindow* sheet = newBookWindow::current();
            QVERIFY(sheet);
            QTest::keyClicks(sheet->EditField1, QStringLiteral("Club"));
            QTest::mouseClick(sheet->PushButton1, Qt::LeftButton);
            QCOMPARE(w->theLedger, QStringLiteral("  Club"));
            QVERIFY(AccountWindow::current());
            QTest::mouseClick(AccountWindow::current()->PushButton2, Qt::LeftButton);
        } else if (way == QLatin1String("close")) {
            // Closing the window is itself a way of leaving, so Home must be saved by the close.
            w->close();
            QCoreApplication::processEvents();
        } else {
            // The queued answer confirms deletion. The ledger's files are gone, so there are no
            // saved totals left to check and the row ends here.
            TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
            QTest::mouseClick(w->deletegroupbutton, Qt::LeftButton);
            QVERIFY(!QFile::exists(dataPath(QStringLiteral("  HomeAccountData"))));
            QVERIFY(!QFile::exists(dataPath(QStringLiteral("  HomeTransData"))));
            return;
        }
        // Every way that keeps the window open leaves it in Regular mode.
        if (SummaryWindow::exists())
            QVERIFY(SummaryWindow::instance()->RadioButton1->isChecked());

        // Totals over every transaction, the due occurrence included.
        const auto acc = loaded(LedgerFiles::accountFile(QStringLiteral("  Home")), Acc::kColumns);
        QCOMPARE(acc->rowCount(), 2);
        // Four payments of -10.00 make Rent's total and balance -40.00. The base account's total
        // is -40.00 and its balance is 100.00 - 40.00 = 60.00, in Regular terms even when
        // Reconcile mode was on.
        QCOMPARE(acc->cell(1, Acc::Total), QStringLiteral("-40.00"));
        QCOMPARE(acc->cell(1, Acc::Balance), QStringLiteral("-40.00"));
        QCOMPARE(acc->cell(0, Acc::Total), QStringLiteral("-40.00"));
        QCOMPARE(acc->cell(0, Acc::Balance), QStringLiteral("60.00"));
        // The saved rows equal the rows as they stood, due occurrence included.
        QCOMPARE(allRowFacts(*loaded(LedgerFiles::transFile(QStringLiteral("  Home")), Trans::kColumns)), stood);

        // Opened again, after a restart, it shows Regular with those totals.
        if (SummaryWindow::exists())
            SummaryWindow::instance()->close();
        QCoreApplication::processEvents();
        w = SummaryWindow::instance();
        // Home is looked up by name because a new ledger such as Club changes the row order.
        w->LedgerList->setListIndex(rowOf(w, QStringLiteral("  Home")));
        QVERIFY(w->RadioButton1->isChecked());
        QCOMPARE(w->accountsBox->cell(1, Acc::Total), QStringLiteral("-40.00"));
    }

    void renameInPlaceMovesEveryFileAndRewritesBookList()
    {
        makeLedger(QStringLiteral("  Home"), 2, QStringLiteral("home notes"));
        makeLedger(QStringLiteral("  Shop"), 1);
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "  Home\n  Shop\n");
        SummaryWindow* w = SummaryWindow::instance();
        w->show();
        w->LedgerList->setListIndex(0);

        // The user edits the row in place and presses Return.
        w->LedgerList->edit(w->LedgerList->list()->index(0, 0));
        auto* editor = w->LedgerList->findChild<QLineEdit*>();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClicks(editor, QStringLiteral("Office"));
        QTest::keyClick(editor, Qt::Key_Return);
        // The rename finishes once the editor has closed.
        QTRY_COMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  Office"));
        QCOMPARE(w->theLedger, QStringLiteral("  Office"));
        // The list shows the new name in place of the old one, still selected.
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QCOMPARE(w->LedgerList->cell(1, 0), QStringLiteral("  Shop"));
        QCOMPARE(w->LedgerList->listIndex(), 0);
        // All three files, accounts, transactions and notes, move to the new name, and none is
        // left under the old one.
        for (const char* suffix : {"AccountData", "TransData", "Notes"}) {
            QVERIFY2(QFile::exists(dataPath(QStringLiteral("  Office") + QLatin1String(suffix))), suffix);
            QVERIFY2(!QFile::exists(dataPath(QStringLiteral("  Home") + QLatin1String(suffix))), suffix);
        }
        QCOMPARE(readFile(QStringLiteral("  OfficeNotes")), QByteArray("home notes"));
        QFile book(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder));
        QVERIFY(book.open(QIODevice::ReadOnly));
        // BookList is rewritten in list order with the new name in the old one's place.
        QCOMPARE(book.readAll(), QByteArray("  Office\n  Shop\n"));

        // A change of letter case only renames the files.
        w->LedgerList_CellLostFocus(0, QStringLiteral("OFFICE"));
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  OFFICE"));
        QVERIFY(QFile::exists(dataPath(QStringLiteral("  OFFICETransData"))));
        QVERIFY(!QFile::exists(dataPath(QStringLiteral("  OfficeTransData"))));
        QCOMPARE(readFile(QStringLiteral("  OFFICENotes")), QByteArray("home notes"));
        QVERIFY(TestSeam::seam().messages.isEmpty());
    }

    // Each row is a name the rename must refuse with one message.
    void renameRefusesUnusableOrTakenNamesAndChangesNothing_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::newRow("empty") << QString();
        QTest::newRow("only spaces") << QStringLiteral("   ");
        QTest::newRow("slash") << QStringLiteral("a/b");
        QTest::newRow("control character") << QStringLiteral("a\tb");
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
        // "shop" matches the other ledger apart from letter case and counts as taken.
        QTest::newRow("other ledger, other case") << QStringLiteral("shop");
        // "Attic" has no BookList entry, but a file of that name sits in the data folder.
        QTest::newRow("stray files of that name") << QStringLiteral("Attic");
    }

    void renameRefusesUnusableOrTakenNamesAndChangesNothing()
    {
        QFETCH(QString, typed);
        makeLedger(QStringLiteral("  Home"), 2);
        makeLedger(QStringLiteral("  Shop"), 1);
        // A stray transactions file named for Attic, which must survive the refused rename
        // unchanged.
        writeFile(dataPath(QStringLiteral("  AtticTransData")), "not ours@#@\n");
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "  Home\n  Shop\n");
        const QByteArray shopTrans = readFile(QStringLiteral("  ShopTransData"));
        SummaryWindow* w = SummaryWindow::instance();
        w->LedgerList->setListIndex(0);
        // The data is set with EditRole, as an editor commit would set it. Exactly one message is
        // awaited, after which the name, the current ledger and every file must be as before.
        w->LedgerList->list()->setData(w->LedgerList->list()->index(0, 0), typed, Qt::EditRole);
        QTRY_COMPARE(TestSeam::seam().messages.size(), 1);
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  Home"));
        QCOMPARE(w->theLedger, QStringLiteral("  Home"));
        QVERIFY(QFile::exists(dataPath(QStringLiteral("  HomeTransData"))));
        QCOMPARE(readFile(QStringLiteral("  ShopTransData")), shopTrans);
        QCOMPARE(readFile(QStringLiteral("  AtticTransData")), QByteArray("not ours@#@\n"));
    }

    void deleteAsksThenRemovesTheFilesForGood()
    {
        makeLedger(QStringLiteral("  Home"), 2, QStringLiteral("n"));
        makeLedger(QStringLiteral("  Shop"), 1);
        writeFile(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder), "  Home\n  Shop\n");
        SummaryWindow* w = SummaryWindow::instance();

        // Nothing selected: nothing asked.
        w->deletegroupbutton_Action();
        QVERIFY(TestSeam::seam().shown.isEmpty());

        w->LedgerList->setListIndex(0);
        // Cancel is queued as the answer. The question is shown but nothing is removed.
        TestSeam::seam().askAnswers.enqueue(QStringLiteral("Cancel"));
        w->deletegroupbutton_Action();
        QCOMPARE(TestSeam::seam().shown.value(0),
                 QStringLiteral("Are you sure you want to delete the Ledger and all of it's accounts and transactions?"));
        QCOMPARE(w->LedgerList->rowCount(), 2);
        QVERIFY(QFile::exists(dataPath(QStringLiteral("  HomeTransData"))));

        TestSeam::seam().askAnswers.enqueue(QStringLiteral("Delete"));
        // Delete is queued and the button is clicked. Home's row and all three of its files go,
        // and the selection is cleared.
        QTest::mouseClick(w->deletegroupbutton, Qt::LeftButton);
        QCOMPARE(w->LedgerList->rowCount(), 1);
        QCOMPARE(w->LedgerList->cell(0, 0), QStringLiteral("  Shop"));
        for (const char* suffix : {"AccountData", "TransData", "Notes"})
            QVERIFY2(!QFile::exists(dataPath(QStringLiteral("  Home") + QLatin1String(suffix))), suffix);
        QCOMPARE(w->theLedger, QString());
        QCOMPARE(w->accountsBox->rowCount(), 0);
        QVERIFY(!w->deletegroupbutton->isEnabled());
        // Closing the window afterwards does not bring the deleted ledger back.
        w->close();
        QVERIFY(!QFile::exists(dataPath(QStringLiteral("  HomeAccountData"))));
        QFile book(LedgerFiles::bookListPath(ListboxManager::ProgramDataFolder));
        QVERIFY(book.open(QIODevice::ReadOnly));
        QCOMPARE(book.readAll(), QByteArray("  Shop\n"));
    }
};

CW_TEST_MAIN(TestLedgerList)
#include "tst_ledgerlist.moc"
