#pragma once
// Giving a ledger's files a new name.
#include <QString>

namespace LedgerRename {

// The first file of the ledger `newName` that stands in the data folder,
// other than the files of `oldName` themselves (a change of letter case on
// a file system that ignores case names the same files), or empty text when
// there is none: the files of the new name must be free.
QString fileInTheWay(const QString& dataFolder, const QString& oldName, const QString& newName);

// True when the two paths name one file (also across letter case).
bool sameFile(const QString& a, const QString& b);

// True when the two ledger names open the same files: the same name (a
// name listed twice in BookList), or names whose files are one.
bool sameLedgerFiles(const QString& dataFolder, const QString& a, const QString& b);

} // namespace LedgerRename
