#pragma once
// The writer's own pieces, shared by the single save (textfile.cpp) and by
// actions on several files (changes.cpp). Only src/store uses them.
#include "store/textfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <memory>
#include <sys/types.h>

namespace TextFile::Record {
struct Step;
}

namespace TextFile::Writer {

// What a file holds, told by its size and a hash of its bytes: enough to
// know whether a file still holds a version the writer made.
struct Print {
    qint64 size = -1; // -1: not known
    quint64 hash = 0;
    bool known() const { return size >= 0; }
    bool operator==(const Print&) const = default;
};

// The hash of bytes given piece by piece; the pieces may be cut anywhere.
class Hasher {
public:
    void add(const char* data, qsizetype n);
    Print print() const;

private:
    void block(const unsigned char* p);
    quint64 m_lane[4] = {0x9e3779b185ebca87ULL, 0xc2b2ae3d27d4eb4fULL, 0x165667b19e3779f9ULL, 0x27d4eb2f165667c5ULL};
    unsigned char m_buffer[32] = {};
    int m_buffered = 0;
    qint64 m_size = 0;
};

// The print of the file at `path` (links followed). False when it cannot
// be read whole: `error` says why (ENOENT when there is none).
bool printOf(const QByteArray& path, Print& out, int& error);

// Whether a new version may be put in place: a regular file (a link is
// never followed to one) holding exactly what `print` says (when known).
// When it could not be read, `error` (when given) says why; it is 0 when the
// file is not the new version.
bool isNewVersion(const QByteArray& temp, const Print& print, int* error = nullptr);
// Puts a new version in place over `target`, only when it is one: the one
// replace step of a save and of an action. False (errno says why) when not.
bool putInPlace(const QByteArray& temp, const QByteArray& target, const Print& print);

// A save's temporary file: closed, and removed unless it was renamed into
// place or kept, however the save ends (a failed step, or an exception
// thrown while the content is made).
struct TempFile {
    QByteArray path;
    int fd = -1;
    bool made = false;
    bool renamed = false;
    bool kept = false; // an action's record needs it: it stays

    explicit TempFile(QByteArray pattern);
    ~TempFile() { discard(); }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool close();
    // Keeps errno: the failure that led here is the one to tell.
    void discard();
};

// A new version of a file, written whole and synced beside its target,
// waiting to be renamed over it.
struct Prepared {
    std::unique_ptr<TempFile> temp;
    QByteArray target; // links followed
    Print print;       // what the new version holds
};

// Everything of a save but putting the file in place: the checks on what
// stands at the target, the temporary file with the old file's owner and
// mode, the content, the sync. False when any step failed (errno says
// why); nothing is then left behind.
bool prepare(const QString& path, const ChunkSource& next, bool ownerOnly, Prepared& out);

// Takes one step by itself, whole with no record (a save's replacement,
// or an action's only step), by the rules and the code that take an
// action's steps, and syncs its folders: Done, Unchanged (nothing changed)
// or Unconfirmed (taken, but a folder's sync failed). `stoppedAt` and
// `reason` then say what stopped it.
Outcome takeAlone(const Record::Step& step, QByteArray& stoppedAt, QString& reason);

// A whole save of one file. False when it failed; `failure` then says
// which file and how, and `placed` whether the new version is in place
// (its folder's sync failed).
bool save(const QString& path, const ChunkSource& next, bool ownerOnly, Failure& failure, bool* placed = nullptr);

ChunkSource whole(const QByteArray& bytes);

// The target of a link, or the path itself.
QByteArray resolveLink(const QByteArray& path);
// The folder of a file's path ("/" or "." where it has none).
QByteArray folderOf(const QByteArray& path);
// The last name of a path.
QByteArray nameOf(const QByteArray& path);
// The path of `name` in `folder`.
QByteArray join(const QByteArray& folder, const QByteArray& name);
// Syncs a folder (after renames or removals in it); false when it fails
// (errno says why).
bool syncFolder(const QByteArray& folder);

} // namespace TextFile::Writer
