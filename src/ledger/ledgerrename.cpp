#include "ledger/ledgerrename.h"

#include "ledger/ledgerfiles.h"
#include "store/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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
    if (a == b)
        return true;
    struct stat sa {};
    struct stat sb {};
    const QByteArray na = TextFile::nativePath(a);
    const QByteArray nb = TextFile::nativePath(b);
    if (na.isEmpty() || nb.isEmpty() || ::stat(na.constData(), &sa) != 0 || ::stat(nb.constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool filesFree(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    if (dataFolder.isEmpty())
        return true;
    if (!LedgerFiles::nameUsable(newName))
        return false;
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    for (int i = 0; i < news.size(); ++i) {
        const QString target = LedgerFiles::filePath(dataFolder, news[i]);
        if (TextFile::exists(target) && !sameFile(target, LedgerFiles::filePath(dataFolder, olds[i])))
            return false;
    }
    return true;
}

void carryFiles(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    if (dataFolder.isEmpty() || !LedgerFiles::nameUsable(oldName) || !LedgerFiles::nameUsable(newName)
        || oldName == newName)
        return;
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    for (int i = 0; i < olds.size(); ++i) {
        const QString from = LedgerFiles::filePath(dataFolder, olds[i]);
        const QString to = LedgerFiles::filePath(dataFolder, news[i]);
        if (!TextFile::exists(from))
            continue;
        if (sameFile(from, to)) {
            // Only the letter case differs on a file system that ignores it.
            TextFile::renameFile(from, to);
            continue;
        }
        if (TextFile::exists(to))
            TextFile::removeFile(from);
        else
            TextFile::renameFile(from, to);
    }
}

} // namespace LedgerRename
