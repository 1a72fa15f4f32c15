// A failing disk for a child process, loaded with LD_PRELOAD: it counts
// the file operations on the program's own files (opens, reads, writes,
// syncs and renames under the folders named in CW_FAULT_PATHS) and fails
// the Nth one of one kind with the chosen error, once. Everything else
// (Qt's plugins, fonts, /proc) passes untouched and uncounted.
//
//   CW_FAULT_PATHS  folders and file-name prefixes, separated by '\n'. An
//                   entry ending in '/' stands for that folder, itself and
//                   everything below it; one beginning with '=' for that
//                   path alone; any other entry is a prefix (a file and the
//                   temporary files made beside it).
//   CW_FAULT_OP     open, read, write, sync, rename or unlink (unset: count
//                   only)
//   CW_FAULT_N      which one of that kind fails, from 1
//   CW_FAULT_ERRNO  EIO, ENOSPC or EACCES; or SIGKILL: the process is
//                   killed at that operation, before it is carried out
//   CW_FAULT_LOG    a file that gets one line per counted operation
//                   ("<kind> <n> <path>", with " FAILED" on the failed
//                   one) and the marks the process sets.
//
// After each rename onto a watched file the log gets "wrote <path> <hash>
// <size>", the FNV-1a hash of what now stands there: the whole versions a
// session writes, also those a later write in the same step replaces.
//
// The process under test finds two functions with dlsym: cw_iofault_mark
// writes a line of its own to the log (the steps of a session), and
// cw_iofault_pause stops counting while it reads its own files.
#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <csignal>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

