// The transaction editor under the font families of the desktops, at 9 to
// 12 points (run again at 125 % by the build): its calendar lies clear of
// every other control and label, a click on any day of its last column
// selects that day, also a day of the next or the last month, and OK books
// it; a long account name in the closed account menu is shortened with "…",
// never cut mid-letter.
#include "editors/transactionwindow.h"
#include "ledger/cells.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/gui/calendarcontrol.h"
#include "platform/gui/popupmenu.h"
#include "store/listboxmanager.h"
#include "calendaruser.h"
#include "styletexts.h"
#include "testsupport.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QFile>
#include <QFontDatabase>
#include <QTest>

namespace {
// The ledger name with its leading blanks, exactly as initTestCase writes it to the book list and
// as openLedger expects theLedger to read after selecting row 0.
const QString kLedger = QStringLiteral("  Shop");
// The third account that openLedger writes, and the only name the menu test expects to be drawn
// shortened; Rent must be drawn whole.
const QString kLongName = QStringLiteral("Superannuation contributions (salary sacrifice)");

QString dataFile(const QString& name)
{
    // Paths are relative to ProgramDataFolder, so this is only meaningful after initTestCase has
    // pointed that folder at the test data folder.
    return ListboxManager::ProgramDataFolder + QLatin1Char('/') + name;
}

// A day cell of the calendar and the date it stands for: the days before
// the shown month's first "1" are the last month's, those after its next
// "1" the next month's.
struct DayCell {
    QModelIndex cell;
    QDate date;
};
// Walks the cells in row order after the header row, counting the "1"s seen so far, and keeps only
// last-column cells, each dated in the month that count selects. For September 2024 the first
// last-column cell reads 31 with no "1" seen yet, so it maps to August and becomes 2024-08-31; for
// June 2024 the bottom cell reads 6 after two "1"s and becomes 2024-07-06.
QList<DayCell> lastColumn(const QCalendarWidget* calendar, const QAbstractItemView* days)
{
    const QAbstractItemModel* model = days->model();
    const QDate first(calendar->yearShown(), calendar->monthShown(), 1);
    QList<DayCell> out;
    int ones = 0;
    for (int row = 1; row < model->rowCount(); ++row) { // row 0: the day letters
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex cell = model->index(row, column);
            const int day = cell.data().toInt();
            // The count is taken before the column check, so a "1" in the last column itself is
            // already counted when its own month is chosen.
            ones += day == 1;
            if (column != model->columnCount() - 1)
                continue;
            // Zero ones means the previous month, one means the shown month, and any higher count
            // means the next month.
            const QDate month = ones == 0 ? first.addMonths(-1) : ones == 1 ? first : first.addMonths(1);
            out.append({cell, QDate(month.year(), month.month(), day)});
        }
    }
    return out;
}

} // namespace

class TestEditorFonts : public QObject {
    Q_OBJECT

    SummaryWindow* main = nullptr;

    // Runs before every test. It rewrites the three accounts, Bank with a base of 1000.00, and
    // empties the transaction file, so lastBookedDate sees only what the running test books.
    void openLedger()
    {
        // Clearing the selection first makes the setListIndex(0) below a real change of selection
        // rather than a repeat of the current one.
        main->LedgerList->setListIndex(-1);
        QFile accounts(dataFile(LedgerFiles::accountFile(kLedger)));
        QVERIFY(accounts.open(QIODevice::WriteOnly | QIODevice::Truncate));
        accounts.write(("999@#@Bank@#@Base Account@#@1000.00@#@0.00@#@1000.00@#@@#@\n"
                        "999@#@Rent@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n"
                        "999@#@" + kLongName + "@#@Expense@#@0.00@#@0.00@#@0.00@#@@#@\n").toUtf8());
        accounts.close();
        QFile trans(dataFile(LedgerFiles::transFile(kLedger)));
        QVERIFY(trans.open(QIODevice::WriteOnly | QIODevice::Truncate));
        trans.close();
        main->LedgerList->setListIndex(0);
        QCOMPARE(main->theLedger, kLedger);
    }

    // The editor on `day`, Rent chosen and an amount typed: OK books.
    TransactionWindow* openEditor(const QDate& day)
    {
        main->showTransactionEditor();
        TransactionWindow* w = TransactionWindow::instance();
        w->CalendarControl1->setSelectedDate(day);
        w->PopupMenu1->setCurrentIndex(1);
        w->EditField1->setText(QStringLiteral("12"));
        // QVERIFY returns from the function it sits in, which only compiles in a void function;
        // the lambda lets a failure be recorded while w is still returned.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(w)); }();
        return w;
    }

    // Returns the Trans::Date field of the last non-empty line of the transaction file, or an
    // empty string if the file can't be opened, holds no lines or has too few fields.
    QString lastBookedDate()
    {
        QFile f(dataFile(LedgerFiles::transFile(kLedger)));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        const QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines.isEmpty() ? QString() : lines.last().split(QStringLiteral("@#@")).value(Trans::Date);
    }

    // Adds one data row per installed-desktop family and size, named like "family 10pt".
    static void addFontRows(std::initializer_list<int> sizes)
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        for (const QString& family : TestEnv::desktopFamilies()) {
            for (int points : sizes)
                QTest::addRow("%s %dpt", qPrintable(family), points) << family << points;
        }
    }

