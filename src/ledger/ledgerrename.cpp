#include "ledger/ledgerrename.h"

#include "ledger/ledgerfiles.h"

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
    if (::stat(QFile::encodeName(a).constData(), &sa) != 0 || ::stat(QFile::encodeName(b).constData(), &sb) != 0)
        return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

bool filesFree(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    if (dataFolder.isEmpty())
        return true;
    const QDir dir(dataFolder);
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    for (int i = 0; i < news.size(); ++i) {
        const QString target = dir.filePath(news[i]);
        if (QFileInfo::exists(target) && !sameFile(target, dir.filePath(olds[i])))
            return false;
    }
    return true;
}

void carryFiles(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    if (dataFolder.isEmpty() || oldName.isEmpty() || newName.isEmpty() || oldName == newName)
        return;
    const QDir dir(dataFolder);
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    for (int i = 0; i < olds.size(); ++i) {
        const QString from = dir.filePath(olds[i]);
        const QString to = dir.filePath(news[i]);
        if (!QFileInfo::exists(from))
            continue;
        if (sameFile(from, to)) {
            // Only the letter case differs on a file system that ignores it.
            QFile::rename(from, to);
            continue;
        }
        if (QFileInfo::exists(to))
            QFile::remove(from);
        else
            QFile::rename(from, to);
    }
}

} // namespace LedgerRename
