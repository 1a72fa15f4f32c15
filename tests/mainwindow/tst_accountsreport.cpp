// The accounts and transactions report on a recording surface with fixed
// metrics (9 points: text height 10.8, rounded to 11; 4.5 points a character).
#include "ledger/cells.h"
#include "mainwindow/accountsreport.h"
#include "platform/gui/pagesurface.h"
#include "platform/listmodel.h"
#include "testsupport.h"

namespace {
const QColor kGreen(0, 128, 64);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

// Builds the two models the report reads. Rows are filled in the order the helpers are called, and
// that order is also the row index that decides which rows get bands.
struct Ledger {
    ListModel accounts{Acc::kColumns};
    ListModel trans{Trans::kColumns};
    // Only the transactions model is given headings; the accounts heading "Balance" is still found
    // later without any being set on the accounts model.
    Ledger() { trans.setHeadings(Trans::headings()); }
    void account(const QString& name, const QString& type, const QString& balance)
    {
        // The name is the second cell, the type the third and the balance the sixth. The balance
        // keeps its trailing space, which right alignment measures.
        accounts.addRowCells({"999", name, type, "10.00", "0.00", balance, ""});
    }
    void transaction(const QString& acct, const QString& desc, const QString& total)
    {
        // The account goes in the second cell, the description in the fourth and the total in the
        // eighth. Account and description are both drawn as text, which the cut test counts.
        trans.addRowCells({"", acct, "1/5/2009", desc, "7", "", "", total, "", "", "false", "Never"});
    }
};

const RecordingSurface::Op* find(const RecordingSurface& s, const QString& text)
{
    // Returns the first text op whose string matches exactly, trailing spaces included, or nullptr
    // when no such text was drawn.
    for (const auto& op : s.ops) {
        if (op.verb == QLatin1String("text") && op.text == text)
            return &op;
    }
    return nullptr;
}

QList<RecordingSurface::Op> ofVerb(const RecordingSurface& s, const QString& verb)
{
    QList<RecordingSurface::Op> out;
    // Keeps the recording order, so rects[0] is the first band drawn.
    for (const auto& op : s.ops) {
        if (op.verb == verb)
            out.append(op);
    }
    return out;
}
} // namespace

