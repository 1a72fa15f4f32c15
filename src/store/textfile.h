#pragma once
// Whole-file writes that never leave a torn file: the text goes to a
// temporary file beside the target, is synced, renamed over the old file,
// and the folder is synced. A write or sync that fails makes the save fail;
// it is reported through the save-failure handler, and the old file stays
// intact unless only the final folder sync failed.
//
// File text is UTF-8. Bytes that are not part of a valid UTF-8 sequence are
// kept as one character each (byte b as U+F700+b, b = 0x80..0xFF), so that
// what is read is written back byte for byte. A valid UTF-8 sequence for
// one of those characters is itself kept byte by byte, so reading and then
// writing any file gives back exactly its bytes. Paths are turned into file
// system names the same way, so a name read from a file opens the file
// whose name has those very bytes.
#include "platform/bytetext.h"

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <functional>
#include <vector>

namespace TextFile {

// Writes `bytes` to `path`. Returns false (and reports) on failure.
bool writeAtomic(const QString& path, const QByteArray& bytes);
// Same for content made piece by piece (a big ledger need not be held in
// memory twice): `next` fills the emptied chunk it is given and returns
// false with the last one.
using ChunkSource = std::function<bool(QByteArray& chunk)>;
bool writeAtomicChunks(const QString& path, const ChunkSource& next);
// Same, and sets owner-only permissions on the new file.
bool writeAtomicPrivate(const QString& path, const QByteArray& bytes);
// Like writeAtomic, but tells nobody of a failure: for files whose loss is
// not worth a message, the window positions.
bool writeAtomicUntold(const QString& path, const QByteArray& bytes);
// A save follows a link to its target, keeps the old file's mode and,
// where this process may set them, its owner and group. It never replaces
// what is not a regular file (a device, a pipe, a folder: a window-position
// file linked to the null device, say): such a save fails.
// Copies a file through the reader and the writer, under the writer's
// rules, telling nobody of a failure; false when nothing was copied (the
// copy is in place once true, though its folder's sync may have failed).
bool copyFile(const QString& from, const QString& to);

// An action that changes several files (a ledger's two files, BookList,
// renames and removals of a ledger's files) is all or nothing under a kill:
// the new contents are written and synced to temporary files first, then a
// record naming every step of the action is written, the steps are carried
// out in order, the folders synced and the record removed. A process that
// dies before the record stands leaves every file as it was; one that dies
// after leaves the record, and the next start finishes it
// (finishPendingChanges), so the files are as after the action.
class Changes {
public:
    // The record lives in `recordFolder` (the data folder). A failure is
    // told (with the first replaced file) unless `tell` is false.
    explicit Changes(const QString& recordFolder, bool tell = true);
    ~Changes(); // an uncommitted set leaves no temporary file
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

    // The new contents of `path`, written and synced now beside it under
    // the writer's rules (links followed, owner and mode kept, only a
    // regular file replaced). False when that failed: the failure is told
    // with `path` and the set will not commit.
    bool replace(const QString& path, const ChunkSource& next);
    bool replace(const QString& path, const QByteArray& bytes);
    // `from` gets the name `to` at commit; a `from` that does not exist
    // then is passed over. Never replaces another file at `to`.
    void rename(const QString& from, const QString& to);
    // `path` is removed at commit, when it exists.
    void remove(const QString& path);

    // Carries the set out. False when it could not: problem() says which
    // file and why ("<path>: <reason>"). A failure before any file was
    // touched (a step refused, the record not written) leaves every file as
    // it was; one once the first step was taken (begun()) leaves the
    // record, so that the next start finishes the action.
    bool commit();
    QString problem() const { return m_problem; }
    bool begun() const { return m_begun; }

private:
    struct Step;
    QByteArray m_recordFolder;
    std::vector<Step> m_steps;
    bool m_tell = true;
    bool m_failed = false;
    bool m_begun = false;
    QString m_problem;
};

// At start, with the data folder's lock held: carries out what a record in
// `recordFolder` names, then removes the record. A record that is not
// whole or not the program's is removed without acting on it. Returns
// false when a step could not be finished (the record then stays).
bool finishPendingChanges(const QString& recordFolder);
// The name of that record in its folder.
QString pendingChangesName();

// Removes the temporary files of saves that were killed, from `folder`
// only (not below it): files named as the writer names its temporary
// files, and nothing else. Returns how many were removed.
int removeLeftovers(const QString& folder);

// Reads the whole file; false when it does not exist or cannot be read.
bool readAll(const QString& path, QByteArray& out);

// What reading a whole file came to: read to its end, absent (no file of
// that name: an empty one where the caller says so), or failed (it exists
// but could not be opened or read to its end; `problem` says which file
// and why, "<path>: <reason>"). An end of file is the only end of a file.
// Only a regular file is read: a folder, a pipe, a device or a socket is a
// file that cannot be read, and `kind` says which it was.
struct ReadResult {
    enum Status { Whole, Absent, Failed };
    enum Kind { RegularFile, Folder, Pipe, Device, Socket, OtherKind };
    Status status = Whole;
    QString problem;
    Kind kind = RegularFile;
    bool failed() const { return status == Failed; }
};
ReadResult readWhole(const QString& path, QByteArray& out);

// A file open for reading, every read checked: read() gives -1 once a read
// has failed (errorString() says why), 0 only at the end of the file. It is
// the one way the program opens a file to read: a regular file only, opened
// without waiting (a pipe never blocks it, a terminal never becomes its
// own), and read no further than the size it had when it was opened, so a
// file that grows meanwhile cannot keep it reading.
class InputFile : public QIODevice {
public:
    InputFile() = default;
    ~InputFile() override;
    // Opens the file by its file-system name (see above).
    ReadResult open(const QString& path);
    void close() override;
    qint64 size() const override { return m_size; }
    bool seek(qint64 pos) override;
    // "<path>: <reason>" for the failure of open or read.
    QString problem() const;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_offset = 0; // where the next read starts
    bool m_failed = false;
    QString m_path;
};

// The system's text for an error number ("Input/output error").
QString errorText(int error);
// Syncs a folder (after renames or removals in it); false when it fails.
bool syncFolder(const QString& folder);

bool exists(const QString& path);
bool removeFile(const QString& path);
bool renameFile(const QString& from, const QString& to);
// The file-system name of a path (platform/bytetext.h).
using ByteText::nativePath;

// File bytes to text and back, keeping every byte (platform/bytetext.h).
using ByteText::decode;
using ByteText::encode;
using ByteText::standsForByte;

// Splits text at LF, CR LF or a lone CR.
QList<QStringView> splitLines(QStringView text);

// Who is told about a file that could not be saved. The window layer
// installs one that shows a message; without one, failures are silent.
using FailureHandler = std::function<void(const QString& path)>;
void setFailureHandler(FailureHandler handler);
void reportFailure(const QString& path);
// Whether the file of the last failure still holds its previous version
// (false only when the new file was in place but the folder's sync failed).
bool oldFileKept();

// The call that flushes a file or a folder to the disk (fsync by default).
// Returns 0 or -1 with errno set, like fsync; nullptr restores fsync.
using SyncFunction = int (*)(int fd);
void setSyncFunction(SyncFunction sync);

} // namespace TextFile
