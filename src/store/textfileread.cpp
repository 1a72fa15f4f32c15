// Reading files whole: every open and read is checked, and a file that
// exists but cannot be read to its end is told apart from one that is
// absent.
#include "store/textfile.h"

#include <QFile>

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
    m_failed = false;
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return {ReadResult::Absent, QString()}; // no file can have that name
    int fd;
    do
        fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        const int e = errno;
        if (e == ENOENT)
            return {ReadResult::Absent, QString()};
        return failure(path, errorText(e));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int e = errno;
        ::close(fd);
        return failure(path, errorText(e));
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return failure(path, errorText(EISDIR));
    }
    m_fd = fd;
    m_size = S_ISREG(st.st_mode) ? qint64(st.st_size) : 0;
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
    if (m_failed || m_fd < 0)
        return -1;
    for (;;) {
        const ssize_t n = ::read(m_fd, data, size_t(maxSize));
        if (n >= 0)
            return n;
        if (errno == EINTR)
            continue;
        // A read that failed is never taken for the end of the file.
        m_failed = true;
        setErrorString(errorText(errno));
        return -1;
    }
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

namespace {
SourceRefusal notRegular(mode_t mode)
{
    if (S_ISDIR(mode))
        return SourceRefusal::Folder;
    if (S_ISFIFO(mode))
        return SourceRefusal::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return SourceRefusal::Device;
    if (S_ISSOCK(mode))
        return SourceRefusal::Socket;
    return SourceRefusal::NotAFile;
}
} // namespace

SourceRefusal openSource(QFile& file, const QString& path, qint64 maxBytes)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return SourceRefusal::CannotOpen;
    // Its type first: opening a pipe waits for a writer, and a device
    // such as /dev/zero never ends.
    struct stat st {};
    if (::stat(native.constData(), &st) != 0)
        return SourceRefusal::CannotOpen;
    if (!S_ISREG(st.st_mode))
        return notRegular(st.st_mode);
    if (st.st_size > maxBytes)
        return SourceRefusal::TooLarge;
    // The name may meanwhile name something else: opened without waiting,
    // and what was opened is asked again.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return SourceRefusal::CannotOpen;
    SourceRefusal refusal = SourceRefusal::None;
    if (::fstat(fd, &st) != 0)
        refusal = SourceRefusal::CannotOpen;
    else if (!S_ISREG(st.st_mode))
        refusal = notRegular(st.st_mode);
    else if (st.st_size > maxBytes)
        refusal = SourceRefusal::TooLarge;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0
             || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        refusal = SourceRefusal::CannotOpen;
    if (refusal != SourceRefusal::None)
        ::close(fd);
    return refusal;
}

} // namespace TextFile
