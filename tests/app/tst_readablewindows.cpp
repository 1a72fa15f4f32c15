// Every window read at the common desktop font sizes: no caption, label or
// button text cut, and no amount or date cut in the lists, labels and
// fields that show them.
#include "app/aboutwindow.h"
#include "app/app.h"
#include "app/prefswindow.h"
#include "app/splashwindow.h"
#include "app/versioncheck.h"
#include "charts/chartingwindow.h"
#include "editors/accountwindow.h"
#include "editors/newbookwindow.h"
#include "editors/transactionwindow.h"
#include "editors/transferwindow.h"
#include "ledger/cells.h"
#include "mainwindow/summarywindow.h"
#include "reports/customimportwindow.h"
#include "reports/indaccwindow.h"
#include "reports/ledgerwindow.h"
#include "platform/dates.h"
#include "platform/gui/datecontrol.h"
#include "store/windowspecs.h"
#include "ledgerfixture.h"
#include "shownwhole.h"
#include "testsupport.h"

#include <QFile>
#include <QFontInfo>
#include <QScrollBar>
#include <functional>

namespace {
const QString kLedger = QStringLiteral("  Household");

// A ledger with six-figure amounts: Bank, Salary (revenue) and Rent
// (expense), whose totals and balances run to -123456.78.
SummaryWindow* openLedger()
{
    SummaryWindow* m = mainWindowWithoutLedgers();
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Salary", "Revenue", "0", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
    addTransaction(t, "Salary", "12/30/2026", "pay", "", "9250.00");
    addTransaction(t, "Rent", "12/31/2026", "rent", "", "-11250.00");
    addTransaction(t, "Rent", "12/31/2026", "deposit", "", "-112206.78");
    loadLedger(m, kLedger, a, t);
    return m;
}

// A household's year: 300 transactions from January to December over
// Salary, Groceries and Rent, up to 12/29/2025.
SummaryWindow* openYearLedger()
{
    SummaryWindow* m = mainWindowWithoutLedgers();
    ListModel a(Acc::kColumns), t(Trans::kColumns);
    a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
    a.addRowCells({"999", "Salary", "Revenue", "0", "", "", ""});
    a.addRowCells({"999", "Groceries", "Expense", "0", "", "", ""});
    a.addRowCells({"999", "Rent", "Expense", "0", "", "", ""});
    const QDate first(2025, 1, 1);
    for (int i = 0; i < 300; ++i) {
        const QString date = Dates::shortDate(first.addDays(i * 362 / 299)); // the last on 12/29
        if (i % 25 == 0)
            addTransaction(t, "Rent", date, "rent", "", "-1250.00");
        else if (i % 25 == 1)
            addTransaction(t, "Salary", date, "pay", "", "3400.00");
        else
            addTransaction(t, "Groceries", date, "weekly shop at the market", "", "-84.20");
    }
    loadLedger(m, kLedger, a, t);
    return m;
}

void closeWindow(QWidget* w)
{
    if (w)
        w->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Lets a window shown or resized settle: its lists take their columns'
// widths from their final size in a later turn of the event loop.
void settle()
{
    QTest::qWait(100);
}

// The single instance of a window class when one is open.
template <class Window>
QWidget* shown()
{
    return Window::exists() ? Window::instance() : nullptr;
}

void setDesktopFont(int points)
{
    QFont f = QApplication::font();
    f.setPointSize(points);
    QApplication::setFont(f);
}

void setDesktopFont(const QString& family, int points)
{
    QApplication::setFont(QFont(family, points));
}

// How far apart two captions must stand, and captions from the window's
// edges: a few pixels, so that no text runs into another or an edge.
constexpr int kApart = 3;
constexpr int kFromEdge = 5;

// Captions of `w` that overlap or nearly touch another on the same line,
// or (when `edges`) lie within a few pixels of the window's edges.
QStringList crowdedCaptions(const QWidget* w, bool edges)
{
    QStringList crowded;
    const QList<ShownCaption> captions = shownCaptions(w);
    for (qsizetype i = 0; i < captions.size(); ++i) {
        const QRect a = captions[i].area;
        for (qsizetype j = i + 1; j < captions.size(); ++j) {
            const QRect b = captions[j].area;
            if (a.bottom() < b.top() || b.bottom() < a.top())
                continue; // not on one line
            const int apart = std::max(b.left() - a.right(), a.left() - b.right()) - 1;
            if (apart < kApart)
                crowded.append(QStringLiteral("\"%1\" and \"%2\" %3 px apart")
                                   .arg(captions[i].text, captions[j].text)
                                   .arg(apart));
        }
        const QRect room = w->window()->rect().adjusted(kFromEdge, kFromEdge, -kFromEdge, -kFromEdge);
        if (edges && !room.contains(a))
            crowded.append(QStringLiteral("\"%1\" at %2,%3 %4x%5 by the edge of %6x%7")
                               .arg(captions[i].text)
                               .arg(a.x())
                               .arg(a.y())
                               .arg(a.width())
                               .arg(a.height())
                               .arg(w->window()->width())
                               .arg(w->window()->height()));
    }
    return crowded;
}

// Controls of one choice, or one row of headings, whose text sizes differ.
QStringList mixedSizes(const QList<QWidget*>& together)
{
    QStringList sizes;
    for (const QWidget* c : together) {
        const auto* l = qobject_cast<const QLabel*>(c);
        const QString text = l ? l->text() : static_cast<const QAbstractButton*>(c)->text();
        sizes.append(QStringLiteral("\"%1\" %2 px").arg(text).arg(QFontInfo(c->font()).pixelSize()));
    }
    for (const QWidget* c : together) {
        if (QFontInfo(c->font()).pixelSize() != QFontInfo(together.first()->font()).pixelSize())
            return {QStringLiteral("one choice in mixed sizes: ") + sizes.join(QStringLiteral(", "))};
    }
    return {};
}

// The pixels between the rightmost text of a list's column and the
// list's right edge, over its shown rows.
int rightMargin(const ListView* list, int column)
{
    const QImage img = list->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int right = -1;
    for (int r = 0; r < list->rowCount(); ++r) {
        const QRect cell = list->visualRect(list->list()->index(r, column)) & img.rect();
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                if (qGray(img.pixel(x, y)) < 160)
                    right = std::max(right, x);
    }
    return right < 0 ? -1 : img.width() - 1 - right;
}

// The cells of the given columns that a list shows cut.
QStringList cutCells(const ListView* list, std::initializer_list<int> columns)
{
    QStringList cut;
    for (int r = 0; r < list->rowCount(); ++r)
        for (int c : columns)
            if (!cellShownWhole(list, r, c))
                cut.append(list->cell(r, c));
    return cut;
}

} // namespace

class TestReadableWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { ListboxManager::ProgramDataFolder = TestEnv::dataFolder(); }

