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

QString carryFiles(const QString& dataFolder, const QString& oldName, const QString& newName)
{
    if (dataFolder.isEmpty() || !LedgerFiles::nameUsable(oldName) || !LedgerFiles::nameUsable(newName)
        || oldName == newName)
        return QString();
    const QStringList olds = fileNames(oldName);
    const QStringList news = fileNames(newName);
    QList<int> moved;
    QString problem;
    for (int i = 0; i < olds.size() && problem.isEmpty(); ++i) {
        const QString from = LedgerFiles::filePath(dataFolder, olds[i]);
        const QString to = LedgerFiles::filePath(dataFolder, news[i]);
        if (!TextFile::exists(from))
            continue;
        // Only the letter case may differ from a file that is already there
        // (a file system that ignores it); any other file is not replaced.
        if (TextFile::exists(to) && !sameFile(from, to)) {
            problem = to + QStringLiteral(": ") + TextFile::errorText(EEXIST);
            break;
        }
        const QByteArray a = TextFile::nativePath(from);
        const QByteArray b = TextFile::nativePath(to);
        if (::rename(a.constData(), b.constData()) != 0) {
            const int e = errno;
            problem = from + QStringLiteral(": ") + TextFile::errorText(e);
            break;
        }
        moved.append(i);
    }
    if (problem.isEmpty() && !moved.isEmpty() && !TextFile::syncFolder(dataFolder)) {
        const int e = errno;
        problem = dataFolder + QStringLiteral(": ") + TextFile::errorText(e);
    }
    if (!problem.isEmpty() && !moved.isEmpty()) {
        // Back to the old names, as far as the disk allows.
        for (int i : moved)
            TextFile::renameFile(LedgerFiles::filePath(dataFolder, news[i]), LedgerFiles::filePath(dataFolder, olds[i]));
        TextFile::syncFolder(dataFolder);
    }
    return problem;
}

} // namespace LedgerRename