private Q_SLOTS:
    // The data folder must be set before the book list is written into it, and the fixed clock
    // keeps anything the windows take from the current time the same on every run.
    void initTestCase()
    {
        ListboxManager::ProgramDataFolder = TestEnv::dataFolder();
        LedgerFiles::writeBookList(ListboxManager::ProgramDataFolder, {kLedger});
        Clock::setFixed(QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
        main = SummaryWindow::instance();
    }

    void init() { openLedger(); }

    // Closes any editor a failed test left open with its second button, then delivers pending
    // deferred deletes so the next test starts without the old window.
    void cleanup()
    {
        if (TransactionWindow::exists())
            TransactionWindow::instance()->PushButton2->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void calendarLiesClearAndEveryDayClickedIsBooked_data() { addFontRows({9, 10, 11, 12}); }

    // June 2024 ends its last column on July 6; September 2024 begins it on
    // August 31.
    void calendarLiesClearAndEveryDayClickedIsBooked()
    {
        QFETCH(QString, family);
        QFETCH(int, points);
        if (!QFontDatabase::hasFamily(family))
            QSKIP("the font family is not installed");
        // Kept as a named object for the whole function; the checks below run while it exists.
        const TestEnv::DesktopFont font(family, points);

        TransactionWindow* w = openEditor(QDate(2024, 6, 3));
        const QRect calendar = w->CalendarControl1->geometry();
        // The calendar's geometry is in the window's coordinates, so it must fit inside the
        // window's own rect.
        QVERIFY2(w->rect().contains(calendar), qPrintable(TestEnv::rectText(calendar)));
        QStringList over;
        // Only visible direct children other than the calendar are checked, and every overlap is
        // collected so that one failure message names them all.
        for (QWidget* child : w->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (child != w->CalendarControl1 && child->isVisible() && child->geometry().intersects(calendar))
                over << QStringLiteral("%1 %2").arg(QString::fromLatin1(child->metaObject()->className()),
                                                    TestEnv::rectText(child->geometry()));
        }
        QVERIFY2(over.isEmpty(), qPrintable(QStringLiteral("calendar at %1 under: %2")
                                                .arg(TestEnv::rectText(calendar), over.join(QStringLiteral(", ")))));

        for (const QDate shown : {QDate(2024, 6, 3), QDate(2024, 9, 3)}) {
            // The cell count comes from a separate editor, because each booking below closes the
            // editor. Every iteration opens a fresh one and takes the i-th last-column cell from
            // it.
            const int cells = [&] {
                QCalendarWidget* cal = openEditor(shown)->CalendarControl1->calendar();
                return int(lastColumn(cal, CalendarUser(cal).days()).size());
            }();
            for (int i = 0; i < cells; ++i) {
                w = openEditor(shown);
                QCalendarWidget* cal = w->CalendarControl1->calendar();
                CalendarUser user(cal);
                const DayCell day = lastColumn(cal, user.days()).value(i);
                const QRect at = user.days()->visualRect(day.cell);
                // The cell must lie fully inside the viewport so that a click at its centre lands
                // on that day.
                QVERIFY2(user.days()->viewport()->rect().contains(at),
                         qPrintable(day.date.toString(Qt::ISODate) + " at " + TestEnv::rectText(at)));
                clickThroughWindow(user.days()->viewport(), at.center());
                QCOMPARE(w->CalendarControl1->SelectedDate(), day.date);
                clickThroughWindow(w->PushButton1);
                QVERIFY(!TransactionWindow::exists());
                // For September the first pass books 2024-08-31, so the last line of the file must
                // carry Dates::shortDate of that date.
                QCOMPARE(lastBookedDate(), Dates::shortDate(day.date));
            }
        }
    }

    void longAccountNameIsShortenedInTheClosedMenu_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        // Only these two families are tried, at 12 points.
        for (const char* family : {"DejaVu Sans", "Noto Sans"})
            QTest::addRow("%s 12pt", family) << QString::fromLatin1(family) << 12;
    }

    void longAccountNameIsShortenedInTheClosedMenu()
    {
        QFETCH(QString, family);
        QFETCH(int, points);
        if (!QFontDatabase::hasFamily(family))
            QSKIP("the font family is not installed");
        const TestEnv::DesktopFont font(family, points);
        TransactionWindow* w = openEditor(QDate(2024, 6, 3));
        PopupMenu* menu = w->PopupMenu1;
        // Collects the texts drawn for the menu; grab() makes it paint, so take() returns what the
        // closed menu shows for the current entry.
        auto* drawn = new StyleTexts(menu);
        for (const QString& name : {kLongName, QStringLiteral("Rent")}) {
            menu->setCurrentIndex(menu->findText(name));
            QCOMPARE(menu->currentText(), name);
            menu->grab();
            const QList<StyleTexts::Text> texts = drawn->take();
            // The closed menu must draw exactly one text for the current entry.
            QCOMPARE(texts.size(), 1);
            QVERIFY2(StyleTexts::unlikeWholeOrShortened(texts[0], name).isEmpty(),
                     qPrintable(StyleTexts::unlikeWholeOrShortened(texts[0], name)));
            // The long name must be drawn altered (shortened), and Rent must be drawn exactly as
            // written.
            QCOMPARE(texts[0].text == name, name != kLongName);
        }
    }
};

CW_TEST_MAIN(TestEditorFonts)
#include "tst_editorfonts.moc"
