/*
 * Checks what DesktopEvents emits on appleEvent. SIGTERM and SIGINT each become "quit". A claimed
 * local socket path keeps a single instance, so a second claim fails and passes "rapp" to the
 * first. Stale files at the path, a missing folder and malformed messages must not stop it.
 */
#include "platform/gui/desktopevents.h"
#include "testsupport.h"

#include <QDir>
#include <QSignalSpy>

#include <csignal>

class TestDesktopEvents : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void terminationSignalsArriveAsQuitOnTheEventLoop()
    {
        DesktopEvents events;
        // Must succeed before raising, or the default disposition of SIGTERM would end the test
        // process.
        QVERIFY(events.watchSignals());
        QSignalSpy spy(&events, &DesktopEvents::appleEvent);
        for (int sig : {SIGTERM, SIGINT}) {
            const int before = spy.count();
            ::raise(sig); // the process lives on: the handler only writes to the pipe
            // The event is emitted from the event loop, which QTRY_COMPARE spins while it polls
            // the count.
            QTRY_COMPARE(spy.count(), before + 1);
            QCOMPARE(spy.last()[1].toString(), QStringLiteral("quit"));
        }
    }

    void secondLaunchHandsRappToTheRunningOne()
    {
        const QString key = QDir::tempPath() + QStringLiteral("/cw-test.socket");
        DesktopEvents running;
        QVERIFY(running.claimSingleInstance(key));
        QSignalSpy spy(&running, &DesktopEvents::appleEvent);
        DesktopEvents second;
        // The refused claim is what delivers the event to the first instance.
        QVERIFY(!second.claimSingleInstance(key)); // it must exit
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy[0][0].toString(), QStringLiteral("aevt"));
        QCOMPARE(spy[0][1].toString(), QStringLiteral("rapp"));
    }

    void staleSocketOfACrashedRunIsTakenOver()
    {
        const QString key = QDir::tempPath() + QStringLiteral("/cw-stale.socket");
        {
            QLocalServer leftover; // a socket file with nobody behind it
            QVERIFY(leftover.listen(key));
        }
        QFile(key).open(QIODevice::WriteOnly); // even a plain file in its place
        DesktopEvents events;
        // The claim must succeed over both the closed server's path and the regular file now
        // there.
        QVERIFY(events.claimSingleInstance(key));
        QSignalSpy spy(&events, &DesktopEvents::appleEvent);
        QVERIFY(DesktopEvents::send(key, "rapp"));
        QTRY_COMPARE(spy.count(), 1);
    }

    void aFolderWithoutRoomForTheLockStillLetsTheProgramRun()
    {
        DesktopEvents events;
        // Being unable to create the socket in a folder that does not exist still counts as a
        // successful claim.
        QVERIFY(events.claimSingleInstance(QDir::tempPath() + QStringLiteral("/no/such/folder/cw.socket")));
    }

    void overlongOrEmptyMessagesAreDropped()
    {
        const QString key = QDir::tempPath() + QStringLiteral("/cw-junk.socket");
        DesktopEvents events;
        QVERIFY(events.claimSingleInstance(key));
        QSignalSpy spy(&events, &DesktopEvents::appleEvent);
        // Sending succeeds for both bad messages, yet only the quit ends up as an event, so they
        // are dropped on the receiving side.
        QVERIFY(DesktopEvents::send(key, QByteArray(5000, 'x')));
        QVERIFY(DesktopEvents::send(key, ""));
        QVERIFY(DesktopEvents::send(key, "quit"));
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(spy[0][1].toString(), QStringLiteral("quit"));
    }
};

CW_TEST_MAIN(TestDesktopEvents)
#include "tst_desktopevents.moc"