namespace {

enum Kind { kOpen, kRead, kWrite, kSync, kRename, kUnlink, kKinds };
const char* const kKindNames[kKinds] = {"open", "read", "write", "sync", "rename", "unlink"};

constexpr int kMaxEntries = 16;
constexpr int kMaxFds = 4096;

struct State {
    bool ready = false;
    char entries[kMaxEntries][4096];
    int entryCount = 0;
    int failKind = -1;
    long failAt = 0;
    int failErrno = EIO;
    bool kill = false;
    int logFd = -1;
    std::atomic<long> counts[kKinds];
    std::atomic<bool> failed{false};
    std::atomic<int> paused{0};
    // The path of each descriptor opened on a watched file ("" otherwise).
    char* fdPaths[kMaxFds];
};

State g;

template <typename F>
F real(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

using WriteFn = ssize_t (*)(int, const void*, size_t);

void rawWrite(const char* text, size_t n)
{
    static WriteFn w = real<WriteFn>("write");
    if (g.logFd >= 0 && w)
        w(g.logFd, text, n);
}

void init()
{
    if (g.ready)
        return;
    g.ready = true;
    if (const char* paths = std::getenv("CW_FAULT_PATHS")) {
        const char* p = paths;
        while (*p && g.entryCount < kMaxEntries) {
            const char* end = std::strchr(p, '\n');
            const size_t n = end ? size_t(end - p) : std::strlen(p);
            if (n > 0 && n < sizeof g.entries[0]) {
                std::memcpy(g.entries[g.entryCount], p, n);
                g.entries[g.entryCount][n] = 0;
                ++g.entryCount;
            }
            if (!end)
                break;
            p = end + 1;
        }
    }
    if (const char* op = std::getenv("CW_FAULT_OP")) {
        for (int k = 0; k < kKinds; ++k) {
            if (std::strcmp(op, kKindNames[k]) == 0)
                g.failKind = k;
        }
    }
    if (const char* n = std::getenv("CW_FAULT_N"))
        g.failAt = std::atol(n);
    if (const char* e = std::getenv("CW_FAULT_ERRNO"); e && std::strcmp(e, "SIGKILL") == 0)
        g.kill = true;
    else if (e)
        g.failErrno = std::strcmp(e, "ENOSPC") == 0 ? ENOSPC : std::strcmp(e, "EACCES") == 0 ? EACCES : EIO;
    if (const char* log = std::getenv("CW_FAULT_LOG")) {
        using OpenFn = int (*)(const char*, int, ...);
        static OpenFn o = real<OpenFn>("open");
        g.logFd = o(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }
}

bool watched(const char* path)
{
    init();
    if (!path || path[0] != '/')
        return false;
    for (int i = 0; i < g.entryCount; ++i) {
        const char* e = g.entries[i];
        const size_t n = std::strlen(e);
        if (e[0] == '=') {
            if (std::strcmp(path, e + 1) == 0)
                return true;
        } else if (n > 1 && e[n - 1] == '/') {
            // The folder itself, or anything below it.
            if (std::strncmp(path, e, n - 1) == 0 && (path[n - 1] == 0 || path[n - 1] == '/'))
                return true;
        } else if (std::strncmp(path, e, n) == 0) {
            return true;
        }
    }
    return false;
}

const char* fdPath(int fd)
{
    return fd >= 0 && fd < kMaxFds ? g.fdPaths[fd] : nullptr;
}

void remember(int fd, const char* path)
{
    if (fd < 0 || fd >= kMaxFds)
        return;
    std::free(g.fdPaths[fd]);
    g.fdPaths[fd] = path ? strdup(path) : nullptr;
}

// Counts one operation; true when it is the one to fail (errno is set).
bool fails(Kind kind, const char* path)
{
    init();
    if (g.paused.load())
        return false;
    const long n = ++g.counts[kind];
    const bool fail = kind == g.failKind && n == g.failAt && !g.failed.exchange(true);
    char line[4600];
    const int len = std::snprintf(line, sizeof line, "%s %ld %s%s\n", kKindNames[kind], n, path, fail ? " FAILED" : "");
    if (len > 0)
        rawWrite(line, size_t(len) < sizeof line ? size_t(len) : sizeof line - 1);
    if (fail && g.kill)
        ::kill(::getpid(), SIGKILL);
    if (fail)
        errno = g.failErrno;
    return fail;
}

// The path an *at() call names, when it names one absolutely (the program
// itself always does).
const char* atPath(int dirfd, const char* path)
{
    (void)dirfd;
    return path;
}

template <typename OpenFn, typename... Mode>
int openVia(const char* name, const char* path, int flags, Mode... mode)
{
    static OpenFn o = real<OpenFn>(name);
    if (!watched(path)) {
        const int fd = o(path, flags, mode...);
        remember(fd, nullptr);
        return fd;
    }
    if (fails(kOpen, path))
        return -1;
    const int fd = o(path, flags, mode...);
    remember(fd, path);
    return fd;
}

template <typename OpenAtFn, typename... Mode>
int openAtVia(const char* name, int dirfd, const char* path, int flags, Mode... mode)
{
    static OpenAtFn o = real<OpenAtFn>(name);
    if (!watched(atPath(dirfd, path))) {
        const int fd = o(dirfd, path, flags, mode...);
        remember(fd, nullptr);
        return fd;
    }
    if (fails(kOpen, path))
        return -1;
    const int fd = o(dirfd, path, flags, mode...);
    remember(fd, path);
    return fd;
}

mode_t modeOf(int flags, va_list ap)
{
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? mode_t(va_arg(ap, int)) : 0;
}

template <typename TempFn, typename... Extra>
int tempVia(const char* name, char* templ, Extra... extra)
{
    static TempFn t = real<TempFn>(name);
    if (watched(templ) && fails(kOpen, templ))
        return -1;
    const int fd = t(templ, extra...);
    remember(fd, watched(templ) ? templ : nullptr);
    return fd;
}

bool fdFails(Kind kind, int fd)
{
    const char* p = fdPath(fd);
    return p && fails(kind, p);
}

// The FNV-1a hash (64 bits) and size of a file, as "<16 hex digits> <size>".
void logWritten(const char* path)
{
    using OpenFn = int (*)(const char*, int, ...);
    using ReadFn = ssize_t (*)(int, void*, size_t);
    using CloseFn = int (*)(int);
    static OpenFn o = real<OpenFn>("open");
    static ReadFn r = real<ReadFn>("read");
    static CloseFn c = real<CloseFn>("close");
    const int fd = o(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    unsigned long long hash = 14695981039346656037ull;
    long long size = 0;
    unsigned char buf[65536];
    for (;;) {
        const ssize_t n = r(fd, buf, sizeof buf);
        if (n <= 0)
            break;
        for (ssize_t i = 0; i < n; ++i)
            hash = (hash ^ buf[i]) * 1099511628211ull;
        size += n;
    }
    c(fd);
    char line[4400];
    const int len = std::snprintf(line, sizeof line, "wrote %s %016llx %lld\n", path, hash, size);
    if (len > 0)
        rawWrite(line, size_t(len) < sizeof line ? size_t(len) : sizeof line - 1);
}

bool renameFails(const char* from, const char* to)
{
    if (!watched(from) && !watched(to))
        return false;
    char both[8300];
    std::snprintf(both, sizeof both, "%s -> %s", from, to);
    return fails(kRename, both);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) void cw_iofault_mark(const char* text)
{
    init();
    char line[4200];
    const int len = std::snprintf(line, sizeof line, "mark %s\n", text);
    if (len > 0)
        rawWrite(line, size_t(len) < sizeof line ? size_t(len) : sizeof line - 1);
}

__attribute__((visibility("default"))) void cw_iofault_pause(int on)
{
    g.paused += on ? 1 : -1;
}

int open(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openVia<int (*)(const char*, int, ...)>("open", path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openVia<int (*)(const char*, int, ...)>("open64", path, flags, mode);
}

int __open_2(const char* path, int flags)
{
    return openVia<int (*)(const char*, int)>("__open_2", path, flags);
}

int __open64_2(const char* path, int flags)
{
    return openVia<int (*)(const char*, int)>("__open64_2", path, flags);
}

int openat(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openAtVia<int (*)(int, const char*, int, ...)>("openat", dirfd, path, flags, mode);
}

int openat64(int dirfd, const char* path, int flags, ...)
{
    va_list ap;
    va_start(ap, flags);
    const mode_t mode = modeOf(flags, ap);
    va_end(ap);
    return openAtVia<int (*)(int, const char*, int, ...)>("openat64", dirfd, path, flags, mode);
}

int __openat_2(int dirfd, const char* path, int flags)
{
    return openAtVia<int (*)(int, const char*, int)>("__openat_2", dirfd, path, flags);
}

int __openat64_2(int dirfd, const char* path, int flags)
{
    return openAtVia<int (*)(int, const char*, int)>("__openat64_2", dirfd, path, flags);
}

int mkstemp(char* templ)
{
    return tempVia<int (*)(char*)>("mkstemp", templ);
}

int mkstemp64(char* templ)
{
    return tempVia<int (*)(char*)>("mkstemp64", templ);
}

int mkostemp(char* templ, int flags)
{
    return tempVia<int (*)(char*, int)>("mkostemp", templ, flags);
}

int mkostemp64(char* templ, int flags)
{
    return tempVia<int (*)(char*, int)>("mkostemp64", templ, flags);
}

int close(int fd)
{
    static auto c = real<int (*)(int)>("close");
    remember(fd, nullptr);
    return c(fd);
}

ssize_t read(int fd, void* buf, size_t n)
{
    static auto r = real<ssize_t (*)(int, void*, size_t)>("read");
    if (fdFails(kRead, fd))
        return -1;
    return r(fd, buf, n);
}

ssize_t __read_chk(int fd, void* buf, size_t n, size_t buflen)
{
    static auto r = real<ssize_t (*)(int, void*, size_t, size_t)>("__read_chk");
    if (fdFails(kRead, fd))
        return -1;
    return r(fd, buf, n, buflen);
}

ssize_t pread(int fd, void* buf, size_t n, off_t at)
{
    static auto r = real<ssize_t (*)(int, void*, size_t, off_t)>("pread");
    if (fdFails(kRead, fd))
        return -1;
    return r(fd, buf, n, at);
}

ssize_t pread64(int fd, void* buf, size_t n, off64_t at)
{
    static auto r = real<ssize_t (*)(int, void*, size_t, off64_t)>("pread64");
    if (fdFails(kRead, fd))
        return -1;
    return r(fd, buf, n, at);
}

ssize_t readv(int fd, const struct iovec* iov, int count)
{
    static auto r = real<ssize_t (*)(int, const struct iovec*, int)>("readv");
    if (fdFails(kRead, fd))
        return -1;
    return r(fd, iov, count);
}

ssize_t write(int fd, const void* buf, size_t n)
{
    static auto w = real<ssize_t (*)(int, const void*, size_t)>("write");
    if (fdFails(kWrite, fd))
        return -1;
    return w(fd, buf, n);
}

ssize_t pwrite(int fd, const void* buf, size_t n, off_t at)
{
    static auto w = real<ssize_t (*)(int, const void*, size_t, off_t)>("pwrite");
    if (fdFails(kWrite, fd))
        return -1;
    return w(fd, buf, n, at);
}

ssize_t pwrite64(int fd, const void* buf, size_t n, off64_t at)
{
    static auto w = real<ssize_t (*)(int, const void*, size_t, off64_t)>("pwrite64");
    if (fdFails(kWrite, fd))
        return -1;
    return w(fd, buf, n, at);
}

ssize_t writev(int fd, const struct iovec* iov, int count)
{
    static auto w = real<ssize_t (*)(int, const struct iovec*, int)>("writev");
    if (fdFails(kWrite, fd))
        return -1;
    return w(fd, iov, count);
}

int fsync(int fd)
{
    static auto s = real<int (*)(int)>("fsync");
    if (fdFails(kSync, fd))
        return -1;
    return s(fd);
}

int fdatasync(int fd)
{
    static auto s = real<int (*)(int)>("fdatasync");
    if (fdFails(kSync, fd))
        return -1;
    return s(fd);
}

int rename(const char* from, const char* to)
{
    static auto r = real<int (*)(const char*, const char*)>("rename");
    if (renameFails(from, to))
        return -1;
    const int result = r(from, to);
    if (result == 0 && watched(to) && !g.paused.load())
        logWritten(to);
    return result;
}

int renameat(int fromDir, const char* from, int toDir, const char* to)
{
    static auto r = real<int (*)(int, const char*, int, const char*)>("renameat");
    if (renameFails(atPath(fromDir, from), atPath(toDir, to)))
        return -1;
    const int result = r(fromDir, from, toDir, to);
    if (result == 0 && watched(to) && !g.paused.load())
        logWritten(to);
    return result;
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags)
{
    static auto r = real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
    if (renameFails(atPath(fromDir, from), atPath(toDir, to)))
        return -1;
    const int result = r(fromDir, from, toDir, to, flags);
    if (result == 0 && watched(to) && !g.paused.load())
        logWritten(to);
    return result;
}

int unlink(const char* path)
{
    static auto u = real<int (*)(const char*)>("unlink");
    if (watched(path) && fails(kUnlink, path))
        return -1;
    return u(path);
}

int unlinkat(int dirfd, const char* path, int flags)
{
    static auto u = real<int (*)(int, const char*, int)>("unlinkat");
    if (watched(atPath(dirfd, path)) && fails(kUnlink, path))
        return -1;
    return u(dirfd, path, flags);
}

int remove(const char* path)
{
    static auto r = real<int (*)(const char*)>("remove");
    if (watched(path) && fails(kUnlink, path))
        return -1;
    return r(path);
}

} // extern "C"
