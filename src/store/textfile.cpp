#include "store/textfile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {
FailureHandler& handler()
{
    static FailureHandler h;
    return h;
}

bool g_oldFileKept = true;

SyncFunction& syncCall()
{
    static SyncFunction f = &::fsync;
    return f;
}

// A sync that the file system does not offer (EINVAL: a special file, or a
// file system without syncs) is no failure; any other error is.
bool synced(int fd)
{
    if (syncCall()(fd) == 0)
        return true;
    return errno == EINVAL;
}

bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = synced(fd);
    ::close(fd);
    return ok;
}

bool writeAll(int fd, const char* p, qsizetype n)
{
    while (n > 0) {
        const ssize_t w = ::write(fd, p, size_t(n));
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += w;
        n -= w;
    }
    return true;
}

// The temporary file: the target's name followed by a dot and six
// characters (shortened where that would not fit in a file name).
QByteArray tempPattern(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    QByteArray base = target.mid(slash + 1);
    if (base.size() > 255 - 7)
        base.truncate(255 - 7);
    return folder + base + ".XXXXXX";
}

mode_t newFileMode(const QByteArray& target, bool ownerOnly)
{
    if (ownerOnly)
        return S_IRUSR | S_IWUSR;
    struct stat st {};
    if (::stat(target.constData(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A symbolic link is followed: the file it points to is replaced, the
// link stays.
QByteArray resolveLink(const QByteArray& target)
{
    struct stat st {};
    if (::lstat(target.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return target;
    char* real = ::realpath(target.constData(), nullptr);
    if (!real)
        return target;
    const QByteArray out(real);
    ::free(real);
    return out;
}

bool write(const QString& path, const ChunkSource& next, bool ownerOnly)
{
    QByteArray target = nativePath(path);
    if (target.isEmpty() || target.endsWith('/')) {
        reportFailure(path);
        return false;
    }
    target = resolveLink(target);
    // A file that may not be written is not replaced either.
    if (::access(target.constData(), F_OK) == 0 && ::access(target.constData(), W_OK) != 0) {
        reportFailure(path);
        return false;
    }
    QByteArray temp = tempPattern(target);
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        reportFailure(path);
        return false;
    }
    bool ok = ::fchmod(fd, newFileMode(target, ownerOnly)) == 0;
    QByteArray chunk;
    bool more = true;
    while (ok && more) {
        chunk.resize(0);
        more = next(chunk);
        ok = writeAll(fd, chunk.constData(), chunk.size());
    }
    ok = ok && synced(fd);
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), target.constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        reportFailure(path);
        return false;
    }
    // The new file is in place; without the folder's sync its name may not
    // survive a crash, so the save is not done.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    if (!syncFolder(folder)) {
        g_oldFileKept = false;
        reportFailure(path);
        g_oldFileKept = true;
        return false;
    }
    return true;
}

bool write(const QString& path, const QByteArray& bytes, bool ownerOnly)
{
    return write(path, [&bytes](QByteArray& chunk) {
        chunk = bytes;
        return false;
    }, ownerOnly);
}

constexpr char16_t kByteBase = 0xF700;
bool isByteChar(char16_t c) { return c >= kByteBase + 0x80 && c <= kByteBase + 0xFF; }

bool holdsByteChars(QStringView text)
{
    for (QChar c : text) {
        if (isByteChar(c.unicode()))
            return true;
    }
    return false;
}

// Length of the valid UTF-8 sequence at p (0 when there is none), and its
// code point.
int sequenceAt(const uchar* p, const uchar* end, char32_t& cp)
{
    const uchar b = p[0];
    int len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}
} // namespace

QString decode(QByteArrayView bytes)
{
    {
        QString fast = QString::fromUtf8(bytes);
        // fromUtf8 gives U+FFFD for bad bytes; a real U+FFFD is fine too,
        // but the two cannot be told apart, so either goes the long way.
        if (!fast.contains(QChar(0xFFFD)) && !holdsByteChars(fast))
            return fast;
    }
    QString out;
    out.reserve(bytes.size());
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            out.append(QChar(char16_t(*p++)));
            continue;
        }
        char32_t cp = 0;
        const int len = sequenceAt(p, end, cp);
        if (len == 0 || isByteChar(char16_t(cp))) {
            // Kept byte by byte; a valid sequence of one of the byte
            // characters too, so that it is written back unchanged.
            const int n = len == 0 ? 1 : len;
            for (int i = 0; i < n; ++i)
                out.append(QChar(char16_t(kByteBase + p[i])));
            p += n;
            continue;
        }
        if (cp > 0xFFFF) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        p += len;
    }
    return out;
}

QByteArray encode(QStringView text)
{
    if (!holdsByteChars(text))
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isByteChar(c))
            continue;
        out += text.mid(start, i - start).toUtf8();
        out += char(c - kByteBase);
        start = i + 1;
    }
    out += text.mid(start).toUtf8();
    return out;
}

QByteArray nativePath(const QString& path)
{
    if (path.contains(QChar(0)))
        return QByteArray();
    return encode(path);
}

bool writeAtomic(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, false);
}

bool writeAtomicChunks(const QString& path, const ChunkSource& next)
{
    return write(path, next, false);
}

bool writeAtomicPrivate(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, true);
}

bool openForReading(QFile& file, const QString& path)
{
    const QByteArray native = nativePath(path);
    if (native.isEmpty())
        return false;
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)
        || !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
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

bool readAll(const QString& path, QByteArray& out)
{
    QFile f;
    if (!openForReading(f, path))
        return false;
    out = f.readAll();
    return f.error() == QFileDevice::NoError;
}

bool exists(const QString& path)
{
    const QByteArray native = nativePath(path);
    struct stat st {};
    return !native.isEmpty() && ::lstat(native.constData(), &st) == 0;
}

bool removeFile(const QString& path)
{
    const QByteArray native = nativePath(path);
    return !native.isEmpty() && ::unlink(native.constData()) == 0;
}

bool renameFile(const QString& from, const QString& to)
{
    const QByteArray a = nativePath(from);
    const QByteArray b = nativePath(to);
    return !a.isEmpty() && !b.isEmpty() && ::rename(a.constData(), b.constData()) == 0;
}

QList<QStringView> splitLines(QStringView text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text[i + 1] == QLatin1Char('\n'))
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

void setFailureHandler(FailureHandler h)
{
    handler() = std::move(h);
}

void reportFailure(const QString& path)
{
    if (handler())
        handler()(path);
}

bool oldFileKept()
{
    return g_oldFileKept;
}

void setSyncFunction(SyncFunction sync)
{
    syncCall() = sync ? sync : &::fsync;
}

} // namespace TextFile
