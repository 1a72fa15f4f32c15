#include "store/textfile.h"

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
    // Keeps errno: the failure that led here is the one to tell.
    void discard()
    {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        fd = -1;
        if (made && !renamed)
            ::unlink(path.constData());
        made = false;
        errno = error;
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

// The folder of a file's path ("/" or "." where it has none).
QByteArray folderOf(const QByteArray& target)
{
    const qsizetype slash = target.lastIndexOf('/');
    return slash > 0 ? target.left(slash) : QByteArray(slash == 0 ? "/" : ".");
}

// A new version of a file, written whole and synced beside its target,
// waiting to be renamed over it.
struct Prepared {
    std::unique_ptr<TempFile> temp;
    QByteArray target; // links followed
};

// Everything of a save but putting the file in place: the checks on what
// stands at the target, the temporary file with the old file's owner and
// mode, the content, the sync. False when any step failed; nothing is then
// left behind.
bool prepare(const QString& path, const ChunkSource& next, bool ownerOnly, Prepared& out)
{
    QByteArray target = nativePath(path);
    if (target.isEmpty() || target.endsWith('/'))
        return false;
    target = resolveLink(target);
    struct stat old {};
    const Target was = targetOf(target, old);
    // Never what is not a regular file: a link to the null device (made to
    // throw a file away) saved through would replace the device.
    if (was == Target::NotAFile)
        return false;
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
    QByteArray chunk;
    bool more = true;
    while (ok && more) {
        chunk.resize(0);
        more = next(chunk);
        ok = writeAll(temp->fd, chunk.constData(), chunk.size());
    }
    ok = ok && synced(temp->fd);
    ok = temp->close() && ok;
    if (!ok)
        return false; // the temporary file goes with `temp`
    out.temp = std::move(temp);
    out.target = std::move(target);
    return true;
}

// Puts a prepared file in place. False when the rename failed; the
// temporary file then goes with `p` unless it is kept.
bool place(Prepared& p)
{
    if (::rename(p.temp->path.constData(), p.target.constData()) != 0)
        return false;
    p.temp->renamed = true;
    return true;
}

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
    Prepared p;
    if (!prepare(path, next, ownerOnly, p) || !place(p))
        return failed();
    if (placed)
        *placed = true;
    // The new file is in place; without the folder's sync its name may not
    // survive a crash, so the save is not done.
    if (!syncFolder(folderOf(p.target))) {
        g_oldFileKept = false;
        failed();
        g_oldFileKept = true;
        return false;
    }
    return true;
}

ChunkSource whole(const QByteArray& bytes)
{
    return [&bytes](QByteArray& chunk) {
        chunk = bytes;
        return false;
    };
}

