#pragma once
// Giving a ledger's files a new name.
#include <QString>

namespace LedgerRename {

// True when no file of the ledger `newName` exists in the data folder,
// other than the files of `oldName` themselves (a change of letter case on
// a file system that ignores case names the same files).
bool filesFree(const QString& dataFolder, const QString& oldName, const QString& newName);

// After a rename from `oldName` to `newName` (both with their prefix): each
// of the ledger's files (accounts, transactions, notes) still under the old
// name is moved to the new name, or removed when the new name's file has
// already been written. Never touches a file that is the new name's own.
void carryFiles(const QString& dataFolder, const QString& oldName, const QString& newName);

// True when the two paths name one file (also across letter case).
bool sameFile(const QString& a, const QString& b);

} // namespace LedgerRename
