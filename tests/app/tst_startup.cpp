// Start-up: the data folders, bringing older ledger file names into line,
// the user's guide copy and the two desktop events.
#include "app/app.h"
#include "ledger/ledgerfiles.h"
#include "mainwindow/summarywindow.h"
#include "platform/folders.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

namespace {
void touch(const QString& path, const QByteArray& bytes = "x")
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
}
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void firstStartCreatesTheFolders()
    {
        const QString lib = Folders::library();
        QVERIFY(!QFileInfo::exists(lib + "/Application Support"));
        const QString data = App::makeDataFolders();
        QCOMPARE(data, lib + "/Application Support/Coinwheel/Books");
        QVERIFY(QFileInfo(data).isDir());
    }

    void olderLedgerFilesGetTheTwoSpacePrefix()
    {
        const QString data = App::makeDataFolders();
        QDir d(data);
        touch(d.filePath("HomeAccountData"));
        touch(d.filePath("HomeTransData"));
        touch(d.filePath("HomeNotes"));
        touch(d.filePath("  KeptAccountData"));
        touch(d.filePath(" OneTransData"));
        touch(d.filePath("lowaccountdata"));
        d.mkdir("FolderTransData");
        touch(d.filePath("BothTransData"), "old");
        touch(d.filePath("  BothTransData"), "new");
        touch(d.filePath("WindowData"));
        // A name that is not UTF-8 (an older Latin-1 "Café") is renamed by its bytes.
        const QByteArray latin1 = QFile::encodeName(data) + "/Caf\xe9TransData";
        QVERIFY(::close(::open(latin1.constData(), O_WRONLY | O_CREAT, 0644)) == 0);

        LedgerFiles::addTwoSpacePrefix(data);

        QVERIFY(::access(QByteArray(QFile::encodeName(data) + "/  Caf\xe9TransData").constData(), F_OK) == 0);
        ::unlink(QByteArray(QFile::encodeName(data) + "/  Caf\xe9TransData").constData());

        const QStringList expected{"  HomeAccountData", "  HomeTransData", "HomeNotes", "  KeptAccountData",
                                   "   OneTransData", "  lowaccountdata", "  FolderTransData", "BothTransData",
                                   "  BothTransData", "WindowData"};
        for (const QString& name : expected)
            QVERIFY2(QFileInfo::exists(d.filePath(name)), qPrintable(name));
        QVERIFY(!QFileInfo::exists(d.filePath("HomeAccountData")));
        QFile both(d.filePath("  BothTransData"));
        QVERIFY(both.open(QIODevice::ReadOnly));
        QCOMPARE(both.readAll(), QByteArray("new"));
    }

    void desktopEvents()
    {
        auto& seam = TestSeam::seam();
        App* app = App::instance();
        const int fronts = seam.fronts;
        QCOMPARE(app->Event_HandleAppleEvent("aevt", "RAPP"), false);
        QCOMPARE(app->Event_HandleAppleEvent("aevt", "rapp"), false);
        QCOMPARE(seam.fronts, fronts + 2);
        QCOMPARE(app->Event_HandleAppleEvent("aevt", "odoc"), true);
        QCOMPARE(seam.fronts, fronts + 2);

        seam.bringToFrontResult = -600;
        const int beeps = seam.beeps;
        app->bringtofront();
        seam.bringToFrontResult = 0;
        QCOMPARE(seam.beeps, beeps + 1);
        QCOMPARE(seam.messages.last(), QStringLiteral("failed; error -600"));
    }

    void helpCommandsOpenTheMakersPages()
    {
        auto& seam = TestSeam::seam();
        App::instance()->_HelpUsersGuide_Action();
        App::instance()->_HelpSupport_Action();
        QCOMPARE(seam.urls.size(), 2);
        QVERIFY(seam.urls[0].toString().endsWith("/docs/CoinwheelGuide.pdf"));
        QVERIFY(seam.urls[1].toString().endsWith("/support.html"));
        QCOMPARE(seam.urls[0].scheme(), QStringLiteral("https"));
    }

    void activationWaitsForStartUp()
    {
        App* app = App::instance();
        app->appOpening = true;
        app->Event_Activate();
        QVERIFY(!SummaryWindow::exists());
        app->appOpening = false;
        ListboxManager::ProgramDataFolder = App::makeDataFolders();
        app->Event_Activate();
        QVERIFY(SummaryWindow::exists());
        QVERIFY(SummaryWindow::instance()->isVisible());
    }
};

int main(int argc, char** argv)
{
    TestEnv::isolate();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestStartup tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_startup.moc"