bool write(const QString& path, const QByteArray& bytes, bool ownerOnly, Tell tell = Tell::Failure,
           bool* placed = nullptr)
{
    return write(path, whole(bytes), ownerOnly, tell, placed);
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

// --- Changes to several files, all or nothing ---------------------------

namespace {
constexpr char kRecordName[] = ".coinwheel-changes";
constexpr char kRecordHeader[] = "Coinwheel changes 1";
constexpr char kRecordEnd[] = "end";

bool present(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0;
}

bool sameNode(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// A rename that never replaces another file: only the letter case of the
// same file may differ (a file system that ignores it).
bool renameNoReplace(const QByteArray& from, const QByteArray& to, int& error)
{
    if (present(to) && !sameNode(from, to)) {
        error = EEXIST;
        return false;
    }
    if (::rename(from.constData(), to.constData()) != 0) {
        error = errno;
        return false;
    }
    return true;
}

bool removeIfThere(const QByteArray& path, int& error)
{
    if (::unlink(path.constData()) == 0 || errno == ENOENT)
        return true;
    error = errno;
    return false;
}

// Syncs each folder once; false when any sync failed (`failedFolder` says
// which).
bool syncFolders(const QList<QByteArray>& folders, QByteArray& failedFolder)
{
    QList<QByteArray> done;
    bool ok = true;
    for (const QByteArray& f : folders) {
        if (done.contains(f))
            continue;
        done.append(f);
        if (!syncFolder(f) && ok) {
            ok = false;
            failedFolder = f;
        }
    }
    return ok;
}
} // namespace

struct Changes::Step {
    enum Kind { Replace, Rename, Remove } kind;
    QString shown;  // the path the user knows the file by
    QByteArray a;   // replace: the target; rename: from; remove: the file
    QByteArray b;   // rename: to
    Prepared prepared;
    bool skip = false;
};

Changes::Changes(const QString& recordFolder, bool tell)
    : m_recordFolder(nativePath(recordFolder))
    , m_tell(tell)
{
}

Changes::~Changes() = default;

bool Changes::replace(const QString& path, const ChunkSource& next)
{
    if (m_failed)
        return false;
    Step step{Step::Replace, path, {}, {}, {}, false};
    if (!prepare(path, next, false, step.prepared)) {
        const int e = errno;
        m_failed = true;
        m_problem = path + QStringLiteral(": ") + errorText(e);
        if (m_tell)
            reportFailure(path);
        m_steps.clear(); // nothing of the set is kept
        return false;
    }
    step.a = step.prepared.target;
    m_steps.push_back(std::move(step));
    return true;
}

bool Changes::replace(const QString& path, const QByteArray& bytes)
{
    return replace(path, whole(bytes));
}

void Changes::rename(const QString& from, const QString& to)
{
    m_steps.push_back(Step{Step::Rename, from, nativePath(from), nativePath(to), {}, false});
}

void Changes::remove(const QString& path)
{
    m_steps.push_back(Step{Step::Remove, path, nativePath(path), {}, {}, false});
}

bool Changes::commit()
{
    if (m_failed)
        return false; // the failed replacement has been told
    QString firstShown;
    for (const Step& s : m_steps) {
        if (s.kind == Step::Replace) {
            firstShown = s.shown;
            break;
        }
    }
    auto fail = [&](const QString& path, int error, bool oldKept = true) {
        m_failed = true;
        m_problem = path + QStringLiteral(": ") + errorText(error);
        if (m_tell && !firstShown.isEmpty()) {
            g_oldFileKept = oldKept;
            reportFailure(firstShown);
            g_oldFileKept = true;
        }
        return false;
    };
    // Every step is checked before any is taken.
    int live = 0;
    for (Step& s : m_steps) {
        if (s.a.isEmpty() || (s.kind == Step::Rename && s.b.isEmpty()))
            return fail(s.shown, ENOENT);
        if (s.kind == Step::Rename) {
            s.skip = !present(s.a);
            if (!s.skip && present(s.b) && !sameNode(s.a, s.b))
                return fail(decode(s.b), EEXIST);
        } else if (s.kind == Step::Remove) {
            s.skip = !present(s.a);
        }
        live += s.skip ? 0 : 1;
    }
    if (live == 0)
        return true;
    // An earlier action that failed under way is finished first, so that
    // actions are carried out in their order; while it cannot be, no other
    // begins.
    if (!m_recordFolder.isEmpty() && !finishPendingChanges(decode(m_recordFolder)))
        return fail(decode(QByteArray(m_recordFolder + '/' + kRecordName)), EIO);
    QList<QByteArray> folders;
    for (const Step& s : m_steps) {
        if (!s.skip)
            folders.append(folderOf(s.kind == Step::Rename ? s.b : s.a));
        if (!s.skip && s.kind == Step::Rename)
            folders.append(folderOf(s.a));
    }
    // One step is a plain save, a rename or a removal: whole by itself.
    const bool single = live == 1;
    const QByteArray record = m_recordFolder + '/' + kRecordName;
    if (!single) {
        QByteArray text = QByteArray(kRecordHeader) + '\n';
        for (const Step& s : m_steps) {
            if (s.skip)
                continue;
            switch (s.kind) {
            case Step::Replace:
                text += "replace " + s.prepared.temp->path.toHex() + ' ' + s.a.toHex() + '\n';
                break;
            case Step::Rename:
                text += "rename " + s.a.toHex() + ' ' + s.b.toHex() + '\n';
                break;
            case Step::Remove:
                text += "remove " + s.a.toHex() + '\n';
                break;
            }
        }
        text += QByteArray(kRecordEnd) + '\n';
        bool placed = false;
        if (m_recordFolder.isEmpty() || !write(decode(record), text, false, Tell::Nothing, &placed)) {
            const int e = errno;
            // A record the disk did not confirm is no record: nothing is done.
            if (placed)
                ::unlink(record.constData());
            return fail(decode(record), e ? e : EIO);
        }
    }
    // From here the action is under way. A step that fails stops it: the
    // record and the new files it names stay, and the action is finished
    // by the next start (or the next action), never left half done nor
    // carried past the step that failed.
    m_begun = true;
    for (auto s = m_steps.begin(); s != m_steps.end(); ++s) {
        if (s->skip)
            continue;
        int e = 0;
        bool done = true;
        switch (s->kind) {
        case Step::Replace:
            done = place(s->prepared);
            e = errno;
            break;
        case Step::Rename:
            done = renameNoReplace(s->a, s->b, e);
            break;
        case Step::Remove:
            done = removeIfThere(s->a, e);
            break;
        }
        if (done)
            continue;
        if (single)
            return fail(s->shown, e);
        for (auto rest = s; rest != m_steps.end(); ++rest) {
            if (rest->kind == Step::Replace && rest->prepared.temp)
                rest->prepared.temp->made = false; // the record needs it
        }
        return fail(s->shown, e, false);
    }
    // Every step is taken; without the folders' syncs they may not survive
    // a crash, so the action is not done, but nothing is left to finish.
    QByteArray failedFolder;
    bool durable = syncFolders(folders, failedFolder);
    int syncError = errno;
    if (!single) {
        ::unlink(record.constData());
        if (!syncFolder(m_recordFolder) && durable) {
            durable = false;
            syncError = errno;
            failedFolder = m_recordFolder;
        }
    }
    if (!durable)
        return fail(decode(failedFolder), syncError, false);
    return true;
}

QString pendingChangesName()
{
    return QString::fromLatin1(kRecordName);
}

bool finishPendingChanges(const QString& recordFolder)
{
    const QByteArray folder = nativePath(recordFolder);
    if (folder.isEmpty())
        return true;
    const QByteArray record = folder + '/' + kRecordName;
    QByteArray text;
    const ReadResult read = readWhole(decode(record), text);
    if (read.status == ReadResult::Absent)
        return true;
    if (read.failed())
        return false; // kept for a start that can read it
    // The record is written whole by the writer, so one that is not whole
    // or not ours was never a record of an action: it is dropped.
    const QList<QByteArray> lines = text.split('\n');
    struct Line {
        QByteArray kind, a, b;
    };
    QList<Line> steps;
    bool intact = lines.size() >= 3 && lines.first() == kRecordHeader && lines.last().isEmpty()
        && lines[lines.size() - 2] == kRecordEnd;
    for (qsizetype i = 1; intact && i < lines.size() - 2; ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        Line l{words.value(0), QByteArray::fromHex(words.value(1)), QByteArray::fromHex(words.value(2))};
        const bool two = l.kind == "replace" || l.kind == "rename";
        intact = (two ? words.size() == 3 : (l.kind == "remove" && words.size() == 2)) && l.a.startsWith('/')
            && (!two || l.b.startsWith('/')) && !l.a.contains('\0') && !l.b.contains('\0');
        steps.append(l);
    }
    bool ok = true;
    QList<QByteArray> folders;
    if (intact) {
        for (const Line& l : steps) {
            int e = 0;
            if (l.kind == "replace" || l.kind == "rename") {
                // Done already where the file to move is gone. A new version
                // replaces its file; a renamed file never replaces another.
                if (present(l.a)
                    && (l.kind == "replace" ? ::rename(l.a.constData(), l.b.constData()) != 0
                                            : !renameNoReplace(l.a, l.b, e)))
                    ok = false;
                folders.append(folderOf(l.a));
                folders.append(folderOf(l.b));
            } else {
                if (!removeIfThere(l.a, e))
                    ok = false;
                folders.append(folderOf(l.a));
            }
        }
        QByteArray failedFolder;
        ok = syncFolders(folders, failedFolder) && ok;
    }
    if (!ok)
        return false;
    ::unlink(record.constData());
    syncFolder(folder);
    return true;
}

namespace {
// Whether a file name is one of the writer's temporary files.
bool isLeftoverName(QStringView name)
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
} // namespace

int removeLeftovers(const QString& folder)
{
    const QByteArray native = nativePath(folder);
    if (native.isEmpty())
        return 0;
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return 0;
    QList<QByteArray> doomed;
    while (const dirent* e = ::readdir(dir)) {
        if (isLeftoverName(decode(e->d_name)))
            doomed.append(native + '/' + e->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray& path : doomed) {
        struct stat st {};
        // Only files: a folder or a link of that name is nobody's save.
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        syncFolder(native);
    return removed;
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
