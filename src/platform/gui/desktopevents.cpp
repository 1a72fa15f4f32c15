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
    m_folderLock.reset(); // (unlocked while its folder is still reachable)
    if (m_folderFd >= 0)
        ::close(m_folderFd);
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
    // The lock decides who runs; a lock left by a process that died is taken over.
    m_lock = std::make_unique<QLockFile>(key + QStringLiteral(".lock"));
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(100)) {
        const bool heldByAnother = m_lock->error() == QLockFile::LockFailedError;
        m_lock.reset();
        if (!heldByAnother)
            return true; // no lock to be had here: run, without the hand-over
        // Another instance runs: bring it to the front (it may still be
        // starting, so try for a moment).
        for (int i = 0; i < 20; ++i) {
            if (send(key, "rapp"))
                break;
            QThread::msleep(100);
        }
        return false;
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

bool DesktopEvents::lockFolder(const QString& folder)
{
    Folders::makePath(folder);
    // The lock file takes a name that Qt turns into bytes as UTF-8. A folder
    // whose name holds bytes that are not UTF-8 is reached through a
    // descriptor of the folder itself, held while the program runs.
    QString lockFolder = folder;
    const QByteArray native = ByteText::nativePath(folder);
    if (native != QFile::encodeName(folder)) {
        if (m_folderFd < 0)
            m_folderFd = ::open(native.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (m_folderFd >= 0)
            lockFolder = QStringLiteral("/proc/self/fd/%1").arg(m_folderFd);
    }
    m_folderLock = std::make_unique<QLockFile>(lockFolder + QStringLiteral("/Coinwheel.lock"));
    // Held for as long as the program runs: only a dead owner makes it stale.
    m_folderLock->setStaleLockTime(0);
    if (m_folderLock->tryLock(100))
        return true;
    const bool heldByAnother = m_folderLock->error() == QLockFile::LockFailedError;
    m_folderLock.reset();
    return !heldByAnother;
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
