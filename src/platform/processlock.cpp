#include "platform/processlock.h"

#include "platform/bytetext.h"

#include <QByteArray>
#include <QList>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
QString reason(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

// The process number on the first line of the file open at `fd`, or 0.
pid_t ownerOf(int fd)
{
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0)
        return 0;
    bool ok = false;
    const qlonglong pid = QByteArray(buf, int(n)).split('\n').value(0).trimmed().toLongLong(&ok);
    return ok && pid > 0 && pid < (1LL << 31) ? pid_t(pid) : 0;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

} // namespace

ProcessLock::ProcessLock(const QString& path)
    : m_path(path)
{
}

ProcessLock::~ProcessLock()
{
    if (m_fd < 0)
        return;
    // Removed only while it is still ours at that name.
    const QByteArray name = ByteText::nativePath(m_path);
    struct stat mine {}, there {};
    if (::fstat(m_fd, &mine) == 0 && ::lstat(name.constData(), &there) == 0 && mine.st_dev == there.st_dev
        && mine.st_ino == there.st_ino)
        ::unlink(name.constData());
    ::close(m_fd);
}

ProcessLock::State ProcessLock::acquire()
{
    if (m_fd >= 0)
        return State::Held;
    const QByteArray name = ByteText::nativePath(m_path);
    // A few rounds: a stale thing in the way is removed, and another copy
    // may take over the same stale file at the same moment.
    for (int round = 0; round < 5; ++round) {
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
        if (fd < 0) {
            const int err = errno;
            struct stat st {};
            const bool inTheWay = ::lstat(name.constData(), &st) == 0
                && (err == ELOOP || err == EACCES || err == EPERM || err == EISDIR || err == ENXIO || err == EWOULDBLOCK);
            // A link, an unreadable file or an empty folder left where the
            // lock goes holds nothing: out of the way with it.
            if (inTheWay
                && (S_ISDIR(st.st_mode) ? ::rmdir(name.constData()) : ::unlink(name.constData())) == 0)
                continue;
            m_error = reason(err);
            return State::Unavailable;
        }
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            // A pipe or a device in its place: not a lock file.
            ::close(fd);
            if (::unlink(name.constData()) == 0)
                continue;
            m_error = QStringLiteral("it is not a plain file");
            return State::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int err = errno;
            if (err == EWOULDBLOCK) {
                ::close(fd);
                return State::HeldByAnother;
            }
            // A file system without such locks: the process number decides.
            const pid_t owner = ownerOf(fd);
            if (owner > 0 && owner != ::getpid() && (::kill(owner, 0) == 0 || errno == EPERM)) {
                ::close(fd);
                return State::HeldByAnother;
            }
        }
        // Still the file at that name? Another copy may have put a new one
        // there after removing the stale one we opened.
        struct stat there {};
        if (::lstat(name.constData(), &there) != 0 || there.st_dev != st.st_dev || there.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        // The kernel lock decides, not the file: a lock file lost or left
        // empty by a power cut holds nobody out, so its folder needs no
        // sync. Nor does a process number that could not be written (a full
        // disk, a failed sync) let go of the lock: it is held all the same,
        // for the whole run, and only the text is missing.
        m_fd = fd;
        const QByteArray text = QByteArray::number(qlonglong(::getpid())) + "\nCoinwheel\n";
        if (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0 || !writeAll(fd, text) || ::fsync(fd) != 0) {
            m_error = reason(errno);
            std::fprintf(stderr,
                         "Coinwheel: the process number could not be written into the lock file \"%s\" (%s); "
                         "the lock is held all the same.\n",
                         name.constData(), m_error.toLocal8Bit().constData());
        }
        return State::Held;
    }
    m_error = QStringLiteral("it keeps changing");
    return State::Unavailable;
}
