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
#include <QByteArray>
#include <QString>
#include <functional>

class QFile;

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

// Reads the whole file; false when it does not exist or cannot be read.
bool readAll(const QString& path, QByteArray& out);
// Opens a file for reading by its file-system name (see above).
bool openForReading(QFile& file, const QString& path);
// Opens a file the user named to read whole, such as an import source:
// a regular file only (a pipe, a device or a folder is never opened in a
// way that could wait or read without end), of at most `maxBytes`.
enum class SourceRefusal { None, CannotOpen, Folder, Pipe, Device, Socket, NotAFile, TooLarge };
SourceRefusal openSource(QFile& file, const QString& path, qint64 maxBytes);
bool exists(const QString& path);
bool removeFile(const QString& path);
bool renameFile(const QString& from, const QString& to);
// The file-system name of a path; empty for a path holding NUL, which no
// file can have (the name would be cut short there).
QByteArray nativePath(const QString& path);

// File bytes to text and back, keeping every byte (see above).
QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);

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
