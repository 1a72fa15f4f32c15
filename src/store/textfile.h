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
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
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
// copy is in place once true, though its folder's sync may have failed),
// and `problem` (when given) then says which file and why.
bool copyFile(const QString& from, const QString& to, QString* problem = nullptr);

// Where the files stand once a save, or an action on several files, is
// over: the one word for it, from the writer up to the windows.
enum class Outcome {
    Done,        // every step is taken and on the disk
    Unchanged,   // nothing changed: every file holds its previous version
    Finishing,   // an action on several files is under way: its record stands and its
                 // new files are written, and the next save or start finishes it
    Unconfirmed, // every step is taken, but the disk did not confirm the last of them
};

// A save that failed, as the user is told of it: which file, why, and
// what the user will find.
struct Failure {
    QString path;   // the file that could not be saved
    QString reason; // why: the system's text, or "<file>: <text>" where another file stopped it
    Outcome kept = Outcome::Unchanged;
    // Set when an earlier action left under way, which could not be
    // finished, kept this one from beginning: what it was and why.
    QString earlierAction;
    QString earlierProblem;
    // ... and it can never be finished as its record stands: no save goes
    // on until it is set aside, which the next start offers.
    bool earlierUnfinishable = false;
};

// An action that changes several files (a ledger's two files, BookList,
// renames and removals of a ledger's files) is all or nothing under a kill:
// the new contents are written and synced to temporary files first, then a
// record naming every step of the action is written, the steps are carried
// out in order, the folders synced and the record removed. A process that
// dies before the record stands leaves every file as it was; one that dies
// after leaves the record, and the next start (or the next action) finishes
// it with the same code that carries the steps out here. A step that fails
// stops the action there: the record and every new file it names stay for
// the next try. The record names its files relative to the folder above
// the one that holds it, and never acts on a file elsewhere.
class Changes {
public:
    // The record lives in `recordFolder` (the data folder); the action's
    // files lie there and in the folder above. A failure is told (with the
    // file it concerns) unless `tell` is false.
    explicit Changes(const QString& recordFolder, bool tell = true);
    ~Changes(); // an uncommitted set leaves no temporary file
    Changes(const Changes&) = delete;
    Changes& operator=(const Changes&) = delete;

    // What the action is, for the user should it be left under way
    // ("renaming the ledger \"Home\" to \"Office\"").
    void describe(const QString& action) { m_about = action; }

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

    using Outcome = TextFile::Outcome;
    // Carries the set out, first finishing an earlier action left under
    // way (while that cannot be finished, this one does not begin). False
    // when it could not: problem() says which file and why
    // ("<path>: <reason>") and outcome() what the files hold.
    bool commit();
    QString problem() const { return m_problem; }
    Outcome outcome() const { return m_outcome; }

private:
    struct Step;
    struct Planned;
    // The steps of commit, in order; each false when the action stops
    // there, with its outcome set (by fail).
    bool finishEarlier(const Planned& planned);
    bool plan(Planned& planned);
    bool takeOnly(const Planned& planned);          // Done, Unchanged or Unconfirmed
    bool writeRecord(const Planned& planned);       // Unchanged, or Finishing where it stands and cannot go
    bool takeRecorded(const Planned& planned);      // Finishing where a step fails
    bool removeRecord(const Planned& planned);      // Done, or Unconfirmed
    bool done();
    bool fail(const QString& shown, const QString& reason, Outcome outcome, const QString& problemPath = QString());
    QString m_recordFolder;
    std::vector<Step> m_steps;
    QString m_about;
    bool m_tell = true;
    bool m_failed = false;
    Outcome m_outcome = Outcome::Unchanged;
    QString m_problem;
    Failure m_earlier;
};

