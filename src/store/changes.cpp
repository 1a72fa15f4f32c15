// Actions on several files, all or nothing: the record of an action's
// steps, carrying the steps out, and finishing an action that a killed
// program or a failing disk left under way. The action and its finishing
// carry out each step with one function (carryOut), under one set of rules.
#include "store/textfile.h"

#include "store/changerecord.h"
#include "store/writer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TextFile {

using namespace Writer;

namespace {
using Record::Places;
using Plan = Record::Step;

// Whether a folder stands at the path (a link to one is a link).
bool isFolder(const QByteArray& path)
{
    struct stat st {};
    return ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why a step, or the action, stopped: the file and the reason.
// `unfinishable`: no later try can take the step as the record has it (a
// step the program never takes, a new version missing or not the one
// recorded), where a failure of the disk may pass.
struct Stop {
    QByteArray path;
    QString reason;
    bool unfinishable = false;
    void set(const QByteArray& p, int error)
    {
        path = p;
        reason = errorText(error ? error : EIO);
        unfinishable = false;
    }
    void refuse(const QByteArray& p, const QString& why)
    {
        path = p;
        reason = why;
        unfinishable = true;
    }
};

// The new file of a replacement, where it waits: beside the file the
// path leads to, its links followed.
QByteArray tempOf(const Plan& s)
{
    return join(folderOf(resolveLink(s.path)), s.tempName);
}

// Whether a step may be taken as the files stand now, under the rules of
// every step, the action's and its finishing's: no step acts on a folder
// (`stop` then says it never will, as the record has it), and a renamed
// file never replaces another.
bool mayTake(const Plan& s, Stop& stop)
{
    if (isFolder(s.kind == Plan::Replace ? resolveLink(s.path) : s.path)) {
        stop.refuse(s.path, QStringLiteral("it is a folder"));
        return false;
    }
    if (s.kind == Plan::Rename && takenByAnother(s.path, s.to)) {
        stop.set(s.to, EEXIST);
        return false;
    }
    return true;
}

// Whether `path` holds what `print` says. A step of a record from the
// first form knows no print: its file being there is all that is known.
// A file that is there but cannot be read sets `error`.
bool holds(const QByteArray& path, const Print& print, int& error)
{
    error = 0;
    if (!print.known())
        return present(path);
    Print now;
    if (printOf(path, now, error))
        return now == print;
    if (error == ENOENT)
        error = 0;
    return false;
}

constexpr char kNotAsRecorded[] = "its new version does not hold what the record says";
constexpr char kMissing[] = "its new version is missing";

// Whether a replacement's new version is the one recorded, or its target
// holds it already (an earlier try took the step); else `stop` says why
// not: a new version that is not the one recorded or is missing, or a file
// that could not be read (which says nothing of what it holds).
bool replaceable(const Plan& s, Stop& stop)
{
    const QByteArray temp = tempOf(s);
    int error = 0;
    if (present(temp)) {
        if (isNewVersion(temp, s.print, &error))
            return true;
        if (error)
            stop.set(temp, error);
        else
            stop.refuse(s.path, QString::fromLatin1(kNotAsRecorded));
        return false;
    }
    if (holds(resolveLink(s.path), s.print, error))
        return true;
    if (error)
        stop.set(resolveLink(s.path), error);
    else
        stop.refuse(s.path, QString::fromLatin1(kMissing));
    return false;
}

// Whether a rename can be taken, or was: its file is there to move, or
// its new name holds what the record says.
bool movable(const Plan& s, Stop& stop)
{
    if (present(s.path))
        return mayTake(s, stop);
    int error = 0;
    if (!isFolder(s.to) && holds(s.to, s.print, error))
        return true;
    if (error)
        stop.set(s.to, error);
    else
        stop.refuse(s.path, errorText(ENOENT));
    return false;
}

// Carries out one step of an action: for the action itself, and for the
// finishing of one left under way. A step counts as done already only where
// that can be known: the file to put in place or to move is gone, and its
// destination holds exactly what the record says. A renamed file never
// replaces another (but the same file under another letter case); no step
// acts on a folder. The folders the step changed are added to `folders`.
bool carryOut(const Plan& s, QList<QByteArray>& folders, Stop& stop)
{
    switch (s.kind) {
    case Plan::Replace: {
        const QByteArray target = resolveLink(s.path);
        const QByteArray temp = tempOf(s);
        folders.append(folderOf(target));
        if (!mayTake(s, stop))
            return false;
        if (present(temp) && putInPlace(temp, target, s.print))
            return true;
        const int error = errno;
        // Not put in place: either it is not the new version (or there is
        // none, and the target may hold it already), or the disk refused.
        if (!replaceable(s, stop))
            return false;
        if (!present(temp))
            return true;
        stop.set(s.path, error);
        return false;
    }
    case Plan::Rename:
        folders.append(folderOf(s.path));
        folders.append(folderOf(s.to));
        if (!movable(s, stop))
            return false;
        if (!present(s.path))
            return true;
        if (::rename(s.path.constData(), s.to.constData()) == 0)
            return true;
        stop.set(s.path, errno);
        return false;
    case Plan::Remove:
        folders.append(folderOf(s.path));
        if (!mayTake(s, stop))
            return false;
        if (::unlink(s.path.constData()) == 0 || errno == ENOENT)
            return true;
        stop.set(s.path, errno);
        return false;
    }
    return false;
}

// Whether every step can be taken, or was, before any is: finishing takes
// none while one of them cannot be.
bool takeable(const std::vector<Plan>& plans, Stop& stop)
{
    for (const Plan& s : plans) {
        const bool can = s.kind == Plan::Replace ? mayTake(s, stop) && replaceable(s, stop)
            : s.kind == Plan::Rename            ? movable(s, stop)
                                                : mayTake(s, stop);
        if (!can)
            return false;
    }
    return true;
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

} // namespace

Outcome Writer::takeAlone(const Plan& s, QByteArray& stoppedAt, QString& reason)
{
    QList<QByteArray> folders;
    Stop stop;
    Outcome out = Outcome::Done;
    if (!carryOut(s, folders, stop))
        out = Outcome::Unchanged;
    else if (!syncAll(folders, stop))
        out = Outcome::Unconfirmed;
    stoppedAt = stop.path;
    reason = stop.reason;
    return out;
}

namespace {
// --- The record ----------------------------------------------------------

enum class Read { Absent, Unreadable, Damaged, Whole };

// Reads the record. A record stands at its name only once it was written
// whole and synced (the writer puts it in place): one that is not whole,
// not the program's or past any size the program writes is damage, never
// a cut write; `problem` then says what is wrong.
Read readRecord(const Places& at, Record::Action& action, QString& problem)
{
    const QString path = decode(at.record());
    InputFile file;
    const ReadResult opened = file.open(path);
    if (opened.status == ReadResult::Absent)
        return Read::Absent;
    if (opened.failed()) {
        problem = opened.problem;
        return Read::Unreadable;
    }
    if (file.size() > Record::kMaxSize) {
        problem = path + QStringLiteral(": it is larger than any record Coinwheel writes");
        return Read::Damaged;
    }
    const QByteArray text = file.readAll();
    if (file.size() != text.size() || file.read(1).size() != 0) {
        problem = file.problem().isEmpty() ? path + QStringLiteral(": ") + errorText(EIO) : file.problem();
        return Read::Unreadable;
    }
    QString why;
    if (!Record::parse(text, at, action, why)) {
        problem = path + QStringLiteral(": ") + why;
        return Read::Damaged;
    }
    return Read::Whole;
}

QString stopText(const Stop& stop)
{
    return decode(stop.path) + QStringLiteral(": ") + stop.reason;
}

// Whether the start may finish what a record names: not while another copy
// of the program may be under way on the same folder.
bool& mayFinish()
{
    static bool may = true;
    return may;
}

// Everything a standing record may need, by the place it names and by the
// place the data folder now lies: its new versions and the files it names.
QList<QByteArray> neededBy(const Record::Action& action, const Places& at)
{
    QList<QByteArray> out;
    auto add = [&](const QByteArray& path) {
        out.append(path);
        out.append(join(at.records(), nameOf(path)));
        out.append(join(at.above(), nameOf(path)));
    };
    for (const Plan& s : action.steps) {
        add(s.path);
        if (s.kind == Plan::Rename)
            add(s.to);
        if (s.kind == Plan::Replace)
            add(tempOf(s));
    }
    return out;
}

// What a standing record stands for, for those who read or set it aside.
PendingChanges standing(const Record::Action& action, const Places& at, const QString& problem, bool unfinishable)
{
    PendingChanges out;
    out.state = unfinishable ? PendingChanges::Unfinishable : PendingChanges::Waiting;
    out.problem = problem;
    out.action = action.about;
    out.record = decode(at.record());
    out.needed = neededBy(action, at);
    // The replacements still waiting: those whose new version is there.
    for (const Plan& s : action.steps) {
        if (s.kind == Plan::Replace && present(tempOf(s)))
            out.newVersions.append({decode(s.path), decode(tempOf(s))});
    }
    return out;
}
} // namespace

// --- Finishing an action left under way -----------------------------------

QString pendingChangesName()
{
    return QString::fromLatin1(Record::kName);
}

void setMayFinishPendingChanges(bool may)
{
    mayFinish() = may;
}

namespace {
// Reads the record and, when `act`, carries out what it names.
PendingChanges pendingChanges(const QString& recordFolder, bool act)
{
    PendingChanges out;
    const Places at(recordFolder);
    if (!at.usable())
        return out;
    Record::Action action;
    QString problem;
    switch (readRecord(at, action, problem)) {
    case Read::Absent:
        return out;
    case Read::Unreadable:
    case Read::Damaged:
        // Never dropped: what it names cannot be known, so it may concern
        // any file, and nothing it may need goes.
        out.state = PendingChanges::Unknown;
        out.problem = problem;
        out.record = decode(at.record());
        return out;
    case Read::Whole:
        break;
    }
    if (!action.outside.isEmpty())
        return standing(action, at, decode(action.outside) + QStringLiteral(": lies outside Coinwheel's folders"), true);
    // Nothing is done while any step is one the program never takes.
    for (const Plan& s : action.steps) {
        if (const QString why = at.refusal(s); !why.isEmpty())
            return standing(action, at, decode(s.path) + QStringLiteral(": ") + why, true);
    }
    if (!act) {
        // A new version that is not the one recorded is known without
        // acting; anything else waits for the copy that may be at work.
        for (const Plan& s : action.steps) {
            int error = 0;
            if (s.kind == Plan::Replace && present(tempOf(s)) && !isNewVersion(tempOf(s), s.print, &error) && !error)
                return standing(action, at, decode(s.path) + QStringLiteral(": ") + QString::fromLatin1(kNotAsRecorded),
                                true);
        }
        return standing(action, at, decode(at.record()) + QStringLiteral(": another copy of Coinwheel may be under way"),
                        false);
    }
    // Nor while any step cannot be taken: a record is carried out whole
    // or not at all.
    Stop stop;
    if (!takeable(action.steps, stop))
        return standing(action, at, stopText(stop), stop.unfinishable);
    size_t reached = 0;
    if (!carryOutAll(action.steps, reached, stop))
        return standing(action, at, stopText(stop), stop.unfinishable);
    // Every step is done and on the disk: only now does the record go.
    if (::unlink(at.record().constData()) != 0) {
        stop.set(at.record(), errno);
        return standing(action, at, stopText(stop), false);
    }
    syncFolder(at.records());
    return out;
}
} // namespace

PendingChanges finishPendingChanges(const QString& recordFolder)
{
    return pendingChanges(recordFolder, mayFinish());
}

bool PendingChanges::mayBeSetAside() const
{
    // While another copy may be at work, none of its records is offered to
    // be set aside either.
    return (state == Unfinishable || state == Unknown) && mayFinish();
}

PendingChanges readPendingChanges(const QString& recordFolder)
{
    return pendingChanges(recordFolder, false);
}

bool neededBy(const PendingChanges& left, const QByteArray& path)
{
    if (!left.standing())
        return false;
    // What a record that cannot be read needs is not known: it may be anything.
    if (left.state == PendingChanges::Unknown)
        return true;
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0)
        return false;
    for (const QByteArray& n : left.needed) {
        struct stat ns {};
        if (n == path || (::lstat(n.constData(), &ns) == 0 && ns.st_dev == st.st_dev && ns.st_ino == st.st_ino))
            return true;
    }
    return false;
}

// --- Setting an action aside ----------------------------------------------

SetAside setAsidePendingChanges(const QString& recordFolder, const QDateTime& when)
{
    SetAside out;
    const Places at(recordFolder);
    if (!at.usable())
        return out;
    Record::Action action;
    QString problem;
    const Read read = readRecord(at, action, problem);
    if (read == Read::Absent) {
        out.done = true;
        return out;
    }
    // A folder of its own, named for the moment, beside the ledger files.
    const QByteArray stem = "Unfinished change " + when.toString(QStringLiteral("yyyy-MM-dd HH.mm")).toUtf8();
    QByteArray folder;
    for (int n = 1; n < 100 && folder.isEmpty(); ++n) {
        const QByteArray candidate = join(at.records(), n == 1 ? stem : stem + " (" + QByteArray::number(n) + ')');
        if (::mkdir(candidate.constData(), 0777) == 0)
            folder = candidate;
        else if (errno != EEXIST)
            break;
    }
    auto failed = [&](const QByteArray& path) {
        out.problem = decode(path) + QStringLiteral(": ") + errorText(errno ? errno : EIO);
        return out;
    };
    if (folder.isEmpty())
        return failed(join(at.records(), stem));
    out.folder = decode(folder);
    if (!syncFolder(at.records()))
        return failed(at.records());
    // The new versions are moved into it; the files a ledger opens now are
    // copied, and stay where the program reads them, so that every ledger
    // opens with its data. Nothing outside the two folders is touched.
    QList<QByteArray> moves;
    QList<QByteArray> copies;
    auto inside = [&](const QByteArray& p) { return !at.relative(p).isEmpty(); };
    if (read == Read::Whole) {
        for (const Plan& s : action.steps) {
            if (s.kind == Plan::Replace) {
                for (const QByteArray& t : {tempOf(s), join(at.records(), s.tempName), join(at.above(), s.tempName)}) {
                    if (inside(t) && present(t) && !moves.contains(t))
                        moves.append(t);
                }
            }
            for (const QByteArray& p : {s.path, s.to}) {
                if (!p.isEmpty() && inside(p) && present(p) && !copies.contains(p))
                    copies.append(p);
            }
        }
    } else {
        // What it names is not known: every new version of the program's
        // making in the two folders goes with it.
        for (const QByteArray& f : {at.records(), at.above()}) {
            if (DIR* dir = ::opendir(f.constData())) {
                while (const dirent* e = ::readdir(dir)) {
                    if (isTemporaryName(decode(e->d_name)))
                        moves.append(join(f, e->d_name));
                }
                ::closedir(dir);
            }
        }
    }
    auto freeName = [&](const QByteArray& name) {
        QByteArray n = name.startsWith('.') ? name.mid(1) : name;
        for (int i = 2; present(join(folder, n)); ++i)
            n = (name.startsWith('.') ? name.mid(1) : name) + " (" + QByteArray::number(i) + ')';
        return join(folder, n);
    };
    for (const QByteArray& p : copies) {
        struct stat st {};
        if (::stat(p.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        QString why;
        if (copyFile(decode(p), decode(freeName(nameOf(p))), &why))
            out.copied.append(decode(p));
        else
            out.notCopied.append({decode(p), why});
    }
    for (const QByteArray& p : moves) {
        if (::rename(p.constData(), freeName(nameOf(p)).constData()) != 0)
            return failed(p);
        out.moved.append(decode(p));
    }
    if (!syncFolder(folder) || !syncFolder(at.above()))
        return failed(folder);
    // The record last: until it has gone, it still names what it needs.
    if (::rename(at.record().constData(), freeName("coinwheel-changes").constData()) != 0)
        return failed(at.record());
    if (!syncFolder(at.records()) || !syncFolder(folder))
        return failed(at.records());
    out.done = true;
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
        f.kept = outcome;
        reportFailure(f);
    }
    return false;
}

// The action's steps as they are carried out, each with the step the
// caller gave.
struct Changes::Planned {
    std::vector<Plan> plans;
    std::vector<Step*> stepOf;
    QString firstShown; // the first file replaced: the one a failure of the whole is told with

    // The path the user knows the file a step stopped at by.
    QString shownOf(const Stop& stop) const
    {
        for (size_t i = 0; i < plans.size(); ++i) {
            if (plans[i].path == stop.path || plans[i].to == stop.path)
                return plans[i].to == stop.path ? stepOf[i]->shownTo : stepOf[i]->shown;
        }
        return firstShown;
    }
    // The new files of the steps from `from` on stay: the record needs them.
    void keepNewFiles(size_t from) const
    {
        for (size_t i = from; i < plans.size(); ++i) {
            if (stepOf[i]->prepared.temp)
                stepOf[i]->prepared.temp->kept = true;
        }
    }
    // Those of the steps before `reached` are in place.
    void placed(size_t reached) const
    {
        for (size_t i = 0; i < std::min(reached, plans.size()); ++i) {
            if (stepOf[i]->prepared.temp)
                stepOf[i]->prepared.temp->renamed = true;
        }
    }
};

bool Changes::commit()
{
    if (m_failed)
        return false; // the failed replacement has been told
    if (m_steps.empty())
        return true;
    Planned planned;
    planned.firstShown = m_steps.front().shown;
    for (const Step& s : m_steps) {
        if (s.kind == Plan::Replace) {
            planned.firstShown = s.shown;
            break;
        }
    }
    if (!finishEarlier(planned) || !plan(planned))
        return false;
    if (planned.plans.empty())
        return done();
    if (planned.plans.size() == 1)
        return takeOnly(planned);
    return writeRecord(planned) && takeRecorded(planned) && removeRecord(planned);
}

bool Changes::done()
{
    m_outcome = Outcome::Done;
    return true;
}

bool Changes::finishEarlier(const Planned& planned)
{
    // An earlier action left under way is finished first: actions are
    // carried out in their order, and this one is planned on the files as
    // that one leaves them. While it cannot be finished, none begins.
    const Places at(m_recordFolder);
    if (!at.usable())
        return true;
    const PendingChanges earlier = finishPendingChanges(m_recordFolder);
    if (earlier.finished())
        return true;
    m_earlier.earlierAction = earlier.action;
    m_earlier.earlierProblem = earlier.problem;
    m_earlier.earlierUnfinishable = earlier.state == PendingChanges::Unfinishable || earlier.state == PendingChanges::Unknown;
    return fail(planned.firstShown, QStringLiteral("an earlier change could not be finished"), Outcome::Unchanged,
                decode(at.record()));
}

bool Changes::plan(Planned& planned)
{
    // The steps as they are carried out: a file to move or remove that is
    // not there is passed over.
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
            if (p.to.isEmpty())
                return fail(s.shownTo, errorText(ENOENT), Outcome::Unchanged);
            // Refused before anything is done, as its taking would be.
            if (Stop stop; !mayTake(p, stop))
                return fail(stop.path == p.to ? s.shownTo : s.shown, stop.reason, Outcome::Unchanged);
            // What it holds, so that its move can be known done; a file that
            // is not an ordinary one is known by its new name alone.
            int error = 0;
            if (!printOf(p.path, p.print, error))
                p.print = {};
        }
        planned.plans.push_back(std::move(p));
        planned.stepOf.push_back(&s);
    }
    return true;
}

