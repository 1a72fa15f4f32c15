// A cell longer than an editor shows (the first 4,096 characters): editing
// it keeps the part the user never saw. One typed letter changes the shown
// part only, in the transaction editor, the account editor and an in-place
// edit of a list.
#include "editors/accountwindow.h"
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/displaytext.h"
#include "platform/gui/listview.h"
#include "platform/listmodel.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

namespace {
const QString kLedger = QStringLiteral("  Long");

// `n` characters in which every position reads differently from its
// neighbours, with a marker at the end.
QString longText(const QString& head, qsizetype n)
{
    QString s = head;
    for (int i = 0; s.size() < n - 3; ++i)
        s += QString::number(i % 10);
    return s + QStringLiteral("END");
}

SummaryWindow* sw()
{
    return SummaryWindow::instance();
}

// The text as it is after typing `letter` where the field's cursor is: at
// the end of the shown part for a line field, at its start for notes.
QString typedAtEndOfShown(const QString& cell, const QString& letter)
{
    const qsizetype shown = displayText(cell).size();
    return cell.left(shown) + letter + cell.mid(shown);
}
} // namespace

class TestLongCellEdits : public QObject {
    Q_OBJECT
    const QString m_description = longText(QStringLiteral("Description "), 6003);
    const QString m_memo = longText(QStringLiteral("Memo "), 5000);
    const QString m_name = longText(QStringLiteral("Account "), 6003);
    const QString m_notes = longText(QStringLiteral("Notes "), 6003);

private Q_SLOTS:
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        QCOMPARE(m_description.size(), 6003);
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"", "Bank", "Initial Balance", "100.00", "", "", ""});
        a.addRowCells({"", m_name, "Expense", "0.00", "", "", m_notes});
        t.addRowCells({"", m_name, "1/2/2024", m_description, "A1", "-5.00", "0.00", "-5.00", "", m_memo, "false", "Never"});
        QVERIFY(ListboxManager::saveListBox(a, LedgerFiles::accountFile(kLedger)));
        QVERIFY(ListboxManager::saveListBox(t, LedgerFiles::transFile(kLedger)));
        sw()->LedgerList->addRow(kLedger);
        sw()->show();
        QVERIFY(QTest::qWaitForWindowExposed(sw()));
        sw()->LedgerList->setListIndex(0);
        QCOMPARE(sw()->transBox->rowCount(), 1);
    }

    void transactionEditorKeepsTheHiddenTail()
    {
        SummaryWindow* m = sw();
        m->transBox->setListIndex(0);
        m->editTransaction();
        TransactionWindow* editor = TransactionWindow::instance(m);
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        QCOMPARE(editor->EditField3->text().size(), kDisplayTextLimit);
        editor->EditField3->setFocus();
        editor->EditField3->end(false);
        QTest::keyClick(editor->EditField3, Qt::Key_X);
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        QCOMPARE(m->transBox->cell(0, Trans::Description).size(), 6004);
        QCOMPARE(m->transBox->cell(0, Trans::Description), typedAtEndOfShown(m_description, "x"));
        // The memo, not touched, is whole; and the file holds what the list does.
        QCOMPARE(m->transBox->cell(0, Trans::Memo), m_memo);
        ListModel back(Trans::kColumns);
        ListboxManager::loadListBox(back, LedgerFiles::transFile(kLedger));
        QCOMPARE(back.cell(0, Trans::Description), typedAtEndOfShown(m_description, "x"));
    }

    void accountEditorKeepsTheHiddenTails()
    {
        SummaryWindow* m = sw();
        m->accountsBox->setListIndex(1);
        m->editAccount();
        AccountWindow* editor = AccountWindow::instance();
        QVERIFY(QTest::qWaitForWindowExposed(editor));
        editor->EditField1->setFocus();
        editor->EditField1->end(false);
        QTest::keyClick(editor->EditField1, Qt::Key_Y);
        editor->EditField4->setFocus();
        QTest::keyClick(editor->EditField4, Qt::Key_Z); // at the start of the notes
        QTest::mouseClick(editor->PushButton1, Qt::LeftButton);
        const QString name = typedAtEndOfShown(m_name, "y");
        QCOMPARE(m->accountsBox->cell(1, Acc::Name), name);
        QCOMPARE(m->accountsBox->cell(1, Acc::Notes), QStringLiteral("z") + m_notes);
        // The renamed account keeps its transaction.
        QCOMPARE(m->transBox->cell(0, Trans::Account), name);
        QCOMPARE(m->accountsBox->cell(1, Acc::Total), QStringLiteral("-5.00"));
    }

    void inPlaceEditKeepsTheHiddenTail()
    {
        ListView list(2);
        list.setEditableColumn(0);
        list.addRow(m_description);
        list.resize(400, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QModelIndex cell = list.model()->index(0, 0);
        list.setCurrentIndex(cell);
        list.edit(cell);
        auto* field = qobject_cast<QLineEdit*>(list.indexWidget(cell));
        QVERIFY(field);
        QCOMPARE(field->text().size(), kDisplayTextLimit);
        field->end(false);
        QTest::keyClick(field, Qt::Key_X);
        QTest::keyClick(field, Qt::Key_Return);
        QTRY_COMPARE(list.cell(0, 0), typedAtEndOfShown(m_description, "x"));
    }
};

CW_TEST_MAIN(TestLongCellEdits)
#include "tst_longcelledits.moc"
