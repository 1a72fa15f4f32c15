/*
 * Exercises the window chrome. smartWindow records a titled window's bounds in
 * smartWindowsGlobals, both in memory and in a file, and restores them on show. The preferences
 * window stores the account number through prefsDictionary. The about window and splash window are
 * checked for content and layout. The in-memory specs and their file are shared by all tests, so
 * init empties both before each one. Geometry checks rely on the offscreen platform placing
 * windows exactly where they are asked to go.
 */
#include "app/aboutwindow.h"
#include "app/prefswindow.h"
#include "app/smartwindow.h"
#include "app/splashwindow.h"
#include "store/preferences.h"
#include "store/windowspecs.h"
#include "testsupport.h"

#include <QFile>
#include <QMainWindow>
#include <QScopeGuard>
#include <QSignalSpy>

namespace {
// Returns "<missing>" rather than an empty array, so a test can tell an absent file from an empty
// one.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// QVERIFY here returns only from this helper, but still marks the running test as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Bounds are set before smartWindow attaches, so a window with no record keeps 50,60,700,500 when
// shown.
struct Window {
    QMainWindow w;
    smartWindow* smart;
    explicit Window(const QString& title)
    {
        w.setWindowTitle(title);
        w.setGeometry(50, 60, 700, 500);
        smart = new smartWindow(&w);
    }
};
} // namespace

