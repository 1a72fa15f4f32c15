// Actions on several files, all or nothing: the record of an action's
// steps, carrying the steps out, and finishing an action that a killed
// program or a failing disk left under way. The action and its finishing
// carry out each step with one function (carryOut), under one set of rules.
#include "store/textfile.h"

#include "store/writer.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

using namespace Writer;

namespace {
constexpr char kRecordName[] = ".coinwheel-changes";
// The first form named absolute paths and knew nothing of what the new
// files hold; it is still finished the way that version finished it.
constexpr char kHeaderFirst[] = "Coinwheel changes 1";
constexpr char kHeader[] = "Coinwheel changes 2";
constexpr char kEnd[] = "end";

// One step of an action, as its record names it and as it is carried out.
struct Plan {
    enum Kind { Replace, Rename, Remove } kind = Replace;
    QByteArray path;     // replace: the file (or a link to it); rename: its old name; remove: the file
    QByteArray to;       // rename: its new name
    QByteArray tempName; // replace: the new version, beside the file the path leads to
    Print print;         // replace: what the new version holds; rename: what the file holds
};

QByteArray join(const QByteArray& folder, const QByteArray& name)
{
    return (folder == "/" ? QByteArray() : folder) + '/' + name;
}

// A name of one file in a folder: never empty, ".", ".." or a path.
bool plainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

// Where an action may act: the folder that holds its record (the data
// folder) and the one above it (which holds BookList). The record names
// each file relative to the one above, so a data folder moved or restored
// elsewhere is finished where it now is; a name that leads anywhere else
// is never acted on.
class Places {
public:
    explicit Places(const QString& recordFolder)
    {
        if (recordFolder.isEmpty())
            return;
        m_records = nativePath(QDir::cleanPath(QDir(recordFolder).absolutePath()));
        m_above = folderOf(m_records);
        m_recordsName = nameOf(m_records);
    }
    bool usable() const { return plainName(m_recordsName); }
    QByteArray records() const { return m_records; }
    QByteArray record() const { return join(m_records, kRecordName); }

