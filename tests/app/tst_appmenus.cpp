/*
 * Checks that the menu bar's application items reach their windows while a plain widget stands in
 * front. Choosing the about item twice must leave exactly one visible about window. Preferences
 * must open application-modal. The two help items must hand their URLs to the test seam, not to a
 * browser. main isolates the environment, forces the offscreen platform, builds App and installs
 * the seam before the tests run, so URL requests land in the seam's list.
 */
#include "app/aboutwindow.h"
#include "app/app.h"
#include "app/menubar1.h"
#include "app/prefswindow.h"
#include "testsupport.h"

// The application's own menu items reach their windows through the menu
// bar, whatever window is in front, and none of them blocks.
class TestAppMenus : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { App::instance()->appOpening = true; } // no main window here

    void applicationItemsOpenTheirWindowsWithoutBlocking()
    {
        MenuBar1& bar = MenuBar1::instance();
        QWidget front;
        QVERIFY(bar.choose(QStringLiteral("FileAboutCoinwheel"), &front));
        QVERIFY(aboutWindow::exists() && aboutWindow::instance()->isVisible());
        // The second choice must reuse the about window already shown; the loop below counts the
        // visible ones.
        QVERIFY(bar.choose(QStringLiteral("FileAboutCoinwheel"), &front));
        int abouts = 0;
        for (QWidget* w : QApplication::topLevelWidgets())
            abouts += qobject_cast<aboutWindow*>(w) && w->isVisible();
        QCOMPARE(abouts, 1);

        QVERIFY(bar.choose(QStringLiteral("filePreferences"), &front));
        QVERIFY(PrefsWindow::exists());
        PrefsWindow* prefs = PrefsWindow::instance();
        QVERIFY(prefs->isVisible());
        QCOMPARE(prefs->windowModality(), Qt::ApplicationModal);
        prefs->close();

        auto& seam = TestSeam::seam();
        // Cleared so the count below sees only the two help items' URLs.
        seam.urls.clear();
        QVERIFY(bar.choose(QStringLiteral("HelpUsersGuide"), &front));
        QVERIFY(bar.choose(QStringLiteral("HelpSupport"), &front));
        QCOMPARE(seam.urls.size(), 2);
        QCOMPARE(seam.urls[0].path(), QStringLiteral("/docs/CoinwheelGuide.pdf"));
        QCOMPARE(seam.urls[1].path(), QStringLiteral("/support.html"));
        aboutWindow::instance()->close();
    }
};

int main(int argc, char** argv)
{
    TestEnv::isolate();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestAppMenus tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_appmenus.moc"