// What stands of an action left under way once finishing it was tried.
struct PendingChanges {
    enum State {
        None,         // no record stands: there was none, or it is finished
        Waiting,      // a record stands that a later try may finish (the disk refused a
                      // step or a read, or another copy of the program may be under way)
        Unfinishable, // one that can never be finished as it stands
        Unknown,      // one that cannot be read or trusted: it may concern any file,
                      // and can never be finished either
    };
    State state = None;
    QString action;          // what the action was, as the record says
    QString problem;         // "<path>: <reason>" of what stopped the finishing
    QString record;          // the record's path
    // Everything it may still need (native paths), in the order it names
    // them: each file it names, where it names it and where the data folder
    // now lies, and its new versions. Nobody's leftovers.
    QList<QByteArray> needed;
    // The files it has still to replace, each with the file that holds its
    // new version (full paths).
    QList<QPair<QString, QString>> newVersions;
    bool standing() const { return state != None; }
    bool finished() const { return state == None; }
    // Whether the user may set it aside: it can never be finished, and no
    // other copy of the program may be at work on it.
    bool mayBeSetAside() const;
};
// With the data folder's lock held (at start, and before every action):
// carries out what a record in `recordFolder` names, with the same code
// and rules as the action, and then removes the record. Every step is
// checked before any is taken: while one cannot be, nothing is done. A step
// that fails stops it: the record and every new file it names then stay. A
// record that cannot be finished as it stands is never dropped: one that
// cannot be read, is not whole, fails its checksum or is past any size the
// program writes; one naming a step the program never takes (outside the
// two folders, on a folder, BookList removed or renamed, a file moved from
// one folder to the other); one whose new version is missing, or is not a
// regular file holding exactly what the record says.
PendingChanges finishPendingChanges(const QString& recordFolder);
// The same, read only: nothing is carried out.
PendingChanges readPendingChanges(const QString& recordFolder);
// While another copy of the program may be under way on the same data
// (its lock could not be had), nothing is finished, nor offered to be set
// aside, nor swept as a leftover: false.
void setMayFinishPendingChanges(bool may);
// Whether a standing record may need the file at `path` (native): by the
// place it names or by where the data folder now lies, the same file under
// any name; anything when it cannot be read.
bool neededBy(const PendingChanges& left, const QByteArray& path);
// The name of that record in its folder.
QString pendingChangesName();

// Sets a record that cannot be finished aside, removing nothing: a folder
// "Unfinished change <date> <hh.mm>" is made in the data folder, the
// record and the new versions it names are moved into it, and a copy of
// each other file it names (the ledgers' current files, which stay where
// they are and open as they stand) is put beside them. A record that
// cannot be read takes every new version of the program's making in the
// two folders with it. Every step is synced.
struct SetAside {
    bool done = false;     // the record is gone from its place
    QString folder;        // where the set-aside files lie
    QString problem;       // "<path>: <reason>" when it could not be done
    QStringList moved;     // the new versions moved into the folder (their paths before)
    QStringList copied;    // the ledger files copied into it
    // Each ledger file whose copy could not be made, and why ("<path>: <reason>").
    QList<QPair<QString, QString>> notCopied;
};
SetAside setAsidePendingChanges(const QString& recordFolder, const QDateTime& when);

// Removes the temporary files of saves that were killed, from `folder`
// only (not below it): files named as the writer names its temporary
// files, and nothing else; never one that `left` needs, and none while
// another copy may be under way (setMayFinishPendingChanges). Returns how
// many were removed.
int removeLeftovers(const QString& folder, const PendingChanges& left = {});
// Whether a file name is one the writer gives its temporary files.
bool isTemporaryName(QStringView name);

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
    // The error number the failed open or read met (0 when none did, or
    // when the name holds something other than a regular file).
    int error() const { return m_error; }

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    int m_fd = -1;
    qint64 m_size = 0;
    qint64 m_offset = 0; // where the next read starts
    int m_error = 0;     // see error()
    QString m_path;
};

// The system's text for an error number ("Input/output error").
QString errorText(int error);

// Whether anything stands at the file-system name `native` (a link itself
// counts, wherever it leads).
bool present(const QByteArray& native);
// Whether two file-system names lead to one file (links followed): the
// same name, or one file under two (letter case, on a file system that
// ignores it).
bool sameFile(const QByteArray& a, const QByteArray& b);
// Whether another file than `from` stands at `to`: a rename never
// replaces one, whoever asks, the action or the window that offers it.
bool takenByAnother(const QByteArray& from, const QByteArray& to);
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
using FailureHandler = std::function<void(const Failure& failure)>;
void setFailureHandler(FailureHandler handler);
void reportFailure(const Failure& failure);
// While one lives, every failure reported on this thread is kept in it
// (the innermost one) instead of reaching the handler: for a caller that
// tells the user itself, in its own words, or must not wait on a message.
class HeldFailures {
public:
    HeldFailures();
    ~HeldFailures();
    HeldFailures(const HeldFailures&) = delete;
    HeldFailures& operator=(const HeldFailures&) = delete;
    QList<Failure> failures;

private:
    HeldFailures* m_outer;
};

// The call that flushes a file or a folder to the disk (fsync by default).
// Returns 0 or -1 with errno set, like fsync; nullptr restores fsync.
using SyncFunction = int (*)(int fd);
void setSyncFunction(SyncFunction sync);

} // namespace TextFile