    // The full path of a path given by the program, cleaned.
    static QByteArray full(const QString& path)
    {
        return path.isEmpty() ? QByteArray() : nativePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
    }
    // A full path's name relative to the folder above; empty when it lies
    // in neither folder.
    QByteArray relative(const QByteArray& full) const
    {
        const QByteArray folder = folderOf(full);
        const QByteArray name = nameOf(full);
        if (!usable() || !plainName(name))
            return {};
        if (folder == m_records)
            return m_recordsName + '/' + name;
        return folder == m_above ? name : QByteArray();
    }
    // The full path of a relative name; empty when it names nothing in
    // either folder.
    QByteArray resolve(const QByteArray& relative) const
    {
        const QList<QByteArray> parts = relative.split('/');
        if (!usable())
            return {};
        if (parts.size() == 1 && plainName(parts[0]))
            return join(m_above, parts[0]);
        if (parts.size() == 2 && parts[0] == m_recordsName && plainName(parts[1]))
            return join(m_records, parts[1]);
        return {};
    }

private:
    QByteArray m_records;
    QByteArray m_above;
    QByteArray m_recordsName;
};

bool sameNode(const QByteArray& a, const QByteArray& b)
{
    struct stat sa {};
    struct stat sb {};
    return ::stat(a.constData(), &sa) == 0 && ::stat(b.constData(), &sb) == 0 && sa.st_dev == sb.st_dev
        && sa.st_ino == sb.st_ino;
}

// Why a step, or the action, stopped: the file and the reason.
struct Stop {
    QByteArray path;
    QString reason;
    void set(const QByteArray& p, int error)
    {
        path = p;
        reason = errorText(error ? error : EIO);
    }
};

// The new file of a replacement, where it waits.
QByteArray tempOf(const Plan& s)
{
    return join(folderOf(resolveLink(s.path)), s.tempName);
}

// Whether `path` holds what `print` says. A step of a record from the
// first form knows no print: its file being there is all that is known.
bool holds(const QByteArray& path, const Print& print)
{
    if (!print.known())
        return present(path);
    Print now;
    int error = 0;
    return printOf(path, now, error) && now == print;
}

// Carries out one step of an action: for the action itself, and for the
// finishing of one left under way. A step counts as done already only where
// that can be known: the file to put in place or to move is gone, and its
// destination holds exactly what the record says. A renamed file never
// replaces another (but the same file under another letter case). The
// folders the step changed are added to `folders`.
bool carryOut(const Plan& s, QList<QByteArray>& folders, Stop& stop)
{
    switch (s.kind) {
    case Plan::Replace: {
        const QByteArray target = resolveLink(s.path);
        const QByteArray temp = tempOf(s);
        folders.append(folderOf(target));
        if (present(temp)) {
            if (::rename(temp.constData(), target.constData()) == 0)
                return true;
            stop.set(s.path, errno);
            return false;
        }
        if (holds(target, s.print))
            return true;
        stop.path = s.path;
        stop.reason = QStringLiteral("its new version is missing");
        return false;
    }
    case Plan::Rename:
        folders.append(folderOf(s.path));
        folders.append(folderOf(s.to));
        if (present(s.path)) {
            if (present(s.to) && !sameNode(s.path, s.to)) {
                stop.set(s.to, EEXIST);
                return false;
            }
            if (::rename(s.path.constData(), s.to.constData()) == 0)
                return true;
            stop.set(s.path, errno);
            return false;
        }
        if (holds(s.to, s.print))
            return true;
        stop.set(s.path, ENOENT);
        return false;
    case Plan::Remove:
        folders.append(folderOf(s.path));
        if (::unlink(s.path.constData()) == 0 || errno == ENOENT)
            return true;
        stop.set(s.path, errno);
        return false;
    }
    return false;
}

// Syncs each folder once, in order; stops at the first that fails.
bool syncAll(const QList<QByteArray>& folders, Stop& stop)
{
    QList<QByteArray> done;
    for (const QByteArray& f : folders) {
        if (done.contains(f))
            continue;
        done.append(f);
        if (!syncFolder(f)) {
            stop.set(f, errno);
            return false;
        }
    }
    return true;
}

// Carries out the steps in order, stopping at the first that fails
// (`reached` then says which), and syncs every folder they changed.
bool carryOutAll(const std::vector<Plan>& plans, size_t& reached, Stop& stop)
{
    QList<QByteArray> folders;
    for (reached = 0; reached < plans.size(); ++reached) {
        if (!carryOut(plans[reached], folders, stop))
            return false;
    }
    return syncAll(folders, stop);
}


// --- The record ----------------------------------------------------------

bool isHex(const QByteArray& word)
{
    if (word.isEmpty() || word.size() % 2 != 0)
        return false;
    for (char c : word) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    return true;
}

bool readCount(const QByteArray& word, qint64& out)
{
    bool ok = !word.isEmpty() && word.size() <= 18 && word[0] != '-' && word[0] != '+';
    out = ok ? word.toLongLong(&ok) : 0;
    return ok && QByteArray::number(out) == word;
}

QByteArray recordText(const QString& about, const std::vector<Plan>& plans, const Places& at)
{
    QByteArray text = QByteArray(kHeader) + '\n';
    if (!about.isEmpty())
        text += "about " + about.toUtf8().toHex() + '\n';
    auto print = [](const Print& p) -> QByteArray {
        return ' ' + QByteArray::number(p.size) + ' ' + QByteArray::number(p.hash, 16).rightJustified(16, '0');
    };
    for (const Plan& s : plans) {
        switch (s.kind) {
        case Plan::Replace:
            text += "replace " + at.relative(s.path).toHex() + ' ' + s.tempName.toHex() + print(s.print) + '\n';
            break;
        case Plan::Rename:
            text += "rename " + at.relative(s.path).toHex() + ' ' + at.relative(s.to).toHex() + print(s.print) + '\n';
            break;
        case Plan::Remove:
            text += "remove " + at.relative(s.path).toHex() + '\n';
            break;
        }
    }
    return text + kEnd + '\n';
}

struct Action {
    QString about;
    std::vector<Plan> plans;
    QByteArray outside; // a path of the first form that lies outside the folders
};

// A line of the record as a step; false when the line is not one the
// program writes.
bool readStep(const QList<QByteArray>& words, bool first, const Places& at, Action& action)
{
    Plan s;
    const QByteArray kind = words.value(0);
    s.kind = kind == "replace" ? Plan::Replace : kind == "rename" ? Plan::Rename : Plan::Remove;
    if (kind != "replace" && kind != "rename" && kind != "remove")
        return false;
    const int names = s.kind == Plan::Remove ? 1 : 2;
    const int count = names + (first || s.kind == Plan::Remove ? 0 : 2);
    if (words.size() != count + 1)
        return false;
    QList<QByteArray> text;
    for (int i = 1; i <= names; ++i) {
        if (!isHex(words[i]))
            return false;
        text.append(QByteArray::fromHex(words[i]));
    }
    if (count > names) {
        bool ok = words[names + 2].size() == 16 && isHex(words[names + 2]);
        const quint64 h = ok ? words[names + 2].toULongLong(&ok, 16) : 0;
        if (!ok || !readCount(words[names + 1], s.print.size))
            return false;
        s.print.hash = h;
    }
    if (first) {
        // Absolute paths; a new version named by its full path beside the
        // file it replaces.
        const QByteArray a = text[0];
        const QByteArray b = text.value(1);
        for (const QByteArray& p : {a, b}) {
            if (!p.isEmpty() && (!p.startsWith('/') || p.contains('\0')))
                return false;
        }
        const QByteArray named = s.kind == Plan::Replace ? b : a;
        const QByteArray other = s.kind == Plan::Rename ? b : QByteArray();
        for (const QByteArray& p : {named, other}) {
            if (!p.isEmpty() && at.relative(p).isEmpty() && action.outside.isEmpty())
                action.outside = p;
        }
        if (s.kind == Plan::Replace) {
            if (folderOf(a) != folderOf(b) || !isTemporaryName(decode(nameOf(a))))
                return false;
            s.path = b;
            s.tempName = nameOf(a);
        } else {
            s.path = a;
            s.to = b;
        }
    } else {
        s.path = at.resolve(text[0]);
        if (s.path.isEmpty())
            return false;
        if (s.kind == Plan::Replace) {
            s.tempName = text[1];
            if (!plainName(s.tempName) || !isTemporaryName(decode(s.tempName)))
                return false;
        } else if (s.kind == Plan::Rename) {
            s.to = at.resolve(text[1]);
            if (s.to.isEmpty())
                return false;
        }
    }
    action.plans.push_back(std::move(s));
    return true;
}

enum class Record { Absent, Unreadable, NotOurs, Whole };

// Reads the record. One that is not whole or not the program's (the
// program writes it whole, through the writer) was never the record of an
// action.
Record readRecord(const Places& at, Action& action, QString& problem)
{
    QByteArray text;
    const ReadResult read = readWhole(decode(at.record()), text);
    if (read.status == ReadResult::Absent)
        return Record::Absent;
    if (read.failed()) {
        problem = read.problem;
        return Record::Unreadable;
    }
    const QList<QByteArray> lines = text.split('\n');
    if (lines.size() < 3 || !lines.last().isEmpty() || lines[lines.size() - 2] != kEnd)
        return Record::NotOurs;
    const bool first = lines.first() == kHeaderFirst;
    if (!first && lines.first() != kHeader)
        return Record::NotOurs;
    for (qsizetype i = 1; i < lines.size() - 2; ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (!first && i == 1 && words.value(0) == "about" && words.size() == 2 && isHex(words[1])) {
            action.about = QString::fromUtf8(QByteArray::fromHex(words[1]));
            continue;
        }
        if (!readStep(words, first, at, action))
            return Record::NotOurs;
    }
    return action.plans.empty() ? Record::NotOurs : Record::Whole;
}

QString stopText(const Stop& stop)
{
    return decode(stop.path) + QStringLiteral(": ") + stop.reason;
}
} // namespace

