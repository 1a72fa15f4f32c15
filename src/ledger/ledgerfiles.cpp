#include "ledger/ledgerfiles.h"

#include "ledger/ledgerrename.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include "platform/listmodel.h"

#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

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

QStringList removeFiles(const QString& dataFolder, const QString& ledger)
{
    QStringList failed;
    if (dataFolder.isEmpty() || !nameUsable(ledger))
        return failed;
    bool removed = false;
    for (const QString& f : {accountFile(ledger), transFile(ledger), notesFile(ledger)}) {
        const QString path = filePath(dataFolder, f);
        const QByteArray native = TextFile::nativePath(path);
        if (native.isEmpty())
            continue;
        if (::unlink(native.constData()) == 0)
            removed = true;
        else if (const int e = errno; e != ENOENT)
            failed.append(path + QStringLiteral(": ") + TextFile::errorText(e));
    }
    if (removed && !TextFile::syncFolder(dataFolder)) {
        const int e = errno;
        failed.append(dataFolder + QStringLiteral(": ") + TextFile::errorText(e));
    }
    return failed;
}

namespace {
struct Waiting {
    QString folder;
    QString ledger;
    QStringList names;
};
Waiting& waiting()
{
    static Waiting w;
    return w;
}
} // namespace

void listOnFirstSave(const QString& dataFolder, const QString& ledger, const QStringList& names)
{
    waiting() = {dataFolder, ledger, names};
}

bool saveLedger(const QString& ledger, const ListModel& accounts, const ListModel& trans, SaveLists what)
{
    if (ledger.isEmpty() || !nameUsable(ledger))
        return true; // no ledger open: nothing of one is written
    const bool skipEmpty = what == SaveLists::BothWithRows;
    TextFile::Changes changes(ListboxManager::ProgramDataFolder);
    if (!(skipEmpty && trans.rowCount() == 0) && !ListboxManager::saveListBox(trans, transFile(ledger), &changes))
        return false;
    if (!(skipEmpty && accounts.rowCount() == 0)
        && !ListboxManager::saveListBox(accounts, accountFile(ledger), &changes))
        return false;
    const Waiting w = waiting();
    const bool listing = !w.ledger.isEmpty() && w.ledger == ledger && w.folder == ListboxManager::ProgramDataFolder;
    if (listing && !changes.replace(bookListPath(w.folder), bookListText(w.names)))
        return false;
    if (!changes.commit())
        return false;
    if (listing)
        waiting() = {};
    return true;
}

namespace {
ListChange finish(TextFile::Changes& changes)
{
    if (changes.commit()) {
        waiting() = {}; // every ledger shown is listed now
        return {};
    }
    if (changes.begun())
        waiting() = {};
    return {changes.begun(), changes.problem()};
}
} // namespace

ListChange renameLedger(const QString& dataFolder, const QString& oldName, const QString& newName,
                        const QStringList& names, const ListModel* accounts, const ListModel* trans)
{
    if (dataFolder.isEmpty() || !nameUsable(oldName) || !nameUsable(newName))
        return {false, QString()};
    TextFile::Changes changes(dataFolder, false);
    // A list with rows is written under the new name, and the old file goes
    // (unless both names open one file, across letter case); any other file
    // is carried as it is.
    auto carry = [&](const QString& oldFile, const QString& newFile, const ListModel* list) {
        const QString from = filePath(dataFolder, oldFile);
        const QString to = filePath(dataFolder, newFile);
        if (list && list->rowCount() > 0) {
            if (!ListboxManager::saveListBox(*list, newFile, &changes))
                return false;
            if (!LedgerRename::sameFile(from, to))
                changes.remove(from);
        } else if (oldName != newName) {
            changes.rename(from, to);
        }
        return true;
    };
    if (!carry(accountFile(oldName), accountFile(newName), accounts)
        || !carry(transFile(oldName), transFile(newName), trans)
        || !carry(notesFile(oldName), notesFile(newName), nullptr))
        return {false, changes.problem()};
    if (!changes.replace(bookListPath(dataFolder), bookListText(names)))
        return {false, changes.problem()};
    return finish(changes);
}

ListChange deleteLedger(const QString& dataFolder, const QString& ledger, const QStringList& names,
                        bool keepFiles)
{
    if (dataFolder.isEmpty())
        return {false, QString()};
    TextFile::Changes changes(dataFolder, false);
    if (!changes.replace(bookListPath(dataFolder), bookListText(names)))
        return {false, changes.problem()};
    if (!keepFiles && nameUsable(ledger)) {
        for (const QString& f : {accountFile(ledger), transFile(ledger), notesFile(ledger)})
            changes.remove(filePath(dataFolder, f));
    }
    return finish(changes);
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

TextFile::ReadResult readBookList(const QString& dataFolder, QStringList& ledgers)
{
    ledgers.clear();
    if (dataFolder.isEmpty())
        return {TextFile::ReadResult::Absent, QString()};
    QByteArray bytes;
    const TextFile::ReadResult read = TextFile::readWhole(bookListPath(dataFolder), bytes);
    if (read.status == TextFile::ReadResult::Whole)
        ledgers = parseBookList(TextFile::decode(bytes));
    return read;
}

QByteArray bookListText(const QStringList& ledgers)
{
    QString text;
    for (const QString& l : ledgers) {
        QString line = l;
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += line + QLatin1Char('\n');
    }
    return TextFile::encode(text);
}

bool writeBookList(const QString& dataFolder, const QStringList& ledgers)
{
    if (dataFolder.isEmpty())
        return false;
    if (!TextFile::writeAtomic(bookListPath(dataFolder), bookListText(ledgers)))
        return false;
    waiting() = {}; // every ledger shown is listed now
    return true;
}

QString ledgerNameProblem(const QString& typed, const QStringList& existing, const QString& self)
{
    QString bare = typed.startsWith(QLatin1String("  ")) ? typed.mid(2) : typed;
    if (bare.trimmed().isEmpty())
        return QStringLiteral("Please enter a name for the ledger.");
    // Line ends are refused by the rule for cells, before the control characters.
    if (const QString p = ListboxManager::typedProblem(bare, QStringLiteral("A ledger name")); !p.isEmpty())
        return p;
    for (QChar c : bare) {
        if (c == QLatin1Char('/') || c.category() == QChar::Other_Control || c.unicode() == 0)
            return QStringLiteral("A ledger name cannot contain \"/\" or control characters.");
    }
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
