/*
 * Tells whether two ledger names lead to the same files and whether the files a rename would
 * create are already taken. Both compare the three files of two names pairwise, accounts with
 * accounts and so on, through TextFile's path and file-identity helpers.
 */
#include "ledger/ledgerrename.h"

#include "ledger/ledgerfiles.h"
#include "store/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>

namespace LedgerRename {

namespace {
QStringList fileNames(const QString& ledger)
{
    return {LedgerFiles::accountFile(ledger), LedgerFiles::transFile(ledger), LedgerFiles::notesFile(ledger)};
}
} // namespace

bool sameFile(const QString& a, const QString& b)
{
    // Equal strings are one file without asking the file system.
    return a == b || TextFile::sameFile(TextFile::nativePath(a), TextFile::nativePath(b));
}

bool sameLedgerFiles(const QString& dataFolder, const QString& a, const QString& b)
{
    // Identical names count as the same even with no data folder; otherwise one shared file of the
    // three pairs is enough.
    if (a == b)
        return true;
    if (dataFolder.isEmpty() || !LedgerFiles::nameUsable(a) || !LedgerFiles::nameUsable(b))
        return false;
    const QStringList as = fileNames(a);
    const QStringList bs = fileNames(b);
    for (int i = 0; i < as.size(); ++i) {
        if (sameFile(LedgerFiles::filePath(dataFolder, as[i]), LedgerFiles::filePath(dataFolder, bs[i])))
            return true;
    }
    return false;
}

QString fileInTheWay(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    if (dataFolder.isEmpty())
        return QString();
    // An unusable new name is reported as its own path, so the caller treats it as taken.
    if (!LedgerFiles::nameUsable(newName))
        return dataFolder + QLatin1Char('/') + newName;
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    for (int i = 0; i < news.size(); ++i) {
        const QString target = LedgerFiles::filePath(dataFolder, news[i]);
        const QString own = LedgerFiles::filePath(dataFolder, olds[i]);
        // Each new file is checked against the old name's file of the same kind. The first hit is
        // returned, in the order accounts, transactions, notes.
        if (TextFile::takenByAnother(TextFile::nativePath(own), TextFile::nativePath(target)))
            return target;
    }
    return QString();
}

} // namespace LedgerRename
