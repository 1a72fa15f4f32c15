#pragma once
// The ledger's files in the data folder and the ledger list "BookList".
#include "store/textfile.h"

#include <QString>
#include <QStringList>

class ListModel;

namespace LedgerFiles {

// A ledger name always begins with two spaces; file names are the ledger
// name followed directly by these words.
inline QString accountFile(const QString& ledger) { return ledger + QStringLiteral("AccountData"); }
inline QString transFile(const QString& ledger) { return ledger + QStringLiteral("TransData"); }
inline QString notesFile(const QString& ledger) { return ledger + QStringLiteral("Notes"); }

// The ledger a file of the data folder belongs to (with its prefix), by its
// name's ending; empty for any other file. With `listsOnly`, its accounts or
// transactions file, not its notes.
QString ledgerOfFile(const QString& fileName, bool listsOnly = false);

// Puts the two-space prefix in front of a name that lacks it.
QString withPrefix(const QString& name);

// Start-up: every item of the data folder whose name contains
// "AccountData" or "TransData" (any case) and does not begin with two
// spaces gets two spaces put in front: ledger files a user kept from older
// versions. The program's own temporary files are passed over. A rename
// that fails is passed over.
void addTwoSpacePrefix(const QString& dataFolder);

// Whether a ledger name (read from BookList, say) may be used to build a
// path: one holding "/" or NUL, or "." or "..", could lead out of the data
// folder and is never used for a file.
bool nameUsable(const QString& ledger);
// The path of a file in the data folder; empty when the name is not usable.
QString filePath(const QString& dataFolder, const QString& fileName);

// Saves a ledger's two lists, whoever asks, all or nothing: both new files
// are written and synced before either replaces its old one, and a kill at
// any moment leaves the next start with both old files or both new ones
// (TextFile::Changes), so the totals never stand over transactions the file
// does not hold. Returns false on a failure, told once with its file; the
// old files then stay as they were. Nothing is written for an empty (or
// unusable) ledger name: no ledger is open.
enum class SaveLists {
    Both,         // both files, whatever the lists hold
    BothWithRows, // both, but a list without rows leaves its file as it is
};
// A ledger just made is listed in BookList by its first save, in the same
// step as both its files (an empty list gives an empty file), so a ledger
// is listed with both its files or not at all, and a kill before then
// leaves no ledger that opens empty.
struct NewListing {
    QString ledger;    // with its prefix; empty: none waits
    QStringList names; // BookList as it lists it
};
// `listing` is used when it is the ledger's own; the save then lists it.
// `saved`, when given, gets where the files stand: after a failure the
// change is on the disk, or in the record of an action under way, unless
// it is Unchanged (the change then stands in the lists alone).
bool saveLedger(const QString& ledger, const ListModel& accounts, const ListModel& trans,
                SaveLists what = SaveLists::Both, const NewListing& listing = {},
                TextFile::Outcome* saved = nullptr);

// Renames a ledger: its files (accounts, transactions, notes, those that
// exist) get the new name and BookList becomes `names` (which hold the new
// name), all or nothing. Never replaces a file of the new name, but the
// old name's own across letter case: when one exists nothing is done.
struct ListChange {
    TextFile::Outcome outcome = TextFile::Outcome::Done;
    QString problem; // "<path>: <reason>" of a failure, told by nobody
    // Done, or finished later: the files changed, or are sure to.
    bool done() const { return outcome != TextFile::Outcome::Unchanged; }
};
// With the lists of the ledger (when it is the open one), those with rows
// are written under the new name in the same step, in place of the files
// of the old name.
ListChange renameLedger(const QString& dataFolder, const QString& oldName, const QString& newName,
                        const QStringList& names, const ListModel* accounts = nullptr,
                        const ListModel* trans = nullptr);

// Deletes a ledger: BookList becomes `names` (without it) and, unless
// `keepFiles` (another entry opens the same files), its files are removed,
// all or nothing.
ListChange deleteLedger(const QString& dataFolder, const QString& ledger, const QStringList& names,
                        bool keepFiles);

// An action on ledger files left under way: finishing it is tried first
// (TextFile::finishPendingChanges). While it stands, no ledger it concerns
// is opened, and no ledger is saved.
struct Unfinished {
    TextFile::PendingChanges pending;
    QStringList ledgers; // the ledgers whose files it names, with their prefix
    bool standing() const { return pending.standing(); }
    // Whether it concerns the ledger: names one of its files, or cannot be
    // read at all (it may name any).
    bool concerns(const QString& ledger) const;
};
Unfinished finishUnfinished(const QString& dataFolder);

// BookList lies in the parent of the data folder: one ledger name per
// line. Reading skips empty lines and gives a line without the two spaces
// its prefix. A missing BookList is an empty list; one that exists but
// cannot be read whole gives no names and a failed result (never write
// BookList after that: it would drop the ledgers that were not read).
QString bookListPath(const QString& dataFolder);
// While an action left under way stands (`left`), BookList is read as it
// leaves it: the ledgers it lists are those the finished action lists. A
// record that cannot be read at all leaves BookList unread (failed).
TextFile::ReadResult readBookList(const QString& dataFolder, QStringList& ledgers, const Unfinished& left = {});
QStringList parseBookList(QStringView text);
QByteArray bookListText(const QStringList& ledgers);
bool writeBookList(const QString& dataFolder, const QStringList& ledgers);

// A ledger name (with its prefix) followed by the longest file-name ending,
// "AccountData", must fit in one file name (255 bytes).
inline constexpr int kMaxLedgerNameBytes = 255 - 11;

// Why a typed ledger name cannot be used, or empty text when it can.
// Refused: an empty name, text not stored as typed (ListboxManager::isStorable),
// "/", control characters, a name too long for its files, and another
// ledger's name in any letter case.
// `existing` are ledger names with their prefix; `self` (with prefix) is
// the ledger being renamed, which may keep its name or change its case.
QString ledgerNameProblem(const QString& typed, const QStringList& existing, const QString& self = QString());

} // namespace LedgerFiles
