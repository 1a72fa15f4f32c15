#include "store/textfile.h"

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

// The process's file-creation mask. Reading it with umask() sets it too,
// for a moment in which a file another thread creates would get the wrong
// permissions; so it is read once, while the program starts (before any
// thread), from the kernel's status file where there is one.
mode_t readUmask()
{
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        QByteArray status;
        char buf[4096];
        ssize_t n;
        while ((n = ::read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
            status.append(buf, n > 0 ? n : 0);
        ::close(fd);
        const qsizetype at = status.indexOf("\nUmask:");
        if (at >= 0) {
            const qsizetype end = status.indexOf('\n', at + 1);
            bool ok = false;
            const uint mask = status.mid(at + 7, end < 0 ? -1 : end - at - 7).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
}

const mode_t g_umask = readUmask();

// The old file's owner and group for the new one, where this process may
// give them: root may, another user only a group of its own. A file whose
// owner cannot be kept is saved all the same, owned by whoever saves it.
void keepOwner(int fd, const struct stat& old)
{
    struct stat now {};
    if (::fstat(fd, &now) != 0 || (now.st_uid == old.st_uid && now.st_gid == old.st_gid))
        return;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && now.st_gid != old.st_gid)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
}

// The temporary file of a save: closed, and removed unless it was renamed
// into place, however the save ends (a failed step, or an exception thrown
// while the content is made).
struct TempFile {
    QByteArray path;
    int fd = -1;
    bool made = false;
    bool renamed = false;

    explicit TempFile(QByteArray pattern)
        : path(std::move(pattern))
    {
        fd = ::mkostemp(path.data(), O_CLOEXEC);
        made = fd >= 0;
    }
    ~TempFile() { discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool close()
    {
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
    void discard()
    {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (made && !renamed)
            ::unlink(path.constData());
        made = false;
    }
};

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

// What stands at a save's target, its links followed: nothing, a regular
// file (`st` then holds its status), or something no save replaces.
enum class Target { Absent, File, NotAFile };
Target targetOf(const QByteArray& target, struct stat& st)
{
    if (::stat(target.constData(), &st) != 0)
        return Target::Absent;
    return S_ISREG(st.st_mode) ? Target::File : Target::NotAFile;
}

enum class Tell { Failure, Nothing };

// `placed`, when given, says whether the new file was put in place, even
// where the folder's sync then failed.
bool write(const QString& path, const ChunkSource& next, bool ownerOnly, Tell tell = Tell::Failure,
           bool* placed = nullptr)
{
    auto failed = [&] {
        if (tell == Tell::Failure)
            reportFailure(path);
        return false;
    };
    QByteArray target = nativePath(path);
    if (target.isEmpty() || target.endsWith('/'))
        return failed();
    target = resolveLink(target);
    struct stat old {};
    const Target was = targetOf(target, old);
    // Never what is not a regular file: a link to the null device (made to
    // throw a file away) saved through would replace the device.
    if (was == Target::NotAFile)
        return failed();
    const bool there = was == Target::File;
    // A file that may not be written is not replaced either.
    if (there && ::access(target.constData(), W_OK) != 0)
        return failed();
    TempFile temp(tempPattern(target));
    if (!temp.made)
        return failed();
    // The owner first: a change of owner clears the set-user-ID bits.
    if (there)
        keepOwner(temp.fd, old);
    const mode_t mode = ownerOnly ? mode_t(S_IRUSR | S_IWUSR)
        : there                   ? mode_t(old.st_mode & 07777)
                                  : mode_t(0666 & ~g_umask);
    bool ok = ::fchmod(temp.fd, mode) == 0;
    QByteArray chunk;
    bool more = true;
    while (ok && more) {
        chunk.resize(0);
        more = next(chunk);
        ok = writeAll(temp.fd, chunk.constData(), chunk.size());
    }
    ok = ok && synced(temp.fd);
    ok = temp.close() && ok;
    ok = ok && ::rename(temp.path.constData(), target.constData()) == 0;
    if (!ok) {
        temp.discard();
        return failed();
    }
    temp.renamed = true;
    if (placed)
        *placed = true;
    // The new file is in place; without the folder's sync its name may not
    // survive a crash, so the save is not done.
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
    if (!syncFolder(folder)) {
        g_oldFileKept = false;
        failed();
        g_oldFileKept = true;
        return false;
    }
    return true;
}

bool write(const QString& path, const QByteArray& bytes, bool ownerOnly, Tell tell = Tell::Failure,
           bool* placed = nullptr)
{
    return write(path, [&bytes](QByteArray& chunk) {
        chunk = bytes;
        return false;
    }, ownerOnly, tell, placed);
}

} // namespace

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

bool writeAtomicUntold(const QString& path, const QByteArray& bytes)
{
    return write(path, bytes, false, Tell::Nothing);
}

bool copyFile(const QString& from, const QString& to)
{
    QByteArray bytes;
    if (readWhole(from, bytes).status != ReadResult::Whole)
        return false;
    bool placed = false;
    write(to, bytes, false, Tell::Nothing, &placed);
    return placed;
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

bool syncFolder(const QString& folder)
{
    const QByteArray native = nativePath(folder);
    return !native.isEmpty() && syncFolder(native);
}

} // namespace TextFile
