/*
 * Tests the start-up version check against a loopback HTTP server. runCheck points the program's
 * web base at the server, starts VersionCheck::doVersionCheck and waits for the socket's finished
 * signal. The tests then look at whether a newVersionWindow offer exists, which messages and URLs
 * TestSeam recorded, and whether any temporary version file is left behind. The data rows cover
 * newer, equal, older and malformed version bodies, HTTP errors, oversized replies and unanswered
 * requests. The last two tests drive SplashWindow's 3000 ms hand-over to SummaryWindow; one of
 * them also swaps in the production dialogs to watch a real QMessageBox from a polling timer.
 */
#include "app/app.h"
#include "app/splashwindow.h"
#include "app/versioncheck.h"
#include "mainwindow/summarywindow.h"
#include "store/listboxmanager.h"
#include "testsupport.h"

#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>

namespace {
// A loopback HTTP server that answers every request with one response,
// or not at all.
class LoopbackServer : public QObject {
public:
    // Listening needs only the loopback address; base() reads back whatever port the system chose.
    QTcpServer server;
    // The same bytes are sent in answer to every complete request, until serve is called again.
    QByteArray response;
    // When false, each request is counted and read but never answered, so the client waits until
    // its timeout.
    bool answer = true;
    int requests = 0;
    // The second space-separated word of the request line; for example, "GET
    // /VersionInfo/Coinwheel.txt HTTP/1.1" gives "/VersionInfo/Coinwheel.txt".
    QByteArray lastPath;

    LoopbackServer()
    {
        server.listen(QHostAddress::LocalHost);
        connect(&server, &QTcpServer::newConnection, this, [this] {
            // A single newConnection signal may stand for several pending sockets, so the loop
            // drains them all.
            while (QTcpSocket* s = server.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [this, s] {
                    // peek leaves a partial request in the buffer; the handler returns until the
                    // blank line that ends the headers arrives in a later readyRead.
                    const QByteArray request = s->peek(s->bytesAvailable());
                    if (!request.contains("\r\n\r\n"))
                        return;
                    ++requests;
                    lastPath = request.split(' ').value(1);
                    s->readAll();
                    if (!answer)
                        return;
                    s->write(response);
                    // Closing after the write matches the response's Connection: close header.
                    s->disconnectFromHost();
                });
            }
        });
    }
    QUrl base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(server.serverPort())); }
    void serve(int status, const QByteArray& body)
    {
        // Content-Length comes from the body's size; for example, "Coinwheel\n2.2\n" gives 14.
        response = "HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/plain\r\nContent-Length: "
            + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    }
};

QStringList leftoverFiles()
{
    // Finds files in the temp folder whose names start with "Temporary Version File"; every check
    // must leave none there.
    return QDir(QDir::tempPath()).entryList({QStringLiteral("Temporary Version File*")}, QDir::Files);
}

// An address on which nothing listens.
QUrl closedPort()
{
    QTcpServer closed;
    closed.listen(QHostAddress::LocalHost);
    // The server closes when it goes out of scope, so the returned address points at a port on
    // which nothing listens anymore.
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
}

// The one message every failed check must produce, compared whole.
const QString kFailure = QStringLiteral("Could not connect to server for version check.");

void runCheck(const QUrl& base)
{
    App::setWebBase(base);
    VersionCheckSocket* s = VersionCheck::doVersionCheck(VersionCheck::versionFileAddress());
    // The spy is made after the check has started, so it catches finished only if the signal is
    // sent later from the event loop.
    QSignalSpy done(s, &VersionCheckSocket::finished);
    QVERIFY(TestEnv::waitFor([&] { return !done.isEmpty(); }));
}
} // namespace

class TestVersionCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // As at start-up: activating the program does not bring up the main
    // window until the splash window hands over.
    void initTestCase() { App::instance()->appOpening = true; }

    // Closing any open offer and clearing the seam keeps one test's offer, messages and URLs out
    // of the next test's checks.
    void cleanup()
    {
        if (newVersionWindow::exists())
            newVersionWindow::instance()->close();
        TestSeam::seam().messages.clear();
        TestSeam::seam().urls.clear();
    }

    void offerOnlyForANewerPublishedVersion_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("offer");
        // The installed version is 2.1.8 (see the "equal" row). Parts are compared as numbers, so
        // 2.1.10 is newer because 10 > 8, and 2.10 is newer because 10 > 1.
        QTest::newRow("2.1.10") << QByteArray("Coinwheel\n2.1.10\n") << true;
        QTest::newRow("2.10") << QByteArray("Coinwheel\n2.10\n") << true;
        QTest::newRow("10.0") << QByteArray("Coinwheel\n10.0\n") << true;
        // A trailing blank and CR LF line ends still give 2.2, which is newer.
        QTest::newRow("2.2 with a blank, CR LF") << QByteArray("Coinwheel\r\n2.2 \r\n") << true;
        QTest::newRow("equal") << QByteArray("Coinwheel\n2.1.8\n") << false;
        QTest::newRow("older") << QByteArray("Coinwheel\n2.1\n") << false;
        // A body without a second line, or a page with no version line, gives no offer and no
        // message.
        QTest::newRow("one line") << QByteArray("Coinwheel") << false;
        QTest::newRow("a web page") << QByteArray("<html><body>9.9</body></html>") << false;
    }
    void offerOnlyForANewerPublishedVersion()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, offer);
        LoopbackServer server;
        server.serve(200, body);
        runCheck(server.base());
        QCOMPARE(server.lastPath, QByteArray("/VersionInfo/Coinwheel.txt"));
        QCOMPARE(newVersionWindow::exists(), offer);
        // A successful check shows no message, whether or not it offers the update.
        QVERIFY(TestSeam::seam().messages.isEmpty());
        QVERIFY(leftoverFiles().isEmpty());
        if (offer) {
            newVersionWindow* w = newVersionWindow::instance();
            QVERIFY(w->isVisible());
            QCOMPARE(w->windowModality(), Qt::ApplicationModal);
            QCOMPARE(w->StaticText1->text(),
                     QStringLiteral("There is a newer version of Coinwheel available. Would you like to download it now?"));
        }
    }

    void offerShowsTheServedNameAsPlainText()
    {
        LoopbackServer server;
        // The name is taken from the body's first line and shown as plain text, so its tags appear
        // literally.
        server.serve(200, "<b>Coin</b>\n3\n");
        runCheck(server.base());
        QVERIFY(newVersionWindow::exists());
        QLabel* text = newVersionWindow::instance()->StaticText1;
        QCOMPARE(text->textFormat(), Qt::PlainText);
        QVERIFY(text->text().contains(QStringLiteral("<b>Coin</b>")));
        QCOMPARE(VersionCheck::theAppName(), QStringLiteral("<b>Coin</b>"));
        QCOMPARE(VersionCheck::theVersionString(), QStringLiteral("3"));
        newVersionWindow::instance()->close();

        server.serve(200, "\n3\n"); // no name at all
        runCheck(server.base());
        // An empty name leaves two spaces side by side in the sentence.
        QCOMPARE(newVersionWindow::instance()->StaticText1->text(),
                 QStringLiteral("There is a newer version of  available. Would you like to download it now?"));
    }

    void failuresShowTheMessageAndNoOffer_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answer");
        QTest::newRow("not found") << 404 << QByteArray("Coinwheel\n9.9\n") << true;
        QTest::newRow("server error") << 500 << QByteArray("Coinwheel\n9.9\n") << true;
        // The header lines are followed by 64 KiB of padding, and this oversized reply is treated
        // as a failure.
        QTest::newRow("too big") << 200 << (QByteArray("Coinwheel\n9.9\n") + QByteArray(64 * 1024, 'x')) << true;
        QTest::newRow("no answer in time") << 200 << QByteArray() << false;
    }
    void failuresShowTheMessageAndNoOffer()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, answer);
        LoopbackServer server;
        server.serve(status, body);
        server.answer = answer;
        // The short timeout lets the unanswered row fail in half a second. It is restored
        // afterwards, because a failing QVERIFY in runCheck returns only from runCheck.
        VersionCheck::setTimeoutMs(500);
        runCheck(server.base());
        VersionCheck::setTimeoutMs(15000);
        QCOMPARE(TestSeam::seam().messages, QStringList{kFailure});
        QVERIFY(!newVersionWindow::exists());
        QVERIFY(leftoverFiles().isEmpty());
    }

    void nothingListeningShowsTheMessage()
    {
        // A refused connection produces the same message as an HTTP error or a timeout.
        runCheck(closedPort());
        QCOMPARE(TestSeam::seam().messages, QStringList{kFailure});
        QVERIFY(!newVersionWindow::exists());
    }

    // The offer's text fits its label with this system's fonts, and a long
    // name pushes the buttons and the window's bottom down rather than
    // being cut.
    void offerTextIsShownWhole_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("the program's name") << QByteArray("Coinwheel");
        QTest::newRow("a long name") << QByteArray("Coinwheel Professional Edition for Small Businesses and Households");
    }
    void offerTextIsShownWhole()
    {
        QFETCH(QByteArray, name);
        LoopbackServer server;
        server.serve(200, name + "\n9\n");
        runCheck(server.base());
        QVERIFY(newVersionWindow::exists());
        newVersionWindow* w = newVersionWindow::instance();
        QLabel* text = w->StaticText1;
        QCOMPARE(text->geometry().topLeft(), QPoint(164, 38));
        QCOMPARE(text->width(), 286);
        // A label at least as tall as its heightForWidth shows the whole text without cutting it.
        QVERIFY2(text->height() >= text->heightForWidth(text->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(text->height()).arg(text->heightForWidth(text->width()))));
        for (QPushButton* b : {w->PushButton1, w->PushButton2}) {
            // Each button must sit below the label's bottom edge, so a long name pushes the
            // buttons down.
            QVERIFY(b->y() > text->geometry().bottom());
            QVERIFY(w->rect().contains(b->geometry()));
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        }
        QCOMPARE(w->width(), 476);
        QVERIFY(w->height() >= 161);
    }

    void downloadNowAsksTheBrowserForTheArchiveAndLaterDoesNot()
    {
        LoopbackServer server;
        server.serve(200, "Coinwheel\n2.2\n");
        runCheck(server.base());
        // PushButton2 closes the offer without opening any URL.
        QTest::mouseClick(newVersionWindow::instance()->PushButton2, Qt::LeftButton);
        QVERIFY(!newVersionWindow::exists());
        QVERIFY(TestSeam::seam().urls.isEmpty());

        runCheck(server.base());
        QTest::mouseClick(newVersionWindow::instance()->PushButton1, Qt::LeftButton);
        QVERIFY(!newVersionWindow::exists());
        // PushButton1 asks the browser for the archive under the same web base as the version
        // file.
        QCOMPARE(TestSeam::seam().urls, QList<QUrl>{QUrl(server.base().toString() + QStringLiteral("/coinwheel.zip"))});
    }

    void splashStartsOneCheckAndHandsOverAfter3000ms()
    {
        LoopbackServer server;
        server.serve(200, "Coinwheel\n2.1.8\n");
        // With no answer, the check is still running when the splash's timer fires; the test after
        // this one waits for that check to end.
        server.answer = false; // the check is still running when the splash goes
        App::setWebBase(server.base());
        ListboxManager::ProgramDataFolder = App::makeDataFolders();
        SplashWindow* splash = SplashWindow::instance();
        // Calling instance again returns the same splash, not a second one.
        QCOMPARE(SplashWindow::instance(), splash);
        QCOMPARE(splash->Timer1->interval(), 3000);
        QVERIFY(splash->Timer1->isSingleShot() && splash->Timer1->isActive());
        splash->show();
        QVERIFY(splash->VersionCheckSocket1());
        QVERIFY(TestEnv::waitFor([&] { return server.requests == 1; }));
        // The user cannot close it.
        splash->close();
        QTest::keyClick(splash, Qt::Key_Escape);
        // Neither close nor Escape takes the splash away; only its timer does.
        QVERIFY(SplashWindow::exists() && splash->isVisible());
        QVERIFY(!SummaryWindow::exists());

        // Its timer hands over: the splash goes, the main window comes.
        QVERIFY(TestEnv::waitFor([] { return !SplashWindow::exists(); }));
        QVERIFY(SummaryWindow::exists() && SummaryWindow::instance()->isVisible());
        QVERIFY(!App::instance()->appOpening);
        // Only one check is made, even though the splash is shown and then hands over.
        QCOMPARE(server.requests, 1);
    }

    // Offline, the failure arrives while the splash is up. The production
    // message box waits for the main window: it is not shown over the
    // splash, and once the splash hands over it opens over the main window,
    // its parent from the start, and stays until the user answers it.
    void theFailureMessageWaitsForTheMainWindow()
    {
        // A check left running by an earlier test could otherwise report its failure during this
        // one.
        QVERIFY(TestEnv::waitFor([] { return !VersionCheck::socket(); })); // the check of the run before has ended
        // Installing nullptr switches to the production message boxes, so the real QMessageBox is
        // created and shown.
        Dialogs::install(nullptr);
        LoopbackServer server;
        server.answer = false; // fails when its time is up, the splash in front by then
        App::setWebBase(server.base());
        VersionCheck::setTimeoutMs(500);
        ListboxManager::ProgramDataFolder = App::makeDataFolders();

        // The box waits in its own loop: a timer looks at it from inside.
        enum { Waiting, HandedOver, Answered } stage = Waiting;
        int ticksAfterHandOver = 0;
        bool checkEnded = false, shownOverSplash = false, overMain = false, modal = false;
        QList<QWidget*> parents; // every parent the box was seen with
        QTimer probe;
        connect(&probe, &QTimer::timeout, this, [&] {
            QMessageBox* box = visibleMessageBox(kFailure);
            if (box && !parents.contains(box->parentWidget()))
                parents.append(box->parentWidget());
            if (stage == Waiting) {
                shownOverSplash = shownOverSplash || (box && SplashWindow::exists());
                // Once the check's socket has gone while the splash is still up, the splash's
                // timer is restarted at 50 ms, so the hand-over comes without waiting out the 3000
                // ms.
                if (!checkEnded && SplashWindow::exists() && !VersionCheck::socket()) {
                    checkEnded = true;
                    SplashWindow::instance()->Timer1->start(50); // its time is up
                }
                if (!SplashWindow::exists())
                    stage = HandedOver;
                return;
            }
            // 25 ticks of 20 ms is the half second after the hand-over.
            if (stage == HandedOver && ++ticksAfterHandOver >= 25 && box) { // half a second later
                overMain = box->parentWidget() == SummaryWindow::instance();
                modal = box->isModal();
                box->button(QMessageBox::Ok)->click();
                stage = Answered;
            }
        });
        probe.start(20);
        SplashWindow* splash = SplashWindow::instance();
        splash->show();
        splash->activateWindow();
        QVERIFY(TestEnv::waitFor([&] { return stage == Answered; }));
        Dialogs::install(&TestSeam::seam());
        VersionCheck::setTimeoutMs(15000);
        QVERIFY(checkEnded);
        QVERIFY(!shownOverSplash);
        QVERIFY(overMain);
        // The box was never seen with any parent other than the main window.
        QCOMPARE(parents, QList<QWidget*>{SummaryWindow::instance()});
        QVERIFY(modal);
        QVERIFY(SummaryWindow::instance()->isVisible());
        // After Ok is clicked, the box disappears on a later turn of the event loop, so the check
        // is retried until it does.
        QTRY_VERIFY(!visibleMessageBox(kFailure));
    }
};

int main(int argc, char** argv)
{
    // The environment is isolated and the App is created before any test, and the seam is
    // installed so that messages and opened URLs are recorded rather than shown.
    TestEnv::isolate();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    Dialogs::install(&TestSeam::seam());
    TestVersionCheck tc;
    return QTest::qExec(&tc, argc, argv);
}
#include "tst_versioncheck.moc"