bool Changes::takeOnly(const Planned& planned)
{
    // One step is a plain save, a rename or a removal: whole by itself,
    // with no record.
    Stop stop;
    const Outcome alone = takeAlone(planned.plans[0], stop.path, stop.reason);
    if (alone == Outcome::Unchanged)
        return fail(planned.shownOf(stop), stop.reason, alone);
    planned.placed(1);
    if (alone == Outcome::Unconfirmed)
        return fail(planned.shownOf(stop), stop.reason, alone, decode(stop.path));
    return done();
}

bool Changes::writeRecord(const Planned& planned)
{
    const Places at(m_recordFolder);
    // The record names only steps its finishing takes.
    for (size_t i = 0; i < planned.plans.size(); ++i) {
        if (const QString why = at.refusal(planned.plans[i]); !why.isEmpty())
            return fail(planned.stepOf[i]->shown, why, Outcome::Unchanged);
    }
    // The new files' names are on the disk before the record that names
    // them; then the record.
    QList<QByteArray> tempFolders;
    for (const Step* s : planned.stepOf) {
        if (s->prepared.temp)
            tempFolders.append(folderOf(s->prepared.temp->path));
    }
    if (Stop stop; !syncAll(tempFolders, stop))
        return fail(planned.firstShown, stop.reason, Outcome::Unchanged, decode(stop.path));
    const QString record = decode(at.record());
    Failure written;
    bool placed = false;
    if (save(record, whole(Record::text(m_about, planned.plans, at)), false, written, &placed))
        return true;
    // A record the disk did not confirm is no record: it goes, and nothing
    // is done. One that cannot even be removed stands, and everything it
    // names stays for the finishing.
    if (placed && ::unlink(at.record().constData()) != 0) {
        planned.keepNewFiles(0);
        return fail(planned.firstShown, written.reason, Outcome::Finishing, record);
    }
    if (placed)
        syncFolder(at.records());
    return fail(planned.firstShown, written.reason, Outcome::Unchanged, record);
}