class TestAccountsReport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bothPartsFollowTheWorkedLayout()
    {
        Ledger l;
        l.account("Bank", "Initial Balance", "-850.00 ");
        l.account("Sales", "Revenue", "250.00 ");
        l.transaction("Sales", "Invoice 1", "250.00 ");
        l.transaction("Rent", "January", "-400.00 ");
        RecordingSurface s(540, 2000);
        AccountsReport::draw(s, l.accounts, l.trans, "all", "Coinwheel");

        const auto* title = find(s, "Coinwheel: Accounts");
        QVERIFY(title);
        QCOMPARE(title->y, 44.0);
        QVERIFY(title->bold);
        QCOMPARE(title->color, kBlue);
        QCOMPARE(find(s, "Balance")->y, 60.0);
        QVERIFY(find(s, "Balance")->bold);
        // Row 0: green, its type cut to its first word, only a negative balance red.
        QCOMPARE(find(s, "Bank")->y, 80.0);
        QCOMPARE(find(s, "Bank")->color, kGreen);
        QCOMPARE(find(s, "Initial")->color, kGreen);
        QCOMPARE(find(s, "-850.00 ")->color, kRed);
        // Right-aligned with the trailing space measured: 530 - 8 x 4.5.
        QCOMPARE(find(s, "-850.00 ")->x, 494.0);
        QCOMPARE(find(s, "Sales")->y, 91.0);
        QCOMPARE(find(s, "Sales")->color, QColor(Qt::black));
        QCOMPARE(find(s, "Revenue")->x, 240.0);

        const auto rects = ofVerb(s, "rect");
        QCOMPARE(rects.size(), 2); // accounts row 0 and transactions row 0
        QCOMPARE(rects[0].x, 50.0);
        // Each band starts 10 above its row's text at 80 and is 12 high, so it ends at 82.
        QCOMPARE(rects[0].y, 70.0);
        QCOMPARE(rects[0].w, 480.0);
        QCOMPARE(rects[0].h, 12.0);
        QCOMPARE(rects[0].color, QColor(209, 229, 255));
        // Transactions row 0 sits at 168, so its band starts at 158 by the same offset of 10.
        QCOMPARE(rects[1].y, 158.0);

        const auto lines = ofVerb(s, "line");
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].y, 124.0);
        QCOMPARE(lines[0].x, 50.0);
        QCOMPARE(lines[0].w, 480.0);

        QCOMPARE(find(s, "Coinwheel: Transactions")->y, 137.0);
        QCOMPARE(find(s, "Transaction ")->y, 148.0);
        QCOMPARE(find(s, "Transaction ")->x, 460.0);
        QCOMPARE(find(s, "Invoice 1")->y, 168.0);
        QCOMPARE(find(s, "January")->y, 179.0);
        // A negative total in the transactions part stays black; only the accounts balance was
        // shown red.
        QCOMPARE(find(s, "-400.00 ")->color, QColor(Qt::black));
        // Everything fits on a 2000-high surface, so no page break is recorded.
        QCOMPARE(ofVerb(s, "page").size(), 0);
    }

    void transactionsAloneStartAtTheTopWithoutRule()
    {
        Ledger l;
        l.account("Bank", "Base Account", "1.00 ");
        l.transaction("Sales", "Invoice 1", "250.00 ");
        RecordingSurface s(540, 2000);
        AccountsReport::draw(s, l.accounts, l.trans, "TransActions", "Coinwheel");
        QVERIFY(!find(s, "Coinwheel: Accounts"));
        QVERIFY(!find(s, "Bank"));
        QCOMPARE(find(s, "Coinwheel: Transactions")->y, 60.0);
        QCOMPARE(find(s, "Date")->y, 71.0);
        QCOMPARE(find(s, "Invoice 1")->y, 91.0);
        // The rule between the parts is drawn only when both parts are printed.
        QCOMPARE(ofVerb(s, "line").size(), 0);
    }

    void requestIsReadWithoutRegardToCase_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<bool>("accounts");
        QTest::addColumn<bool>("transactions");
        QTest::newRow("ALL") << "ALL" << true << true;
        QTest::newRow("Accounts") << "Accounts" << true << false;
        // Empty and unknown requests print neither part, while "ALL" and "Accounts" match whatever
        // their case.
        QTest::newRow("empty") << "" << false << false;
        QTest::newRow("other") << "both" << false << false;
    }
    void requestIsReadWithoutRegardToCase()
    {
        QFETCH(QString, request);
        QFETCH(bool, accounts);
        QFETCH(bool, transactions);
        Ledger l;
        l.account("Bank", "Base Account", "1.00 ");
        RecordingSurface s(540, 2000);
        AccountsReport::draw(s, l.accounts, l.trans, request, "Coinwheel");
        QCOMPARE(find(s, "Coinwheel: Accounts") != nullptr, accounts);
        QCOMPARE(find(s, "Coinwheel: Transactions") != nullptr, transactions);
    }

    void emptyAccountsPutTheRuleOnLineTwo()
    {
        Ledger l;
        RecordingSurface s(540, 2000);
        AccountsReport::draw(s, l.accounts, l.trans, "all", "Coinwheel");
        QCOMPARE(ofVerb(s, "line").value(0).y, 11.0 * 2 + 80);
        QCOMPARE(find(s, "Coinwheel: Transactions")->y, 11.0 * 5 + 60);
    }

    void onlyLongNamesAndDescriptionsAreCut_data()
    {
        QTest::addColumn<QString>("request");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("cut");
        QTest::newRow("account name of 23") << "accounts" << 23 << false;
        QTest::newRow("account name of 24") << "accounts" << 24 << true;
        QTest::newRow("transaction texts of 18") << "transactions" << 18 << false;
        QTest::newRow("transaction texts of 19") << "transactions" << 19 << true;
    }
    void onlyLongNamesAndDescriptionsAreCut()
    {
        QFETCH(QString, request);
        QFETCH(int, length);
        QFETCH(bool, cut);
        const QString text(length, QLatin1Char('n'));
        // Account names are cut after 23 characters and transaction texts after 18. A cut string
        // is its first limit characters plus "...", so 24 n's print as 23 n's followed by "...".
        const int limit = request == QLatin1String("accounts") ? 23 : 18;
        Ledger l;
        l.account("Bank", "Base Account", "1.00 ");
        l.account(text, "Expense", "1.00 ");
        l.transaction(text, text, "1.00 ");
        RecordingSurface s(540, 2000);
        AccountsReport::draw(s, l.accounts, l.trans, request, "Coinwheel");
        const QString expected = cut ? text.left(limit) + QStringLiteral("...") : text;
        // In the transactions case the same long text is both account and description, so it shows
        // twice. In the accounts case only the name counts, since the type is "Expense".
        QCOMPARE(s.texts().count(expected), request == QLatin1String("accounts") ? 1 : 2);
    }

    void rowsFillLinesZeroToNAndNoPageIsLeftEmpty()
    {
        // Page 600 high: lines per page 600 / 15 + 5 = 45.
        QCOMPARE(AccountsReport::linesPerPage(600, 11), 45);
        Ledger l;
        for (int i = 0; i < 45 + 46 + 1; ++i)
            l.transaction("Sales", QStringLiteral("row %1").arg(i), "1.00 ");
        RecordingSurface s(540, 600);
        AccountsReport::draw(s, l.accounts, l.trans, "transactions", "Coinwheel");
        QCOMPARE(find(s, "row 44")->page, 1);
        QCOMPARE(find(s, "row 44")->y, 11.0 * 45 + 80);
        QCOMPARE(find(s, "row 45")->page, 2);
        QCOMPARE(find(s, "row 45")->y, 80.0);
        QCOMPARE(find(s, "row 90")->page, 2);
        QCOMPARE(find(s, "row 91")->page, 3);
        // The band follows the row's index, not its place on the page.
        for (const auto& op : ofVerb(s, "rect"))
            QVERIFY(op.page != 2 || op.y != 70.0);
        QCOMPARE(s.pages, 3);

        // The last row leaves the counter at N: no empty page follows.
        Ledger full;
        for (int i = 0; i < 44; ++i)
            full.transaction("Sales", QStringLiteral("row %1").arg(i), "1.00 ");
        RecordingSurface one(540, 600);
        AccountsReport::draw(one, full.accounts, full.trans, "transactions", "Coinwheel");
        QCOMPARE(find(one, "row 43")->y, 11.0 * 44 + 80);
        QCOMPARE(one.pages, 1);
        QCOMPARE(ofVerb(one, "page").size(), 0);
    }

    void accountsEndingLowMoveTransactionsToTheNextPage()
    {
        Ledger l;
        l.account("Bank", "Base Account", "1.00 ");
        for (int i = 1; i < 44; ++i)
            l.account(QStringLiteral("acct %1").arg(i), "Expense", "1.00 ");
        l.transaction("Sales", "first", "1.00 ");
        // Accounts alone: the page begun after them stays unprinted.
        RecordingSurface alone(540, 600);
        AccountsReport::draw(alone, l.accounts, l.trans, "accounts", "Coinwheel");
        QCOMPARE(alone.pages, 1);
        // Both: the transactions part starts a new page, its rule on line 2.
        RecordingSurface both(540, 600);
        AccountsReport::draw(both, l.accounts, l.trans, "all", "Coinwheel");
        QCOMPARE(both.pages, 2);
        const auto rule = ofVerb(both, "line").value(0);
        QCOMPARE(rule.page, 2);
        QCOMPARE(rule.y, 11.0 * 2 + 80);
        QCOMPARE(find(both, "first")->page, 2);
    }

    // A row's band lies under the text of the row above it too: it never
    // covers that row's descenders, on any page ("Salary" printed "Salarv").
    void noBandIsPaintedOverTheRowAbove()
    {
        Ledger l;
        for (int i = 0; i < 50; ++i) {
            l.account(QStringLiteral("Salary %1").arg(i), "Revenue", "1.00 ");
            l.transaction("Salary", QStringLiteral("pay %1").arg(i), "1.00 ");
        }
        RecordingSurface s(540, 600);
        AccountsReport::draw(s, l.accounts, l.trans, "all", "Coinwheel");
        QCOMPARE(s.pages, 3);
        // Fifty rows in each part give 25 banded even rows per part, 50 bands over 3 pages.
        QCOMPARE(ofVerb(s, "rect").size(), 50);
        QCOMPARE(textsPaintedOver(s), QStringList());
    }

    void smallPageNeverPrintsBelowItsBottom()
    {
        Ledger l;
        for (int i = 0; i < 40; ++i)
            l.transaction("Sales", QStringLiteral("row %1").arg(i), "1.00 ");
        // On a 200-high surface each text must stay at or above 198 and each band must end by 200.
        // All 40 rows must still print.
        RecordingSurface s(540, 200);
        AccountsReport::draw(s, l.accounts, l.trans, "all", "Coinwheel");
        for (const auto& op : s.ops) {
            if (op.verb == QLatin1String("text"))
                QVERIFY2(op.y <= 198, qPrintable(op.text));
            if (op.verb == QLatin1String("rect"))
                QVERIFY(op.y + op.h <= 200);
        }
        QVERIFY(find(s, "row 39"));
    }
};

CW_TEST_MAIN(TestAccountsReport)
#include "tst_accountsreport.moc"
