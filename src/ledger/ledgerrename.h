#pragma once
// Giving a ledger's files a new name.
#include <QString>

namespace LedgerRename {

// True when no file of the ledger `newName` exists in the data folder,
// other than the files of `oldName` themselves (a change of letter case on
// a file system that ignores case names the same files).
bool filesFree(const QString& dataFolder, const QString& oldName, const QString& newName);
// The first file of the ledger `newName` that stands in the way so, or
// empty text when there is none.
QString fileInTheWay(const QString& dataFolder, const QString& oldName, const QString& newName);

// True when the two paths name one file (also across letter case).
bool sameFile(const QString& a, const QString& b);

// True when the two ledger names open the same files: the same name (a
// name listed twice in BookList), or names whose files are one.
bool sameLedgerFiles(const QString& dataFolder, const QString& a, const QString& b);

} // namespace LedgerRename