bool Changes::takeRecorded(const Planned& planned)
{
    // Under way: a step that fails stops the action there, and the record
    // and the new files it still needs stay for the next save or start.
    Stop stop;
    size_t reached = 0;
    const bool carried = carryOutAll(planned.plans, reached, stop);
    planned.placed(reached);
    if (carried)
        return true;
    planned.keepNewFiles(reached);
    if (reached < planned.plans.size())
        return fail(planned.shownOf(stop), stop.reason, Outcome::Finishing);
    return fail(planned.firstShown, stop.reason, Outcome::Finishing, decode(stop.path));
}

bool Changes::removeRecord(const Planned& planned)
{
    // Every step is done and on the disk. A record that cannot be removed
    // now is finished (every step known done) by the next save or start;
    // one whose removal the disk does not confirm may come back, and is
    // finished so too, but a disk that fails so is told.
    const Places at(m_recordFolder);
    if (::unlink(at.record().constData()) == 0 && !syncFolder(at.records())) {
        Stop stop;
        stop.set(at.records(), errno);
        return fail(planned.firstShown, stop.reason, Outcome::Unconfirmed, decode(stop.path));
    }
    return done();
}

// --- Leftovers of killed saves --------------------------------------------

int removeLeftovers(const QString& folder, const PendingChanges& left)
{
    const QByteArray native = nativePath(folder);
    if (native.isEmpty() || !mayFinish())
        return 0;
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
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode) || neededBy(left, path))
            continue;
        if (::unlink(path.constData()) == 0)
            ++removed;
    }
    if (removed > 0)
        syncFolder(native);
    return removed;
}

} // namespace TextFile
