/*
 * Maps ledger names to their files in the data folder and carries out whole-ledger actions:
 * saving, renaming and deleting. Each action fills one TextFile::Changes batch: it is described,
 * given its writes, renames and removals, then committed; the first failed step returns before the
 * commit. BookList, one ledger name per line in the data folder's parent, is replaced inside the
 * same batch as the files it lists. Results come back as a ListChange or an Outcome. Every name is
 * checked with nameUsable before a path is built from it.
 */
#include "ledger/ledgerfiles.h"

#include "ledger/ledgerrename.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"
#include "store/textfile.h"

#include "platform/listmodel.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

namespace LedgerFiles {

// Each ending comes from calling the name builders with an empty ledger, and the first that
// matches wins. Example: "  HomeTransData" ends in "TransData" and gives "  Home". The size test
// refuses a name that is only the ending.
QString ledgerOfFile(const QString& fileName, bool listsOnly)
{
    // The endings are what each file's name adds to the ledger's.
    for (const QString& ending : {accountFile(QString()), transFile(QString()), notesFile(QString())}) {
        // With listsOnly, "  HomeNotes" gives empty text.
        if (listsOnly && ending == notesFile(QString()))
            continue;
        if (fileName.size() > ending.size() && fileName.endsWith(ending, Qt::CaseInsensitive))
            return fileName.chopped(ending.size());
    }
    return QString();
}

// A name that already starts with two spaces is returned as it is, so a second call never adds
// four; "Home" becomes "  Home".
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
    // A folder that cannot be opened leaves every name as it is.
    DIR* dir = ::opendir(TextFile::nativePath(dataFolder).constData());
    if (!dir)
        return;
    while (const dirent* e = ::readdir(dir)) {
        const QString name = TextFile::decode(e->d_name);
        if (name != QLatin1String(".") && name != QLatin1String(".."))
            names.append(name);
    }
    ::closedir(dir);
    // Sorting fixes the order of the renames whatever order readdir gives.
    names.sort();
    // Nothing a standing record may need is renamed from under it.
    const TextFile::PendingChanges left = TextFile::readPendingChanges(dataFolder);
    for (const QString& name : names) {
        // The match ignores case, so "homeaccountdata" is renamed too.
        if (!ci::contains(name, u"AccountData") && !ci::contains(name, u"TransData"))
            continue;
        // Ledger files are named with the two spaces; the program's own
        // temporary files (".  HomeTransData.coinwheel-save-...") are not
        // ledger files, and an action left under way may still need them.
        const QString path = dataFolder + QLatin1Char('/') + name;
        if (name.startsWith(QLatin1String("  ")) || TextFile::isTemporaryName(name)
            || TextFile::neededBy(left, TextFile::nativePath(path)))
            continue;
        // Example: "HomeTransData" becomes "  HomeTransData".
        const QString target = dataFolder + QStringLiteral("/  ") + name;
        if (TextFile::present(TextFile::nativePath(target)))
            continue; // never overwrite: both keep their names
        // The result is not checked; a file whose rename fails keeps its old name.
        TextFile::renameFile(path, target);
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

namespace {
// Quotes the trimmed name for the action's description: "  Home" is shown as "Home" in quotes.
QString shownName(const QString& ledger)
{
    return QStringLiteral("\"%1\"").arg(ledger.trimmed());
}

// A committed batch gives a default ListChange (Done, no problem); otherwise the batch's own
// outcome and problem text.
ListChange finish(TextFile::Changes& changes)
{
    if (changes.commit())
        return {};
    return {changes.outcome(), changes.problem()};
}

ListChange unchanged(const QString& problem)
{
    return {TextFile::Outcome::Unchanged, problem};
}
} // namespace

bool saveLedger(const QString& ledger, const ListModel& accounts, const ListModel& trans, SaveLists what,
                const NewListing& listing, TextFile::Outcome* saved)
{
    TextFile::Outcome ignored;
    // `out` is written whether or not the caller asked for it; it stays Done unless a write or the
    // commit fails.
    TextFile::Outcome& out = saved ? *saved : ignored;
    out = TextFile::Outcome::Done;
    if (ledger.isEmpty() || !nameUsable(ledger))
        return true; // no ledger open: nothing of one is written
    // A waiting listing is used only when it names this very ledger.
    const bool listed = !listing.ledger.isEmpty() && listing.ledger == ledger;
    // The save that lists a new ledger writes both its files, whatever
    // they hold.
    const bool skipEmpty = what == SaveLists::BothWithRows && !listed;
    TextFile::Changes changes(ListboxManager::ProgramDataFolder);
    changes.describe((listed ? QStringLiteral("creating the ledger %1") : QStringLiteral("saving the ledger %1"))
                         .arg(shownName(ledger)));
    // Queued in this order: transactions, accounts, then BookList when listed. The && stops at the
    // first failed write, and commit is then never called. With skipEmpty, a list without rows
    // counts as written.
    const bool written
        = (skipEmpty && trans.rowCount() == 0 ? true : ListboxManager::saveListBox(trans, transFile(ledger), &changes))
        && (skipEmpty && accounts.rowCount() == 0 ? true
                                                  : ListboxManager::saveListBox(accounts, accountFile(ledger), &changes))
        && (!listed || changes.replace(bookListPath(ListboxManager::ProgramDataFolder), bookListText(listing.names)));
    if (written && changes.commit())
        return true;
    out = changes.outcome();
    return false;
}

ListChange renameLedger(const QString& dataFolder, const QString& oldName, const QString& newName,
                        const QStringList& names, const ListModel* accounts, const ListModel* trans)
{
    // An empty folder or an unusable name changes nothing and gives no problem text.
    if (dataFolder.isEmpty() || !nameUsable(oldName) || !nameUsable(newName))
        return unchanged(QString());
    // A file of the new name is never replaced: it may hold another
    // ledger's work.
    if (const QString taken = LedgerRename::fileInTheWay(dataFolder, oldName, newName); !taken.isEmpty())
        return unchanged(taken + QStringLiteral(": ") + TextFile::errorText(EEXIST));
    TextFile::Changes changes(dataFolder, false);
    changes.describe(QStringLiteral("renaming the ledger %1 to %2").arg(shownName(oldName), shownName(newName)));
    // A list with rows is written under the new name, and the old file goes
    // (unless both names open one file, across letter case); any other file
    // is carried as it is.
    auto carry = [&](const QString& oldFile, const QString& newFile, const ListModel* list) {
        const QString from = filePath(dataFolder, oldFile);
        const QString to = filePath(dataFolder, newFile);
        // Removing the old file when both paths are one file would delete the file just written
        // under the new name.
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
    // The files are carried in the order accounts, transactions, notes. The first failure returns
    // with the batch's problem and nothing is committed.
    if (!carry(accountFile(oldName), accountFile(newName), accounts)
        || !carry(transFile(oldName), transFile(newName), trans)
        || !carry(notesFile(oldName), notesFile(newName), nullptr))
        return unchanged(changes.problem());
    if (!changes.replace(bookListPath(dataFolder), bookListText(names)))
        return unchanged(changes.problem());
    return finish(changes);
}

ListChange deleteLedger(const QString& dataFolder, const QString& ledger, const QStringList& names,
                        bool keepFiles)
{
    if (dataFolder.isEmpty())
        return unchanged(QString());
    TextFile::Changes changes(dataFolder, false);
    changes.describe(QStringLiteral("deleting the ledger %1").arg(shownName(ledger)));
    // BookList's replacement is queued before the removals. With an unusable ledger name, only
    // BookList changes.
    if (!changes.replace(bookListPath(dataFolder), bookListText(names)))
        return unchanged(changes.problem());
    if (!keepFiles && nameUsable(ledger)) {
        for (const QString& f : {accountFile(ledger), transFile(ledger), notesFile(ledger)})
            changes.remove(filePath(dataFolder, f));
    }
    return finish(changes);
}

// No standing record concerns no ledger. A record that cannot be read concerns every ledger.
// Otherwise the ledgers it names are matched without regard to case.
bool Unfinished::concerns(const QString& ledger) const
{
    if (!pending.standing())
        return false;
    if (pending.state == TextFile::PendingChanges::Unknown)
        return true;
    for (const QString& l : ledgers) {
        if (ci::equals(l, ledger))
            return true;
    }
    return false;
}

Unfinished finishUnfinished(const QString& dataFolder)
{
    Unfinished out;
    if (dataFolder.isEmpty())
        return out;
    out.pending = TextFile::finishPendingChanges(dataFolder);
    for (const QByteArray& path : out.pending.needed) {
        // Only the last path component is used: ".../  HomeTransData" gives "  Home". A notes file
        // counts too; a ledger with two needed files is listed once.
        const QString ledger = ledgerOfFile(TextFile::decode(path.mid(path.lastIndexOf('/') + 1)));
        if (!ledger.isEmpty() && !out.ledgers.contains(ledger))
            out.ledgers.append(ledger);
    }
    return out;
}

QString bookListPath(const QString& dataFolder)
{
    // absolutePath gives the folder that holds the data folder: "/x/data" leads to "/x/BookList".
    return QFileInfo(dataFolder).absolutePath() + QStringLiteral("/BookList");
}

QStringList parseBookList(QStringView text)
{
    QStringList out;
    for (QStringView line : TextFile::splitLines(text)) {
        if (line.isEmpty())
            continue;
        // A line without the prefix gets it, so "Home" reads as "  Home".
        out.append(withPrefix(line.toString()));
    }
    return out;
}

TextFile::ReadResult readBookList(const QString& dataFolder, QStringList& ledgers, const Unfinished& left)
{
    // Cleared first, so every result other than Whole leaves the list empty.
    ledgers.clear();
    if (dataFolder.isEmpty())
        return {TextFile::ReadResult::Absent, QString()};
    const QString path = bookListPath(dataFolder);
    // A record that cannot be read may replace BookList, so BookList is not read at all.
    if (left.pending.state == TextFile::PendingChanges::Unknown) {
        return {TextFile::ReadResult::Failed,
                path + QStringLiteral(": an earlier change that may replace it could not be read (")
                    + left.pending.problem + QLatin1Char(')')};
    }
    QString source = path;
    // Paths are compared after QDir::cleanPath, so "/x/./BookList" matches "/x/BookList".
    for (const auto& [file, newVersion] : left.pending.newVersions) {
        if (QDir::cleanPath(file) == QDir::cleanPath(path))
            source = newVersion;
    }
    QByteArray bytes;
    TextFile::ReadResult read = TextFile::readWhole(source, bytes);
    // A missing new version is reported as failed, not absent, so the caller does not take it for
    // an empty list.
    if (source != path && read.status == TextFile::ReadResult::Absent)
        read = {TextFile::ReadResult::Failed, path + QStringLiteral(": its new version is missing")};
    if (read.status == TextFile::ReadResult::Whole)
        ledgers = parseBookList(TextFile::decode(bytes));
    return read;
}

QByteArray bookListText(const QStringList& ledgers)
{
    QString text;
    for (const QString& l : ledgers) {
        QString line = l;
        // Line ends inside a name become spaces, so each name stays on one line and reads back as
        // one entry.
        line.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
        text += line + QLatin1Char('\n');
    }
    return TextFile::encode(text);
}

bool writeBookList(const QString& dataFolder, const QStringList& ledgers)
{
    if (dataFolder.isEmpty())
        return false;
    // After an earlier action left under way, which may replace BookList
    // too: never before it.
    TextFile::Changes changes(dataFolder);
    changes.describe(QStringLiteral("saving the list of ledgers"));
    // True only when both the replacement and the commit succeed.
    return changes.replace(bookListPath(dataFolder), bookListText(ledgers)) && changes.commit();
}

QString ledgerNameProblem(const QString& typed, const QStringList& existing, const QString& self)
{
    // One two-space prefix is set aside for the checks, so "  Home" and "Home" are judged alike.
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
    // The limit counts the prefix: with kMaxLedgerNameBytes at 244, the typed part may take at
    // most 242 encoded bytes.
    const QString full = withPrefix(typed);
    if (TextFile::encode(full).size() > kMaxLedgerNameBytes)
        return QStringLiteral("That ledger name is too long. Please enter a shorter name.");
    for (const QString& e : existing) {
        // `self` is skipped only on an exact match, so a rename may keep its name or change its
        // case; another ledger equal to the new name apart from case is refused.
        if (!self.isEmpty() && e == self)
            continue;
        if (ci::equals(e, full))
            return QStringLiteral("A ledger of that name already exists. Please enter a different name.");
    }
    return QString();
}

} // namespace LedgerFiles
