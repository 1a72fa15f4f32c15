#pragma once
// Whole-file writes that never leave a torn file: the text goes to a
// temporary file beside the target, is synced, renamed over the old file,
// and the folder is synced. A write that fails leaves the old file intact
// and is reported through the save-failure handler.
#include <QByteArray>
#include <QString>
#include <functional>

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

// Reads the whole file; no value when it does not exist or cannot be read.
bool readAll(const QString& path, QByteArray& out);

// Splits text at LF, CR LF or a lone CR.
QList<QStringView> splitLines(QStringView text);

// Who is told about a file that could not be saved. The window layer
// installs one that shows a message; without one, failures are silent.
using FailureHandler = std::function<void(const QString& path)>;
void setFailureHandler(FailureHandler handler);
void reportFailure(const QString& path);

} // namespace TextFile
