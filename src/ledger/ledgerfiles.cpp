#include "ledger/ledgerfiles.h"

#include "platform/textcase.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include <QFileInfo>

#include <dirent.h>

namespace LedgerFiles {

QString withPrefix(const QString& name)
{
    if (name.startsWith(QLatin1String("  ")))
        return name;
    return QStringLiteral("  ") + name;
}

void addTwoSpacePrefix(const QString& dataFolder)
{
    // The names as the file system has them, whatever their bytes.
    QStringList names;
    DIR* dir = ::opendir(TextFile::nativePath(dataFolder).constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = TextFile::decode(e->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    names.sort();
    for (const QString& name : names) {
        if (!ci::contains(name, u"AccountData") && !ci::contains(name, u"TransData"))
            continue;
        if (name.startsWith(QLatin1String("  ")))
            continue;
        const QString target = dataFolder + QStringLiteral("/  ") + name;
        if (TextFile::exists(target))
            continue; // never overwrite: both keep their names
        TextFile::renameFile(dataFolder + QLatin1Char('/') + name, target);
    }
}

bool nameUsable(const QString& ledger)
{
    return ListboxManager::usableFileName(ledger);
}

QString filePath(const QString& dataFolder, const QString& fileName)
{
    if (dataFolder.isEmpty() || !ListboxManager::usableFileName(fileName))
        return QString();
    return dataFolder + QLatin1Char('/') + fileName;
}

void removeFiles(const QString& dataFolder, const QString& ledger)
{
    if (dataFolder.isEmpty() || !nameUsable(ledger))
        return;
    for (const QString& f : {accountFile(ledger), transFile(ledger), notesFile(ledger)}) {
        const QString path = filePath(dataFolder, f);
        if (TextFile::exists(path))
            TextFile::removeFile(path);
    }
}

QString bookListPath(const QString& dataFolder)
{
    return QFileInfo(dataFolder).absolutePath() + QStringLiteral("/BookList");
}

QStringList parseBookList(QStringView text)
{
    QStringList out;
    for (QStringView line : TextFile::splitLines(text)) {
        if (line.isEmpty())
            continue;
        out.append(withPrefix(line.toString()));
    }
    return out;
}

QStringList readBookList(const QString& dataFolder)
{
    if (dataFolder.isEmpty())
        return {};
    QByteArray bytes;
    if (!TextFile::readAll(bookListPath(dataFolder), bytes))
        return {};
    return parseBookList(TextFile::decode(bytes));
}

bool writeBookList(const QString& dataFolder, const QStringList& ledgers)
{
    if (dataFolder.isEmpty())
        return false;
    QString text;
    for (const QString& l : ledgers) {
        QString line = l;
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += line + QLatin1Char('\n');
    }
    return TextFile::writeAtomic(bookListPath(dataFolder), TextFile::encode(text));
}

QString ledgerNameProblem(const QString& typed, const QStringList& existing, const QString& self)
{
    QString bare = typed.startsWith(QLatin1String("  ")) ? typed.mid(2) : typed;
    if (bare.trimmed().isEmpty())
        return QStringLiteral("Please enter a name for the ledger.");
    for (QChar c : bare) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control || c.unicode() == 0)
            return QStringLiteral("A ledger name cannot contain \"/\" or control characters.");
    }
    if (bare.contains(QLatin1String("@#@")))
        return QStringLiteral("A ledger name cannot contain \"@#@\".");
    const QString full = withPrefix(typed);
    if (TextFile::encode(full).size() > kMaxLedgerNameBytes)
        return QStringLiteral("That ledger name is too long. Please enter a shorter name.");
    for (const QString& e : existing) {
        if (!self.isEmpty() && e == self)
            continue;
        if (ci::equals(e, full))
            return QStringLiteral("A ledger of that name already exists. Please enter a different name.");
    }
    return QString();
}

} // namespace LedgerFiles
