#include "platform/gui/desktopevents.h"

#include "platform/bytetext.h"
#include "platform/folders.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QPointer>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QThread>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
int g_pipe[2] = {-1, -1};

extern "C" void onSignal(int sig)
{
    // Only async-signal-safe work here: one byte down the pipe.
    const int saved = errno;
    const char byte = char(sig);
    [[maybe_unused]] ssize_t n = ::write(g_pipe[1], &byte, 1);
    errno = saved;
}

constexpr qsizetype kMaxLine = 64; // an event ID is four letters
} // namespace

DesktopEvents::DesktopEvents(QObject* parent)
    : QObject(parent)
{
}

DesktopEvents::~DesktopEvents()
{
    if (m_notifier) {
        struct sigaction sa {};
        sa.sa_handler = SIG_DFL;
        ::sigaction(SIGTERM, &sa, nullptr);
        ::sigaction(SIGINT, &sa, nullptr);
        ::close(g_pipe[0]);
        ::close(g_pipe[1]);
        g_pipe[0] = g_pipe[1] = -1;
    }
    if (m_server)
        m_server->close();
    m_folderLock.reset();
}

bool DesktopEvents::watchSignals()
{
    if (m_notifier)
        return true;
    if (g_pipe[0] >= 0)
        return false; // another watcher holds the pipe
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_pipe) != 0)
        return false;
    ::fcntl(g_pipe[1], F_SETFL, ::fcntl(g_pipe[1], F_GETFL) | O_NONBLOCK);
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &DesktopEvents::readSignal);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    return true;
}

void DesktopEvents::readSignal()
{
    char buf[16];
    const ssize_t n = ::read(g_pipe[0], buf, sizeof buf);
    if (n > 0)
        Q_EMIT appleEvent(QStringLiteral("aevt"), QStringLiteral("quit"));
}

QString DesktopEvents::defaultKey()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder + QStringLiteral("/Coinwheel-") + QString::number(::getuid()) + QStringLiteral(".socket");
}

bool DesktopEvents::send(const QString& key, const QByteArray& eventID)
{
    QLocalSocket socket;
    socket.connectToServer(key);
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(eventID + '\n');
    const bool ok = socket.waitForBytesWritten(2000);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(1000);
    return ok;
}

bool DesktopEvents::claimSingleInstance(const QString& key)
{
    if (m_server)
        return true;
    // The lock decides who runs; one that no running copy holds is taken over.
    m_lock = std::make_unique<ProcessLock>(key + QStringLiteral(".lock"));
    const ProcessLock::State state = m_lock->acquire();
    if (state != ProcessLock::State::Held) {
        m_lock.reset();
        if (state == ProcessLock::State::Unavailable)
            return true; // no lock to be had here: run, without the hand-over
        // Another copy runs: bring it to the front (it may still be
        // starting, so try for a moment).
        for (int i = 0; i < 20; ++i) {
            if (send(key, "rapp"))
                return false;
            QThread::msleep(100);
        }
        // It does not answer (stuck, or going): run, without the hand-over.
        // The data folder's lock still keeps two copies off the same data.
        return true;
    }
    QLocalServer::removeServer(key); // a socket left by a crash
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(key))
        return true; // run anyway; only the hand-over is lost
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* client = m_server->nextPendingConnection()) {
            connect(client, &QLocalSocket::readyRead, this, [this, client] { readClient(client); });
            connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
            // What arrived with the connection is read on the next pass.
            QMetaObject::invokeMethod(this, [this, client = QPointer<QLocalSocket>(client)] {
                if (client)
                    readClient(client);
            }, Qt::QueuedConnection);
        }
    });
    return true;
}

DesktopEvents::FolderLock DesktopEvents::lockFolder(const QString& folder)
{
    Folders::makePath(folder);
    // Held for as long as the program runs: only a running copy keeps it.
    // In the folder as it really is, so that copies which reach it through
    // different links (another XDG_DATA_HOME, say) take the one lock.
    m_folderLock = std::make_unique<ProcessLock>(Folders::realPath(folder) + QStringLiteral("/Coinwheel.lock"));
    switch (m_folderLock->acquire()) {
    case ProcessLock::State::Held:
        return FolderLock::Locked;
    case ProcessLock::State::HeldByAnother:
        m_folderLock.reset();
        return FolderLock::HeldByAnother;
    case ProcessLock::State::Unavailable:
        break;
    }
    m_folderLockError = m_folderLock->error();
    m_folderLock.reset();
    return FolderLock::Unavailable;
}

void DesktopEvents::readClient(QLocalSocket* client)
{
    while (client->canReadLine()) {
        const QByteArray line = client->readLine(kMaxLine + 2);
        if (!line.endsWith('\n')) {
            client->abort(); // a line too long to be one of ours
            return;
        }
        const QByteArray id = line.trimmed();
        if (!id.isEmpty())
            Q_EMIT appleEvent(QStringLiteral("aevt"), QString::fromLatin1(id));
    }
    if (client->bytesAvailable() > kMaxLine)
        client->abort();
}
