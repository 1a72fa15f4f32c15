#include "app/aboutwindow.h"
#include "app/prefswindow.h"
#include "app/smartwindow.h"
#include "store/preferences.h"
#include "store/windowspecs.h"
#include "testsupport.h"

#include <QFile>
#include <QMainWindow>
#include <QSignalSpy>

namespace {
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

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
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("<missing>")); // opening writes nothing
        win.w.setGeometry(70, 80, 800, 600);
        win.w.close();
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("Coinwheel;70;80;800;600\n"));
    }

    void recordedBoundsComeBackUnderTheTitleInAnyCase()
    {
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
        summary.w.setWindowTitle(QStringLiteral("  Home - Summary")); // retitled after opening
        summary.w.setGeometry(1, 1, 300, 300);
        summary.w.close();
        QCOMPARE(smartWindowsGlobals::windowSpecs().size(), 1);
        QCOMPARE(smartWindowsGlobals::windowSpecs()[0].theWidth, 700);
        QCOMPARE(fileBytes(smartWindowsGlobals::filePath()), QByteArray("<missing>"));
    }

    void preferencesOkStoresTheTextAndEveryCloseWritesTheFile()
    {
        QFile::remove(prefsDictionary::filePath());
        prefsDictionary::getPreferences();
        PrefsWindow* w = PrefsWindow::instance();
        QCOMPARE(PrefsWindow::instance(), w);
        w->show();
        QCOMPARE(w->EditField1->text(), QString());
        QTest::keyClicks(w->EditField1, QStringLiteral("4111 1111"));
        QTest::mouseClick(w->PushButton1, Qt::LeftButton);
        QVERIFY(!PrefsWindow::exists());
        QCOMPARE(prefsDictionary::accountNumber(), QStringLiteral("4111 1111"));
        QCOMPARE(fileBytes(prefsDictionary::filePath()), QByteArray("\x09" "4111 1111"));

        // Cancel keeps the value (and rewrites it); a fresh window shows it.
        w = PrefsWindow::instance();
        w->show();
        QCOMPARE(w->EditField1->text(), QStringLiteral("4111 1111"));
        w->EditField1->setText(QStringLiteral("9999"));
        QFile::remove(prefsDictionary::filePath());
        QTest::mouseClick(w->PushButton2, Qt::LeftButton);
        QCOMPARE(prefsDictionary::accountNumber(), QStringLiteral("4111 1111"));
        QCOMPARE(fileBytes(prefsDictionary::filePath()), QByteArray("\x09" "4111 1111"));

        // The close box too.
        w = PrefsWindow::instance();
        w->show();
        QFile::remove(prefsDictionary::filePath());
        w->close();
        QCOMPARE(fileBytes(prefsDictionary::filePath()), QByteArray("\x09" "4111 1111"));
        QVERIFY(!PrefsWindow::exists());
    }

    void aboutIsOneWindowAndComesBackAfterClosing()
    {
        aboutWindow* first = aboutWindow::instance();
        QCOMPARE(aboutWindow::instance(), first);
        QVERIFY(first->isVisible());
        QCOMPARE(first->windowTitle(), QStringLiteral("About Coinwheel"));
        QCOMPARE(first->size(), QSize(291, 200));
        QCOMPARE(first->StaticText2->text(), QStringLiteral("Coinwheel"));
        QCOMPARE(first->StaticText3->text(), QStringLiteral("v2.1.8"));
        QVERIFY(!first->Canvas1->pixmap().isNull());
        QCOMPARE(first->StaticText1->textFormat(), Qt::PlainText);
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
        QVERIFY(w->rect().contains(w->Canvas1->geometry()));
        w->close();
    }
};

CW_TEST_MAIN(TestChromeWindows)
#include "tst_chromewindows.moc"
