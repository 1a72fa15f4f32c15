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

bool sameLedgerFiles(const QString& dataFolder, const QString& a, const QString& b)
{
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
    if (!LedgerFiles::nameUsable(newName))
        return dataFolder + QLatin1Char('/') + newName;
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    for (int i = 0; i < news.size(); ++i) {
        const QString target = LedgerFiles::filePath(dataFolder, news[i]);
        if (TextFile::present(TextFile::nativePath(target)) && !sameFile(target, LedgerFiles::filePath(dataFolder, olds[i])))
            return target;
    }
    return QString();
}

bool filesFree(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    return fileInTheWay(dataFolder, oldName, newName).isEmpty();
}

} // namespace LedgerRename