class TestChromeWindows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test, so records from one test never reach the next.
    void init()
    {
        smartWindowsGlobals::windowSpecs().clear();
        QFile::remove(smartWindowsGlobals::filePath());
    }

    void withoutRecordAWindowKeepsItsBoundsAndRecordsThemOnClose()
    {
        Window win(QStringLiteral("Coinwheel"));
        win.w.show();
        QCOMPARE(win.w.geometry(), QRect(50, 60, 700, 500));
        QCOMPARE(smartWindowsGlobals::windowSpecs().size(), 1);
        // Showing registers one spec in memory but writes the file only on close, as
        // "title;x;y;width;height".
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("<missing>")); // opening writes nothing
        win.w.setGeometry(70, 80, 800, 600);
        win.w.close();
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("Coinwheel;70;80;800;600\n"));
    }

    void recordedBoundsComeBackUnderTheTitleInAnyCase()
    {
        // Two records differ only in letter case. The first one matches on show, giving
        // 11,22,733,544 rather than 1,2,3,4. getWindowSpecs loads the file into memory and must
        // run before the window is made.
        writeFile(smartWindowsGlobals::filePath(), "coinWHEEL;11;22;733;544\nCoinwheel;1;2;3;4\n");
        smartWindowsGlobals::getWindowSpecs();
        Window win(QStringLiteral("Coinwheel"));
        win.w.show();
        QCOMPARE(win.w.geometry(), QRect(11, 22, 733, 544));
        win.w.setGeometry(15, 25, 760, 560);
        win.w.close();
        // The first line is updated under its own spelling; the second stays.
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("coinWHEEL;15;25;760;560\nCoinwheel;1;2;3;4\n"));
    }

    void untitledOrRenamedWindowsRecordNothingButStillRaiseTheirEvents()
    {
        {
            // With an empty title, Open and Close still fire once each, but no spec is kept.
            Window win{QString()};
            QSignalSpy open(win.smart, &smartWindow::Open);
            QSignalSpy close(win.smart, &smartWindow::Close);
            win.w.show();
            win.w.close();
            QCOMPARE(open.count(), 1);
            QCOMPARE(close.count(), 1);
            QVERIFY(smartWindowsGlobals::windowSpecs().isEmpty());
        }
        Window summary(QStringLiteral("Ledger Summary"));
        summary.w.show();
        // Retitled after opening, the window no longer matches its spec on close. The spec keeps
        // width 700 and no file is written.
        summary.w.setWindowTitle(QStringLiteral("  Home - Summary")); // retitled after opening
        summary.w.setGeometry(1, 1, 300, 300);
        summary.w.close();
        QCOMPARE(smartWindowsGlobals::windowSpecs().size(), 1);
        QCOMPARE(smartWindowsGlobals::windowSpecs()[0].theWidth, 700);
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("<missing>"));
    }

    void preferencesOkStoresTheTextAndEveryCloseWritesTheFile()
    {
        // With no file, preferences load empty, so the field starts blank.
        QFile::remove(prefsDictionary::filePath());
        prefsDictionary::getPreferences();
        PrefsWindow* w = PrefsWindow::instance();
        QCOMPARE(PrefsWindow::instance(), w);
        w->show();
        QCOMPARE(w->EditField1->text(), QString());
        QTest::keyClicks(w->EditField1, QStringLiteral("4111 1111"));
        // PushButton1 acts as OK: it stores the typed text, writes the file and destroys the
        // window.
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QVERIFY(!PrefsWindow::exists());
        QCOMPARE(prefsDictionary::accountNumber(), QStringLiteral("4111 1111"));
        QCOMPARE(fileBytes(prefsDictionary::filePath()), QByteArray("\x09" "4111 1111"));

        // Cancel keeps the value (and rewrites it); a fresh window shows it.
        w = PrefsWindow::instance();
        w->show();
        QCOMPARE(w->EditField1->text(), QStringLiteral("4111 1111"));
        w->EditField1->setText(QStringLiteral("9999"));
        // The file is removed first so the check below proves that Cancel itself rewrites it. The
        // stored value ignores the edit to 9999.
        QFile::remove(prefsDictionary::filePath());
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(prefsDictionary::accountNumber(), QStringLiteral("4111 1111"));
        QCOMPARE(fileBytes(prefsDictionary::filePath()), QByteArray("\x09" "4111 1111"));

        // The close box too.
        w = PrefsWindow::instance();
        w->show();
        // Same check for the close box: the file comes back and the window is gone.
        QFile::remove(prefsDictionary::filePath());
        w->close();
        QCOMPARE(fileBytes(prefsDictionary::filePath()), QByteArray("\x09" "4111 1111"));
        QVERIFY(!PrefsWindow::exists());
    }

    void aboutIsOneWindowAndComesBackAfterClosing()
    {
        // instance() alone leaves the window shown; no show() call is needed.
        aboutWindow* first = aboutWindow::instance();
        QCOMPARE(aboutWindow::instance(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("About Coinwheel"));
        QCOMPARE(first->size(), QSize(291, 200));
        QCOMPARE(first->StaticText2->text(), QStringLiteral("Coinwheel"));
        QCOMPARE(first->StaticText3->text(), QStringLiteral("v2.1.8"));
        QVERIFY(!first->Canvas1->pixmap().isNull());
        QCOMPARE(first->StaticText1->textFormat(), Qt::PlainText);
        // Closing destroys the window, and the next instance() builds a new one that is shown
        // again.
        first->close();
        QVERIFY(!aboutWindow::exists());
        aboutWindow* second = aboutWindow::instance();
        QVERIFY(second->isVisible());
        QCOMPARE(second->StaticText3->text(), QStringLiteral("v2.1.8"));
        second->close();
    }

    void aboutIconIsShownWhole()
    {
        aboutWindow* w = aboutWindow::instance();
        const QPixmap icon = w->Canvas1->pixmap();
        // The picture is drawn at its own size from the canvas's corner: the canvas holds all of it.
        QVERIFY(w->Canvas1->width() >= icon.width() && w->Canvas1->height() >= icon.height());
        // The canvas must also lie wholly inside the window's own rectangle.
        QVERIFY(w->rect().contains(w->Canvas1->geometry()));
        w->close();
    }

    // Every text of the splash fits its box under the faces desktops use,
    // at their default size and at 12 points: the tagline's tails too.
    void splashTextsFitTheirBoxes_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<int>("points");
        for (const QString& family : TestEnv::desktopFamilies()) {
            // Each family gives two rows, tagged "family" and "family 12".
            QTest::addRow("%s", qPrintable(family)) << family << 0;
            QTest::addRow("%s 12", qPrintable(family)) << family << 12;
        }
    }

    void splashTextsFitTheirBoxes()
    {
        QFETCH(QString, family);
        QFETCH(int, points);
        const TestEnv::DesktopFont font(family, points);
        SplashWindow* splash = SplashWindow::instance();
        // The guard deletes the splash on every exit, including an early return from a failed
        // QVERIFY2, so no splash outlives its data row.
        const auto restore = qScopeGuard([&] { delete splash; });
        splash->Timer1->stop();
        for (const QLabel* label : {splash->StaticText1, splash->StaticText2, splash->StaticText3}) {
            const QFontMetrics fm = label->fontMetrics();
            const QRect room = label->contentsRect();
            // The failure text gives the label's text, its geometry and its one-line width and
            // height, so a failing row shows by how much it missed.
            const QString where = QStringLiteral("\"%1\" in %2, its line %3 x %4")
                                      .arg(label->text(), TestEnv::rectText(label->geometry()))
                                      .arg(fm.horizontalAdvance(label->text()))
                                      .arg(fm.height());
            // The text counts as fitting when one line's height and advance both fit the contents
            // rectangle, which excludes the label's margins.
            QVERIFY2(fm.height() <= room.height() && fm.horizontalAdvance(label->text()) <= room.width(),
                     qPrintable(where));
            QVERIFY2(splash->rect().contains(label->geometry()), qPrintable(where));
        }
        QCOMPARE(splash->StaticText3->text(), QStringLiteral("Making sense of finances"));
    }
};

CW_TEST_MAIN(TestChromeWindows)
#include "tst_chromewindows.moc"
