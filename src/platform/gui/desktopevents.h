#pragma once
// The Linux stand-ins for the two desktop (Apple) events the program
// answers: SIGTERM and SIGINT arrive as "quit" (through a self-pipe read
// on the event loop, never inside the signal handler), and a second launch
// of the program hands "rapp" to the one already running over a local
// socket and then exits.
#include <QLockFile>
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
    // sent "rapp" and false is returned: the caller then exits.
    bool claimSingleInstance(const QString& key);

    // The key the program uses: a socket in the user's runtime folder.
    static QString defaultKey();

    // Sends an event ID to the instance listening under `key`.
    static bool send(const QString& key, const QByteArray& eventID);

Q_SIGNALS:
    void appleEvent(const QString& eventClass, const QString& eventID);

private:
    void readSignal();
    void readClient(QLocalSocket* client);

    QSocketNotifier* m_notifier = nullptr;
    QLocalServer* m_server = nullptr;
    std::unique_ptr<QLockFile> m_lock;
};