// --- Finishing an action left under way -----------------------------------

QString pendingChangesName()
{
    return QString::fromLatin1(kRecordName);
}

PendingChanges finishPendingChanges(const QString& recordFolder)
{
    PendingChanges out;
    const Places at(recordFolder);
    if (!at.usable())
        return out;
    Action action;
    QString problem;
    switch (readRecord(at, action, problem)) {
    case Record::Absent:
        return out;
    case Record::Unreadable:
        out.standing = true;
        out.unreadable = true;
        out.problem = problem;
        return out;
    case Record::NotOurs:
        if (::unlink(at.record().constData()) == 0)
            syncFolder(at.records());
        return out;
    case Record::Whole:
        break;
    }
    out.action = action.about;
    for (const Plan& s : action.plans) {
        out.files.append(decode(s.path));
        if (s.kind == Plan::Rename)
            out.files.append(decode(s.to));
    }
    auto stand = [&](const QString& why, size_t from) {
        out.standing = true;
        out.problem = why;
        for (size_t i = from; i < action.plans.size(); ++i) {
            if (action.plans[i].kind != Plan::Replace)
                continue;
            out.needed.append(tempOf(action.plans[i]));
            out.newVersions.append({decode(action.plans[i].path), decode(tempOf(action.plans[i]))});
        }
        return out;
    };
    if (!action.outside.isEmpty())
        return stand(decode(action.outside) + QStringLiteral(": lies outside Coinwheel's folders"), 0);
    Stop stop;
    size_t reached = 0;
    if (!carryOutAll(action.plans, reached, stop))
        return stand(stopText(stop), reached);
    // Every step is done and on the disk: only now does the record go.
    if (::unlink(at.record().constData()) != 0) {
        stop.set(at.record(), errno);
        return stand(stopText(stop), action.plans.size());
    }
    syncFolder(at.records());
    return out;
}

