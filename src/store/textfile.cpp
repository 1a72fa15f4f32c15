#include "store/textfile.h"

#include "store/changerecord.h"
#include "store/writer.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

namespace {
FailureHandler& handler()
{
    static FailureHandler h;
    return h;
}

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

// The temporary file of a save: hidden, named after its target and saying
// what it is, ".<target>.coinwheel-save-XXXXXX" (the target's name shortened
// where that would not fit in a file name). No user names a file so, and the
// leftovers of killed saves are told from every other file by it.
constexpr char kTempMark[] = ".coinwheel-save-";
constexpr qsizetype kTempMarkSize = sizeof kTempMark - 1;
constexpr qsizetype kTempRandom = 6;

QByteArray tempPattern(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = target.left(slash + 1);
    QByteArray base = target.mid(slash + 1);
    const qsizetype room = 255 - 1 - kTempMarkSize - kTempRandom;
    if (base.size() > room)
        base.truncate(room);
    return folder + '.' + base + kTempMark + QByteArray(kTempRandom, 'X');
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

// What stands at a save's target, its links followed: nothing, a regular
// file (`st` then holds its status), or something no save replaces.
enum class Target { Absent, File, NotAFile };
Target targetOf(const QByteArray& target, struct stat& st)
{
    if (::stat(target.constData(), &st) != 0)
        return Target::Absent;
    return S_ISREG(st.st_mode) ? Target::File : Target::NotAFile;
}

quint64 rotl(quint64 v, int r)
{
    return (v << r) | (v >> (64 - r));
}

constexpr quint64 kPrime1 = 0x9e3779b185ebca87ULL;
constexpr quint64 kPrime2 = 0xc2b2ae3d27d4eb4fULL;
constexpr quint64 kPrime3 = 0x165667b19e3779f9ULL;

quint64 load64(const unsigned char* p)
{
    quint64 v = 0;
    std::memcpy(&v, p, 8);
    return v;
}
} // namespace

namespace Writer {

// Four lanes of 64 bits, each folding in every fourth word: the lanes do
// not wait on each other, so a file of tens of megabytes is hashed in a
// few milliseconds.
void Hasher::block(const unsigned char* p)
{
    for (int i = 0; i < 4; ++i)
        m_lane[i] = rotl(m_lane[i] + load64(p + 8 * i) * kPrime2, 31) * kPrime1;
}

void Hasher::add(const char* data, qsizetype n)
{
    auto p = reinterpret_cast<const unsigned char*>(data);
    m_size += n;
    if (m_buffered > 0) {
        const qsizetype take = std::min<qsizetype>(n, 32 - m_buffered);
        std::memcpy(m_buffer + m_buffered, p, size_t(take));
        m_buffered += int(take);
        p += take;
        n -= take;
        if (m_buffered < 32)
            return;
        block(m_buffer);
        m_buffered = 0;
    }
    for (; n >= 32; p += 32, n -= 32)
        block(p);
    std::memcpy(m_buffer, p, size_t(n));
    m_buffered = int(n);
}

Print Hasher::print() const
{
    quint64 h = rotl(m_lane[0], 1) + rotl(m_lane[1], 7) + rotl(m_lane[2], 12) + rotl(m_lane[3], 18);
    h ^= quint64(m_size) * kPrime3;
    for (int i = 0; i < m_buffered; ++i)
        h = rotl(h ^ (m_buffer[i] * kPrime3), 11) * kPrime1;
    h ^= h >> 33;
    h *= kPrime2;
    h ^= h >> 29;
    h *= kPrime3;
    h ^= h >> 32;
    return {m_size, h};
}

bool printOf(const QByteArray& path, Print& out, int& error)
{
    InputFile file;
    const ReadResult opened = file.open(decode(path));
    // Told with the error the open or read met; what is not a regular
    // file met none.
    if (opened.status != ReadResult::Whole) {
        error = opened.status == ReadResult::Absent ? ENOENT : file.error() ? file.error() : EIO;
        return false;
    }
    Hasher hasher;
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (;;) {
        const qint64 n = file.read(chunk.data(), chunk.size());
        if (n < 0) {
            error = file.error();
            return false;
        }
        if (n == 0)
            break;
        hasher.add(chunk.constData(), n);
    }
    out = hasher.print();
    return true;
}

bool isNewVersion(const QByteArray& temp, const Print& print, int* error)
{
    if (error)
        *error = 0;
    struct stat st {};
    if (::lstat(temp.constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    if (!print.known())
        return true;
    if (st.st_size != print.size)
        return false;
    Print now;
    int failed = 0;
    if (printOf(temp, now, failed))
        return now == print;
    // A read that fails says nothing of what the file holds.
    if (error)
        *error = failed;
    return false;
}

bool putInPlace(const QByteArray& temp, const QByteArray& target, const Print& print)
{
    if (!isNewVersion(temp, print)) {
        errno = EIO;
        return false;
    }
    return ::rename(temp.constData(), target.constData()) == 0;
}

TempFile::TempFile(QByteArray pattern)
    : path(std::move(pattern))
{
    fd = ::mkostemp(path.data(), O_CLOEXEC);
    made = fd >= 0;
}

bool TempFile::close()
{
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
}

void TempFile::discard()
{
    const int error = errno;
    if (fd >= 0)
        ::close(fd);
    fd = -1;
    if (made && !renamed && !kept)
        ::unlink(path.constData());
    made = false;
    errno = error;
}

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

QByteArray folderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

QByteArray nameOf(const QByteArray& path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

bool syncFolder(const QByteArray& folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = synced(fd);
    const int error = errno;
    ::close(fd);
    errno = error;
    return ok;
}

bool prepare(const QString& path, const ChunkSource& next, bool ownerOnly, Prepared& out)
{
    QByteArray target = nativePath(path);
    if (target.isEmpty() || target.endsWith('/')) {
        errno = EINVAL;
        return false;
    }
    target = resolveLink(target);
    struct stat old {};
    const Target was = targetOf(target, old);
    // Never what is not a regular file: a link to the null device (made to
    // throw a file away) saved through would replace the device.
    if (was == Target::NotAFile) {
        errno = S_ISDIR(old.st_mode) ? EISDIR : EPERM;
        return false;
    }
    const bool there = was == Target::File;
    // A file that may not be written is not replaced either.
    if (there && ::access(target.constData(), W_OK) != 0)
        return false;
    auto temp = std::make_unique<TempFile>(tempPattern(target));
    if (!temp->made)
        return false;
    // The owner first: a change of owner clears the set-user-ID bits.
    if (there)
        keepOwner(temp->fd, old);
    const mode_t mode = ownerOnly ? mode_t(S_IRUSR | S_IWUSR)
        : there                   ? mode_t(old.st_mode & 07777)
                                  : mode_t(0666 & ~g_umask);
    bool ok = ::fchmod(temp->fd, mode) == 0;
    Hasher hasher;
    QByteArray chunk;
    bool more = true;
    while (ok && more) {
        chunk.resize(0);
        more = next(chunk);
        ok = writeAll(temp->fd, chunk.constData(), chunk.size());
        hasher.add(chunk.constData(), chunk.size());
    }
    ok = ok && synced(temp->fd);
    const int error = errno;
    ok = temp->close() && ok;
    if (!ok) {
        errno = error ? error : EIO;
        return false; // the temporary file goes with `temp`
    }
    out.temp = std::move(temp);
    out.target = std::move(target);
    out.print = hasher.print();
    return true;
}

bool save(const QString& path, const ChunkSource& next, bool ownerOnly, Failure& failure, bool* placed)
{
    Prepared p;
    if (!prepare(path, next, ownerOnly, p)) {
        failure = {path, errorText(errno ? errno : EIO)};
        return false;
    }
    const Record::Step step{Record::Step::Replace, p.target, {}, nameOf(p.temp->path), p.print};
    QByteArray stoppedAt;
    QString reason;
    const Outcome outcome = takeAlone(step, stoppedAt, reason);
    if (outcome == Outcome::Done || outcome == Outcome::Unconfirmed) {
        p.temp->renamed = true;
        if (placed)
            *placed = true;
    }
    // Unconfirmed: the new file is in place, but without its folder's sync
    // its name may not survive a crash, so the save is not done.
    if (outcome == Outcome::Done)
        return true;
    failure = {path, reason, outcome};
    return false;
}

ChunkSource whole(const QByteArray& bytes)
{
    return [&bytes](QByteArray& chunk) {
        chunk = bytes;
        return false;
    };
}

} // namespace Writer

namespace {
enum class Tell { Failure, Nothing };

bool write(const QString& path, const ChunkSource& next, bool ownerOnly, Tell tell = Tell::Failure,
           bool* placed = nullptr)
{
    Failure failure;
    if (Writer::save(path, next, ownerOnly, failure, placed))
        return true;
    if (tell == Tell::Failure)
        reportFailure(failure);
    return false;
}

bool write(const QString& path, const QByteArray& bytes, bool ownerOnly, Tell tell = Tell::Failure,
           bool* placed = nullptr)
{
    return write(path, Writer::whole(bytes), ownerOnly, tell, placed);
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

bool copyFile(const QString& from, const QString& to, QString* problem)
{
    QByteArray bytes;
    const ReadResult read = readWhole(from, bytes);
    if (read.status != ReadResult::Whole) {
        if (problem)
            *problem = read.failed() ? read.problem : from + QStringLiteral(": ") + errorText(ENOENT);
        return false;
    }
    Failure failure;
    bool placed = false;
    if (Writer::save(to, Writer::whole(bytes), false, failure, &placed) || placed)
        return true;
    if (problem)
        *problem = failure.path + QStringLiteral(": ") + failure.reason;
    return false;
}

bool isTemporaryName(QStringView name)
{
    const qsizetype markAt = name.size() - kTempRandom - kTempMarkSize;
    if (markAt < 1 || name[0] != QLatin1Char('.'))
        return false;
    if (name.mid(markAt, kTempMarkSize) != QLatin1String(kTempMark))
        return false;
    for (QChar c : name.mid(markAt + kTempMarkSize)) {
        if (c.unicode() >= 128 || !c.isLetterOrNumber())
            return false;
    }
    return true;
}


bool present(const QByteArray& native)
{
    struct stat st {};
    return !native.isEmpty() && ::lstat(native.constData(), &st) == 0;
}

bool sameFile(const QByteArray& a, const QByteArray& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    if (a == b)
        return true;
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

bool takenByAnother(const QByteArray& from, const QByteArray& to)
{
    return present(to) && !sameFile(from, to);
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

namespace {
thread_local HeldFailures* t_held = nullptr;
} // namespace

HeldFailures::HeldFailures()
    : m_outer(t_held)
{
    t_held = this;
}

HeldFailures::~HeldFailures()
{
    t_held = m_outer;
}

void reportFailure(const Failure& failure)
{
    if (t_held)
        t_held->failures.append(failure);
    else if (handler())
        handler()(failure);
}

void setSyncFunction(SyncFunction sync)
{
    syncCall() = sync ? sync : &::fsync;
}

} // namespace TextFile
