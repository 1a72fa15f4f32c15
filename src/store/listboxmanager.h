#pragma once
// The row-file store: a list's rows in a text file of the data folder, one
// line per row, each cell's text followed by "@#@".
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include "store/textfile.h"

class ListModel;

namespace ListboxManager {

// The data folder (Library/Application Support/Coinwheel/Books); set once
// at start-up.
extern QString ProgramDataFolder;

inline constexpr QStringView kSeparator = u"@#@";

// Whether a file name can be used in the data folder without leading out of
// it: not empty, no "/" or NUL, not "." or "..".
bool usableFileName(QStringView name);

// Writes every row of the list to the file of that name in the data
// folder, replacing it whole (never torn). Returns false when it could not
// be written; the old file is then unchanged and the failure reported.
// Nothing is written without a data folder or with an empty name. With
// `changes`, the new file is written and waits for the set's commit.
bool saveListBox(const ListModel& list, const QString& name, TextFile::Changes* changes = nullptr);

// Appends the rows of the named file to the list; never removes rows.
// Empty lines add no row. For account files ("AccountData" in the name)
// every row gets its picture: CWIcon242 for the list's first row,
// accountPlus9 for "Revenue", accountMinus9 for anything else.
// A missing file adds no row. A file that exists but cannot be opened or
// read to its end adds no row either, and the result says which file and
// why; the caller must not take the list for the file's rows.
TextFile::ReadResult loadListBox(ListModel& list, const QString& name);

// The one rule for what a cell holds. Text is stored as typed when it
// holds no line end (LF or CR; U+2028 and U+2029 end no line of a row file
// and are kept as typed), no separator "@#@", does not
// end in "@#" (which would merge with the separator after it), and its
// characters standing for bytes read back (ByteText::readsBack).
bool isStorable(QStringView text);
// The text a cell is stored as: the same text when it is storable;
// otherwise line ends become spaces, the separator loses its "#", a
// trailing "@#" its "#", and characters standing for bytes are kept apart,
// so the saved file always reads back cell for cell.
QString storableCell(QStringView text);
// What an editor says of typed text that is not stored as typed, or empty
// text when it is. It names what the text holds: "`what` cannot hold a
// line break." (a line end), "... the text "@#@"." or "... cannot end in
// "@#"." in that order, followed by the editor's `request` if any; for
// characters standing for bytes that would not read back,
// ByteText::typedProblem's words.
QString typedProblem(QStringView text, const QString& what, const QString& request = QString());

// Row-file bytes of a list, and rows from row-file text (used by the two
// operations above, and by tools that read ledgers directly).
QByteArray serialize(const ListModel& list);
void appendFromText(ListModel& list, QStringView text, bool accountPictures);
// The same from the file's bytes (UTF-8; bytes that are not UTF-8 are kept
// as TextFile::decode keeps them, so a save writes them back unchanged).
void appendFromBytes(ListModel& list, QByteArrayView bytes, bool accountPictures);
// The same, reading the file a piece at a time (what loading does).
// Returns false, adding no row, when a read fails before the end.
bool appendFromFile(ListModel& list, QIODevice& file, bool accountPictures, qsizetype pieceSize = 1 << 20);

} // namespace ListboxManager
