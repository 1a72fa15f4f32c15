#pragma once
// The Linux stand-ins for the two desktop (Apple) events the program
// answers: SIGTERM and SIGINT arrive as "quit" (through a self-pipe read
// on the event loop, never inside the signal handler), and a second launch
// of the program hands "rapp" to the one already running over a local
// socket and then exits.
#include "platform/processlock.h"

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <memory>

class QLocalSocket;
class QSocketNotifier;

class DesktopEvents : public QObject {
    Q_OBJECT
public:
    explicit DesktopEvents(QObject* parent = nullptr);
    ~DesktopEvents() override;

    // Feeds SIGTERM and SIGINT into appleEvent("aevt", "quit"). One
    // watcher per process; returns false when it cannot be set up.
    bool watchSignals();

    // Makes this process the one running instance under `key` (a path of
    // a socket the user alone may use). When another instance runs, it is
    // sent "rapp" and false is returned: the caller then exits. When no
    // running copy answers, or no lock can be had, the program runs
    // without the hand-over (true).
    bool claimSingleInstance(const QString& key);

    // The key the program uses: a socket in the user's runtime folder.
    static QString defaultKey();

    // Locks `folder` (made when missing) for this process, with a lock
    // file in it, found by its real path (links resolved), held until the
    // process ends. The runtime folder's key only finds copies of the same
    // login; this finds any copy on the same data, however started. A lock
    // left by a process that died is taken over (ProcessLock).
    // HeldByAnother only when a running copy holds it.
    enum class FolderLock { Locked, HeldByAnother, Unavailable };
    FolderLock lockFolder(const QString& folder);
    // Why the folder could not be locked (Unavailable).
    QString folderLockError() const { return m_folderLockError; }

    // Sends an event ID to the instance listening under `key`.
    static bool send(const QString& key, const QByteArray& eventID);

Q_SIGNALS:
    void appleEvent(const QString& eventClass, const QString& eventID);

private:
    void readSignal();
    void readClient(QLocalSocket* client);

    QSocketNotifier* m_notifier = nullptr;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<ProcessLock> m_lock;
    std::unique_ptr<ProcessLock> m_folderLock;
    QString m_folderLockError;
};
