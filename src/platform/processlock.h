#pragma once
// A lock file that says which running copy of the program holds something
// (a data folder, the single-copy hand-over). The holder keeps the file
// open with a kernel lock (flock) on it for as long as it runs, so the lock
// ends with the process however it ends, and writes its process number on
// the first line for people and older tools to read. Whether a copy holds
// it is decided by the kernel lock alone: a file left empty by a power cut,
// one holding garbage or the number of a process that is gone (or reused),
// an unreadable file, a dangling link or an empty folder in its place is
// stale and is taken over. Only a lock held by a running copy refuses. A
// lock whose process number cannot be written (a full disk, a failed sync)
// is held all the same, and standard error says so.
#include <QString>

class ProcessLock {
public:
    enum class State {
        Held,          // this process holds it
        HeldByAnother, // a running copy holds it
        Unavailable,   // no lock can be had here (see error())
    };

    explicit ProcessLock(const QString& path);
    ~ProcessLock(); // releases the lock and removes the file
    ProcessLock(const ProcessLock&) = delete;
    ProcessLock& operator=(const ProcessLock&) = delete;

    // Takes the lock if nobody running holds it.
    State acquire();
    // Why the lock could not be had, for a message (or, with the lock
    // held, why its process number could not be written).
    QString error() const { return m_error; }
    QString path() const { return m_path; }

private:
    QString m_path;
    QString m_error;
    int m_fd = -1;
};
