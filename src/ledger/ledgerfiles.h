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

// Puts the two-space prefix in front of a name that lacks it.
QString withPrefix(const QString& name);

// Start-up: every item of the data folder whose name contains
// "AccountData" or "TransData" (any case) and does not begin with two
// spaces gets two spaces put in front. A rename that fails is passed over.
void addTwoSpacePrefix(const QString& dataFolder);

// Whether a ledger name (read from BookList, say) may be used to build a
// path: one holding "/" or NUL, or "." or "..", could lead out of the data
// folder and is never used for a file.
bool nameUsable(const QString& ledger);
// The path of a file in the data folder; empty when the name is not usable.
QString filePath(const QString& dataFolder, const QString& fileName);

// Deletes the ledger's account, transaction and notes files when present
// (nothing for a name that is not usable). Returns the files that could not
// be removed, each as "<path>: <reason>".
QStringList removeFiles(const QString& dataFolder, const QString& ledger);

// Saves a ledger's two lists, whoever asks: the transactions file first,
// the accounts file only when the transactions were saved, so the totals
// never stand over transactions the file does not hold. Returns false at
// the first failure, which the writer has reported with its file. Nothing
// is written for an empty (or unusable) ledger name: no ledger is open.
enum class SaveLists {
    Both,         // both files, whatever the lists hold
    BothWithRows, // both, but a list without rows leaves its file as it is
};
bool saveLedger(const QString& ledger, const ListModel& accounts, const ListModel& trans,
                SaveLists what = SaveLists::Both);

// BookList lies in the parent of the data folder: one ledger name per
// line. Reading skips empty lines and gives a line without the two spaces
// its prefix. A missing BookList is an empty list; one that exists but
// cannot be read whole gives no names and a failed result (never write
// BookList after that: it would drop the ledgers that were not read).
QString bookListPath(const QString& dataFolder);
TextFile::ReadResult readBookList(const QString& dataFolder, QStringList& ledgers);
QStringList parseBookList(QStringView text);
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
