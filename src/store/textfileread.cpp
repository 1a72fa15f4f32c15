// Reading files: every file the program reads is opened here, without
// waiting and only when it is a regular file, and read no further than its
// size; every open and read is checked, and a file that exists but cannot
// be read to its end is told apart from one that is absent.
#include "store/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {
ReadResult failure(const QString& path, const QString& reason)
{
    return {ReadResult::Failed, path + QStringLiteral(": ") + reason};
}

// A path that holds something other than a regular file: a file that
// cannot be read, with what it is.
ReadResult notAFile(const QString& path, mode_t mode)
{
    ReadResult::Kind kind = ReadResult::OtherKind;
    QString reason = QStringLiteral("Is not an ordinary file");
    if (S_ISDIR(mode)) {
        kind = ReadResult::Folder;
        reason = QStringLiteral("Is a folder, not an ordinary file");
    } else if (S_ISFIFO(mode)) {
        kind = ReadResult::Pipe;
        reason = QStringLiteral("Is a pipe, not an ordinary file");
    } else if (S_ISCHR(mode) || S_ISBLK(mode)) {
        kind = ReadResult::Device;
        reason = QStringLiteral("Is a device, not an ordinary file");
    } else if (S_ISSOCK(mode)) {
        kind = ReadResult::Socket;
        reason = QStringLiteral("Is a socket, not an ordinary file");
    }
    ReadResult r = failure(path, reason);
    r.kind = kind;
    return r;
}
} // namespace

QString errorText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

InputFile::~InputFile()
{
    InputFile::close();
}

ReadResult InputFile::open(const QString& path)
{
    close();
    m_path = path;
    m_error = 0;
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return {ReadResult::Absent, QString()}; // no file can have that name
    // What the name holds first: a pipe, a device or a folder is not even
    // opened.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
        const int e = errno;
        if (e == ENOENT)
            return {ReadResult::Absent, QString()};
        m_error = e;
        return failure(path, errorText(e));
    }
    if (!S_ISREG(st.st_mode))
        return notAFile(path, st.st_mode);
    // The name may meanwhile name something else: it is opened without
    // waiting, and what was opened is asked again.
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            return {ReadResult::Absent, QString()};
        m_error = e;
        return failure(path, errorText(e));
    }
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        m_error = e;
        return failure(path, errorText(e));
    }
    if (!S_ISREG(st.st_mode)) {
        ::close(fd);
        return notAFile(path, st.st_mode);
    }
    m_fd = fd;
    m_size = qint64(st.st_size);
    m_offset = 0;
    QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    return {};
}

void InputFile::close()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (isOpen())
        QIODevice::close();
    m_size = 0;
}

QString InputFile::problem() const
{
    return m_path + QStringLiteral(": ") + errorString();
}

qint64 InputFile::readData(char* data, qint64 maxSize)
{
    if (m_error || m_fd < 0)
        return -1;
    // No further than the size the file had when it was opened.
    const qint64 want = std::min(maxSize, m_size - m_offset);
    if (want <= 0)
        return 0;
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(want));
        if (n >= 0) {
            m_offset += n;
            return n;
        }
        if (errno == EINTR)
            continue;
        // A read that failed is never taken for the end of the file.
        m_error = errno;
        setErrorString(errorText(m_error));
        return -1;
    }
}

bool InputFile::seek(qint64 pos)
{
    if (m_fd < 0 || m_error || pos < 0 || ::lseek(m_fd, off_t(pos), SEEK_SET) < 0)
        return false;
    m_offset = pos;
    return QIODevice::seek(pos);
}

ReadResult readWhole(const QString& path, QByteArray& out)
{
    out.clear();
    InputFile f;
    const ReadResult opened = f.open(path);
    if (opened.status != ReadResult::Whole)
        return opened;
    QByteArray bytes;
    if (f.size() > 0)
        bytes.reserve(f.size() + 1);
    char buf[1 << 16];
    for (;;) {
        const qint64 n = f.read(buf, sizeof buf);
        if (n < 0)
            return {ReadResult::Failed, f.problem()};
        if (n == 0)
            break;
        bytes.append(buf, n);
    }
    out = std::move(bytes);
    return {};
}

bool readAll(const QString& path, QByteArray& out)
{
    return readWhole(path, out).status == ReadResult::Whole;
}

} // namespace TextFile