// --- An action -----------------------------------------------------------

struct Changes::Step {
    Plan::Kind kind;
    QString shown;   // the path the user knows the file by
    QString shownTo; // rename: the new name
    Prepared prepared;
};

Changes::Changes(const QString& recordFolder, bool tell)
    : m_recordFolder(recordFolder)
    , m_tell(tell)
{
}

Changes::~Changes() = default;

bool Changes::replace(const QString& path, const ChunkSource& next)
{
    if (m_failed)
        return false;
    Step step{Plan::Replace, path, {}, {}};
    if (!prepare(path, next, false, step.prepared)) {
        const int e = errno;
        m_steps.clear(); // nothing of the set is kept
        return fail(path, errorText(e ? e : EIO), Outcome::Unchanged);
    }
    m_steps.push_back(std::move(step));
    return true;
}

bool Changes::replace(const QString& path, const QByteArray& bytes)
{
    return replace(path, whole(bytes));
}

void Changes::rename(const QString& from, const QString& to)
{
    m_steps.push_back(Step{Plan::Rename, from, to, {}});
}

void Changes::remove(const QString& path)
{
    m_steps.push_back(Step{Plan::Remove, path, {}, {}});
}

bool Changes::fail(const QString& shown, const QString& reason, Outcome outcome, const QString& problemPath)
{
    m_failed = true;
    m_outcome = outcome;
    const QString where = problemPath.isEmpty() ? shown : problemPath;
    m_problem = where + QStringLiteral(": ") + reason;
    if (!m_earlier.earlierProblem.isEmpty()) {
        m_problem = m_earlier.earlierAction.isEmpty()
            ? QStringLiteral("an earlier change could not be finished (%1)").arg(m_earlier.earlierProblem)
            : QStringLiteral("an earlier change, %1, could not be finished (%2)")
                  .arg(m_earlier.earlierAction, m_earlier.earlierProblem);
    }
    if (m_tell) {
        Failure f = m_earlier;
        f.path = shown;
        f.reason = where == shown ? reason : QFileInfo(where).fileName() + QStringLiteral(": ") + reason;
        f.kept = outcome == Outcome::Finishing     ? Failure::Finishing
            : outcome == Outcome::Unconfirmed ? Failure::Unconfirmed
                                              : Failure::OldKept;
        reportFailure(f);
    }
    return false;
}