    void cleanup()
    {
        if (SummaryWindow::exists())
            closeWindow(SummaryWindow::instance());
        setDesktopFont(9);
    }

    void everyCaptionIsShownWholeInEveryWindow_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
    }

    void everyCaptionIsShownWholeInEveryWindow()
    {
        QFETCH(int, points);
        setDesktopFont(points);
        SummaryWindow* m = openLedger();
        // Each window as its opener shows it, and how to find it then.
        const std::pair<const char*, std::function<QWidget*()>> windows[] = {
            {"main window", [m] { return m; }},
            {"transaction editor", [m] { m->showTransactionEditor(); return shown<TransactionWindow>(); }},
            {"account editor", [m] { m->showAccountEditorForNew(); return AccountWindow::current(); }},
            {"new-ledger sheet", [m] { m->showNewLedgerSheet(); return newBookWindow::current(); }},
            {"transfer window", [m] { m->showTransferWindow(); return shown<transferWindow>(); }},
            {"ledger summary", [m] { m->showLedgerSummary(); return shown<ledgerWindow>(); }},
            {"import sheet", [m] { m->showImport(); return shown<CustomImportWindow>(); }},
            {"per-account window",
             [m] {
                 m->accountsBox->setListIndex(2);
                 m->showAccountTransactions();
                 return shown<indAccWindow>();
             }},
            {"charts window", [m] { m->showCharts(); return shown<chartingWindow>(); }},
            {"Preferences", [] { return PrefsWindow::instance(); }},
            {"splash",
             [] {
                 App::setWebBase(QUrl(QStringLiteral("http://127.0.0.1:9")));
                 return SplashWindow::instance();
             }},
            {"About", [] { return aboutWindow::instance(); }},
            {"version offer",
             [] {
                 QFile version(TestEnv::home() + QStringLiteral("/version.txt"));
                 if (version.open(QIODevice::ReadWrite | QIODevice::Truncate) && version.write("Coinwheel\n99.0\n")
                     && version.seek(0))
                     VersionCheckSocket().Event_DownloadComplete(version);
                 return shown<newVersionWindow>();
             }},
        };
        QStringList cut;
        for (const auto& [name, open] : windows) {
            QWidget* w = open();
            if (!w) {
                cut.append(QStringLiteral("%1 did not open").arg(QLatin1String(name)));
                continue;
            }
            w->show();
            settle();
            for (const QString& line : cutTexts(w) + overlappingControls(w))
                cut.append(QLatin1String(name) + QStringLiteral(": ") + line);
            if (auto* splash = qobject_cast<SplashWindow*>(w))
                splash->Timer1_Action(); // it goes only when its time is up
            else if (w != m)
                closeWindow(w);
        }
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
    }

    // A long account name and short ones that stand close in the charts'
    // legend, each shown whole or shortened with "…": in the transaction
    // editor's account menu, and in the charts' legend over the pie and
    // beside the bars.
    void longAndCloseNamesShowWholeOrShortened_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
    }

    void longAndCloseNamesShowWholeOrShortened()
    {
        QFETCH(int, points);
        setDesktopFont(points);
        const QString longName = QStringLiteral("Salary and Wages (primary job)");
        SummaryWindow* m = mainWindowWithoutLedgers();
        ListModel a(Acc::kColumns), t(Trans::kColumns);
        a.addRowCells({"1", "Bank", "Base Account", "1000", "", "", ""});
        a.addRowCells({"999", longName, "Revenue", "500", "", "", ""});
        a.addRowCells({"999", "Wages", "Revenue", "300", "", "", ""});
        a.addRowCells({"999", "Mortgage", "Expense", "200", "", "", ""});
        a.addRowCells({"999", "Japan", "Expense", "100", "", "", ""});
        addTransaction(t, "Mortgage", "12/31/2026", "payment", "", "-1250.00");
        loadLedger(m, kLedger, a, t);
        QStringList faults;
        const auto check = [&faults](const QString& name, QWidget* w) {
            w->show();
            settle();
            for (const QString& line : cutTexts(w) + overlappingControls(w))
                faults.append(name + QStringLiteral(": ") + line);
        };

        m->showTransactionEditor();
        auto* editor = TransactionWindow::exists() ? TransactionWindow::instance() : nullptr;
        QVERIFY(editor);
        editor->PopupMenu1->setCurrentIndex(editor->PopupMenu1->findText(longName));
        QCOMPARE(editor->PopupMenu1->currentIndex() > 0, true);
        check(QStringLiteral("transaction editor"), editor);
        closeWindow(editor);

        // The charts' own texts too, which they draw on their pictures.
        QStringList drawn = cutOrCrowded(textsDrawnBy([m] { m->showCharts(); }));
        auto* charts = chartingWindow::exists() ? chartingWindow::instance() : nullptr;
        QVERIFY(charts);
        check(QStringLiteral("pie"), charts);
        for (const QString& line : std::as_const(drawn))
            faults.append(QStringLiteral("pie: ") + line);
        drawn = cutOrCrowded(textsDrawnBy([charts] { QTest::mouseClick(charts->RadioButton1(), Qt::LeftButton); }));
        check(QStringLiteral("bars"), charts);
        for (const QString& line : std::as_const(drawn))
            faults.append(QStringLiteral("bars: ") + line);
        closeWindow(charts);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    void amountsAndCaptionsShowWholeAtTheMainWindowsMinimumSize()
    {
        setDesktopFont(12);
        SummaryWindow* m = openLedger();
        resizeContent(m, QSize(710, 500));
        settle();
        QCOMPARE(m->accountsBox->cell(2, Acc::Balance), QStringLiteral("-123456.78 "));
        QCOMPARE(m->transBox->cell(0, Trans::Total), QStringLiteral("9250.00 "));
        QCOMPARE(m->transBox->cell(1, Trans::Total), QStringLiteral("-11250.00 "));
        const QStringList cut = cutCells(m->accountsBox, {Acc::Opening, Acc::Total, Acc::Balance})
                                + cutCells(m->transBox, {Trans::Total}) + cutTexts(m);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        // The other columns give way: the columns still add up to the
        // designed 101% of the list, and the description stays in sight.
        const int viewport = m->transBox->viewport()->width();
        int sum = 0;
        for (int c = 0; c < m->transBox->columnCount(); ++c)
            sum += m->transBox->isColumnHidden(c) ? 0 : m->transBox->columnWidth(c);
        QVERIFY(sum <= viewport * 101 / 100);
        QVERIFY(m->transBox->columnWidth(Trans::Description) > 0);
    }

    // At DejaVu Sans 12 every caption of the import sheet, the account
    // editor, the ledger summary and the main window shows whole, apart
    // from its neighbours and (in the windows that leave room) clear of
    // the edges; the captions of one choice share one size.
    void captionsStandApartAndClearOfTheEdgesAt12Points_data()
    {
        QTest::addColumn<QString>("window");
        for (const char* w : {"import sheet", "account editor", "new account", "ledger summary", "main window",
                              "main window at its minimum size"})
            QTest::newRow(w) << QString::fromLatin1(w);
    }

    void captionsStandApartAndClearOfTheEdgesAt12Points()
    {
        QFETCH(QString, window);
        setDesktopFont(QStringLiteral("DejaVu Sans"), 12);
        SummaryWindow* m = openLedger();
        QWidget* w = nullptr;
        QList<QList<QWidget*>> choices;
        bool edges = true;
        if (window == QLatin1String("import sheet")) {
            m->showImport();
            auto* sheet = CustomImportWindow::instance();
            w = sheet;
            choices = {{sheet->RadioButton2, sheet->RadioButton1},
                       {sheet->StaticText5, sheet->StaticText3, sheet->StaticText2, sheet->StaticText6,
                        sheet->StaticText4}};
        } else if (window.startsWith(QLatin1String("account editor")) || window == QLatin1String("new account")) {
            m->accountsBox->setListIndex(1);
            if (window == QLatin1String("new account"))
                m->showAccountEditorForNew();
            else
                m->editAccount();
            AccountWindow* editor = AccountWindow::current();
            w = editor;
            choices = {{editor->RadioButton1, editor->RadioButton2}};
        } else if (window == QLatin1String("ledger summary")) {
            m->showLedgerSummary();
            w = ledgerWindow::instance();
        } else {
            w = m;
            edges = false; // the ledgers' heading is designed at the top edge
            choices = {{m->StaticText15, m->StaticText16}};
            if (window.endsWith(QLatin1String("minimum size")))
                resizeContent(m, QSize(710, 500));
        }
        QVERIFY(w);
        w->show();
        settle();
        QStringList faults = cutTexts(w) + crowdedCaptions(w, edges);
        for (const QList<QWidget*>& choice : std::as_const(choices))
            faults += mixedSizes(choice);
        if (w != m)
            closeWindow(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A window made small gives its captions less room, and they are fitted
    // to it; grown back to its design size it shows every control where it
    // stood before, captions included (but for those whose type fitting
    // set smaller for good, which need less room now).
    void controlsReturnToTheirPlacesWhenTheWindowGrowsBack_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QSize>("small");
        QTest::newRow("main window from its minimum size") << QStringLiteral("main window") << QSize(710, 500);
        QTest::newRow("ledger summary from 300 x 200") << QStringLiteral("ledger summary") << QSize(300, 200);
        // So small that captions are set smaller to show whole: they show
        // at their own size again once there is room.
        QTest::newRow("ledger summary from its minimum") << QStringLiteral("ledger summary") << QSize(64, 64);
    }

    void controlsReturnToTheirPlacesWhenTheWindowGrowsBack()
    {
        QFETCH(QString, window);
        QFETCH(QSize, small);
        setDesktopFont(QStringLiteral("DejaVu Sans"), 12);
        smartWindowsGlobals::windowSpecs().clear(); // each window opens at its design size
        SummaryWindow* m = openLedger();
        QWidget* w = m;
        std::function<void(QSize)> resize = [m](QSize s) { resizeContent(m, s); };
        QSize design = m->content()->size();
        QCOMPARE(design, QSize(990, 712));
        if (window == QLatin1String("ledger summary")) {
            m->showLedgerSummary();
            w = ledgerWindow::instance();
            resize = [w](QSize s) { w->resize(s); };
            design = w->size();
        }
        w->show();
        settle();
        // Where each shown control stands, and the size of its type.
        const auto places = [w] {
            QHash<const QWidget*, std::pair<QRect, int>> at;
            for (const QWidget* c : w->findChildren<QWidget*>()) {
                if (c->window() == w && c->isVisible())
                    at.insert(c, {QRect(c->mapTo(w, QPoint(0, 0)), c->size()), QFontInfo(c->font()).pixelSize()});
            }
            return at;
        };
        // Laid out once from the design at a size of its own, so that what
        // fitting the captions while the window was built left is gone.
        resize(design + QSize(1, 1));
        settle();
        resize(design);
        settle();
        const auto before = places();
        resize(small);
        settle();
        resize(design);
        settle();
        const auto after = places();
        QStringList moved;
        for (auto it = before.cbegin(); it != before.cend(); ++it) {
            const QRect a = it.value().first, b = after.value(it.key()).first;
            const int px = it.value().second, nowPx = after.value(it.key()).second;
            if (a == b && px == nowPx)
                continue;
            const auto* label = qobject_cast<const QLabel*>(it.key());
            const auto* button = qobject_cast<const QAbstractButton*>(it.key());
            moved.append(QStringLiteral("%1 \"%2\" %3,%4 %5x%6 %7 px now %8,%9 %10x%11 %12 px")
                             .arg(QString::fromLatin1(it.key()->metaObject()->className()),
                                  label ? label->text() : button ? button->text() : QString())
                             .arg(a.x()).arg(a.y()).arg(a.width()).arg(a.height()).arg(px)
                             .arg(b.x()).arg(b.y()).arg(b.width()).arg(b.height()).arg(nowPx));
        }
        if (w != m)
            closeWindow(w);
        QVERIFY2(moved.isEmpty(), qPrintable(moved.join(QLatin1Char('\n'))));
    }

    // The summary's list is set at the design's 11 points, like every other
    // designed size; its dates and amounts show whole, and no list's
    // right-aligned last column runs into the list's right edge.
    void summaryListAt11PointsKeepsItsFiguresOffTheEdge_data()
    {
        QTest::addColumn<int>("points");
        QTest::newRow("9 pt") << 9;
        QTest::newRow("12 pt") << 12;
    }

    void summaryListAt11PointsKeepsItsFiguresOffTheEdge()
    {
        QFETCH(int, points);
        setDesktopFont(QStringLiteral("DejaVu Sans"), points);
        SummaryWindow* m = openLedger();
        m->showLedgerSummary();
        ledgerWindow* w = ledgerWindow::instance();
        w->show();
        settle();
        const ListView* summary = w->ledgerbox;
        QCOMPARE(summary->font().pointSize(), 11);
        QStringList faults;
        for (int r = 0; r < summary->rowCount(); ++r)
            for (int c : {0, 3, 4, 5, 6})
                if (!summary->cell(r, c).trimmed().isEmpty() && !cellShownWhole(summary, r, c))
                    faults.append(QStringLiteral("\"%1\" cut").arg(summary->cell(r, c)));
        const std::pair<const char*, std::pair<const ListView*, int>> lists[] = {
            {"summary balances", {summary, 6}},
            {"account balances", {m->accountsBox, Acc::Balance}},
            {"transaction totals", {m->transBox, Trans::Total}},
        };
        for (const auto& [name, list] : lists) {
            const int margin = rightMargin(list.first, list.second);
            if (margin < kApart)
                faults.append(QStringLiteral("%1: %2 px from the list's edge").arg(QLatin1String(name)).arg(margin));
        }
        closeWindow(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // Dates show whole wherever the ledger lists them, the description
    // giving way: in the per-account window, whose list needs a scroll bar
    // at the window's size, with the widest date in its From and To fields,
    // and in the main window at its minimum size.
    void everyShownDateIsWhole_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("points");
        for (const char* window : {"per-account window", "main window at its minimum size"}) {
            for (int points : {9, 12})
                QTest::addRow("%s, %d pt", window, points) << QString::fromLatin1(window) << points;
        }
    }

    void everyShownDateIsWhole()
    {
        QFETCH(QString, window);
        QFETCH(int, points);
        setDesktopFont(points);
        SummaryWindow* m = openYearLedger();
        QWidget* w = m;
        ListView* list = m->transBox;
        if (window == QLatin1String("per-account window")) {
            m->accountsBox->setListIndex(2); // Groceries
            m->showAccountTransactions();
            QVERIFY(indAccWindow::exists());
            indAccWindow* account = indAccWindow::instance();
            account->DateControl1->setDateValue(QDate(2025, 12, 28));
            account->DateControl2->setDateValue(QDate(2025, 12, 28));
            QCOMPARE(account->size(), QSize(670, 310));
            w = account;
            list = account->ListBox1;
        } else {
            resizeContent(m, QSize(710, 500));
        }
        settle();
        QVERIFY(list->rowCount() > 100);
        QTRY_VERIFY(list->verticalScrollBar()->isVisible());
        settle();
        QStringList cut = cutCells(list, {Trans::Date}) + cutTexts(w);
        if (list->columnWidth(Trans::Description) <= 0)
            cut.append(QStringLiteral("no room left for the description"));
        if (w != m)
            closeWindow(w);
        QVERIFY2(cut.isEmpty(), qPrintable(QStringLiteral("%1 cut:\n").arg(cut.size()) + cut.mid(0, 5).join(QLatin1Char('\n'))));
    }

    void perAccountBalanceHoldsASixFigureNegative()
    {
        SummaryWindow* m = openLedger();
        m->accountsBox->setListIndex(2);
        m->showAccountTransactions();
        QVERIFY(indAccWindow::exists());
        indAccWindow* w = indAccWindow::instance();
        settle();
        QCOMPARE(w->Label3->text(), QStringLiteral("-123456.78 "));
        const QStringList cut = cutTexts(w) + cutCells(w->ListBox1, {Trans::Total});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        closeWindow(w);
    }

    void transferListsShowWholeBalances()
    {
        setDesktopFont(12);
        SummaryWindow* m = openLedger();
        m->showTransferWindow();
        QVERIFY(transferWindow::exists());
        transferWindow* w = transferWindow::instance();
        QTRY_COMPARE(w->ListBox1->rowCount(), 3);
        settle();
        QCOMPARE(w->ListBox1->cell(2, 1).trimmed(), QStringLiteral("-123456.78"));
        const QStringList cut = cutCells(w->ListBox1, {1}) + cutCells(w->ListBox2, {1});
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1Char('\n'))));
        closeWindow(w);
    }
};

CW_TEST_MAIN(TestReadableWindows)
#include "tst_readablewindows.moc"