bool Changes::commit()
{
    if (m_failed)
        return false; // the failed replacement has been told
    if (m_steps.empty())
        return true;
    QString firstShown = m_steps.front().shown;
    for (const Step& s : m_steps) {
        if (s.kind == Plan::Replace) {
            firstShown = s.shown;
            break;
        }
    }
    const Places at(m_recordFolder);
    // An earlier action left under way is finished first: actions are
    // carried out in their order, and this one is planned on the files as
    // that one leaves them. While it cannot be finished, none begins.
    if (at.usable()) {
        const PendingChanges earlier = finishPendingChanges(m_recordFolder);
        if (earlier.standing) {
            m_earlier.earlierAction = earlier.action;
            m_earlier.earlierProblem = earlier.problem;
            return fail(firstShown, QStringLiteral("an earlier change could not be finished"), Outcome::Unchanged,
                        decode(at.record()));
        }
    }
    // The steps as they are carried out: a file to move or remove that is
    // not there is passed over.
    std::vector<Plan> plans;
    std::vector<Step*> stepOf;
    for (Step& s : m_steps) {
        Plan p;
        p.kind = s.kind;
        p.path = Places::full(s.shown);
        if (p.path.isEmpty())
            return fail(s.shown, errorText(ENOENT), Outcome::Unchanged);
        if (s.kind == Plan::Replace) {
            p.tempName = nameOf(s.prepared.temp->path);
            p.print = s.prepared.print;
        } else if (!present(p.path)) {
            continue;
        } else if (s.kind == Plan::Rename) {
            p.to = Places::full(s.shownTo);
            if (p.to.isEmpty() || (present(p.to) && !sameNode(p.path, p.to)))
                return fail(s.shownTo, errorText(p.to.isEmpty() ? ENOENT : EEXIST), Outcome::Unchanged);
            // What it holds, so that its move can be known done; a file that
            // is not an ordinary one is known by its new name alone.
            int error = 0;
            if (!printOf(p.path, p.print, error))
                p.print = {};
        }
        plans.push_back(std::move(p));
        stepOf.push_back(&s);
    }
    if (plans.empty()) {
        m_outcome = Outcome::Done;
        return true;
    }
    auto shownOf = [&](const Stop& stop) {
        for (size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].path == stop.path || plans[i].to == stop.path)
                return plans[i].to == stop.path ? stepOf[i]->shownTo : stepOf[i]->shown;
        }
        return firstShown;
    };
    Stop stop;
    if (plans.size() == 1) {
        // One step is a plain save, a rename or a removal: whole by itself,
        // with no record.
        QList<QByteArray> folders;
        if (!carryOut(plans[0], folders, stop))
            return fail(shownOf(stop), stop.reason, Outcome::Unchanged);
        if (stepOf[0]->prepared.temp)
            stepOf[0]->prepared.temp->renamed = true;
        if (!syncAll(folders, stop))
            return fail(shownOf(stop), stop.reason, Outcome::Unconfirmed, decode(stop.path));
        m_outcome = Outcome::Done;
        return true;
    }
    // The record names files in the two folders only.
    for (size_t i = 0; i < plans.size(); ++i) {
        if (at.relative(plans[i].path).isEmpty() || (plans[i].kind == Plan::Rename && at.relative(plans[i].to).isEmpty()))
            return fail(stepOf[i]->shown, QStringLiteral("lies outside Coinwheel's folders"), Outcome::Unchanged);
    }
    auto keepNewFiles = [&](size_t from) {
        for (size_t i = from; i < plans.size(); ++i) {
            if (stepOf[i]->prepared.temp)
                stepOf[i]->prepared.temp->kept = true; // the record needs it
        }
    };
    // The new files' names are on the disk before the record that names
    // them; then the record.
    QList<QByteArray> tempFolders;
    for (const Step* s : stepOf) {
        if (s->prepared.temp)
            tempFolders.append(folderOf(s->prepared.temp->path));
    }
    if (!syncAll(tempFolders, stop))
        return fail(firstShown, stop.reason, Outcome::Unchanged, decode(stop.path));
    const QString record = decode(at.record());
    Failure written;
    bool placed = false;
    if (!save(record, whole(recordText(m_about, plans, at)), false, written, &placed)) {
        // A record the disk did not confirm is no record: it goes, and
        // nothing is done. One that cannot even be removed stands, and
        // everything it names stays for the finishing.
        if (placed && ::unlink(at.record().constData()) != 0) {
            keepNewFiles(0);
            return fail(firstShown, written.reason, Outcome::Finishing, record);
        }
        if (placed)
            syncFolder(at.records());
        return fail(firstShown, written.reason, Outcome::Unchanged, record);
    }
    // Under way: a step that fails stops the action there, and the record
    // and the new files it still needs stay for the next save or start.
    m_outcome = Outcome::Finishing;
    size_t reached = 0;
    const bool carried = carryOutAll(plans, reached, stop);
    for (size_t i = 0; i < std::min(reached, plans.size()); ++i) {
        if (stepOf[i]->prepared.temp)
            stepOf[i]->prepared.temp->renamed = true;
    }
    if (!carried) {
        keepNewFiles(reached);
        if (reached < plans.size())
            return fail(shownOf(stop), stop.reason, Outcome::Finishing);
        return fail(firstShown, stop.reason, Outcome::Finishing, decode(stop.path));
    }
    // Every step is done and on the disk. A record that cannot be removed
    // now is finished (every step known done) by the next save or start;
    // one whose removal the disk does not confirm may come back, and is
    // finished so too, but a disk that fails so is told.
    m_outcome = Outcome::Done;
    if (::unlink(at.record().constData()) == 0 && !syncFolder(at.records())) {
        stop.set(at.records(), errno);
        return fail(firstShown, stop.reason, Outcome::Unconfirmed, decode(stop.path));
    }
    return true;
}

// --- Leftovers of killed saves --------------------------------------------

int removeLeftovers(const QString& folder, const QList<QByteArray>& needed)
{
    const QByteArray native = nativePath(folder);
    if (native.isEmpty())
        return 0;
    QList<QPair<dev_t, ino_t>> keep;
    for (const QByteArray& path : needed) {
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0)
            keep.append({st.st_dev, st.st_ino});
    }
    DIR* dir = ::opendir(native.constData());
    if (!dir)
        return 0;
    QList<QByteArray> doomed;
    while (const dirent* e = ::readdir(dir)) {
        if (isTemporaryName(decode(e->d_name)))
            doomed.append(native + '/' + e->d_name);
    }
    ::closedir(dir);
    int removed = 0;
    for (const QByteArray& path : doomed) {
        struct stat st {};
        // Only files: a folder or a link of that name is nobody's save.
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || keep.contains({st.st_dev, st.st_ino}))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        syncFolder(native);
    return removed;
}

} // namespace TextFile
