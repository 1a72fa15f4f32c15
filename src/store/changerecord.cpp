#include "store/changerecord.h"

#include <QDir>
#include <QFileInfo>

namespace TextFile::Record {

using namespace Writer;

namespace {
// The first form named absolute paths and knew nothing of what the new
// files hold; the second named files relative to the folder above the
// data folder, with prints; the third is the second with a checksum over
// the whole text, on its last line.
constexpr char kHeaderFirst[] = "Coinwheel changes 1";
constexpr char kHeaderSecond[] = "Coinwheel changes 2";
constexpr char kHeader[] = "Coinwheel changes 3";
constexpr char kEnd[] = "end";
constexpr char kCheck[] = "check ";
constexpr char kBookList[] = "BookList";
constexpr char kLockName[] = "Coinwheel.lock";

// A name of one file in a folder: never empty, ".", ".." or a path.
bool plainName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('/') && !name.contains('\0');
}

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

// --- The fields of a step, written and read by one description -------------

enum class Field {
    Name, // the file: relative to the folder above (an absolute path in the first form)
    To,   // a rename's new name, so too
    Temp, // a replacement's new version: its name beside the file (its absolute path in the first form)
    Print // what a file holds: its size (-1: not known) and hash, two words
};

struct Layout {
    Step::Kind kind;
    const char* word;
    std::vector<Field> fields;
};

const std::vector<Layout>& layouts(int form)
{
    static const std::vector<Layout> first = {
        {Step::Replace, "replace", {Field::Temp, Field::Name}},
        {Step::Rename, "rename", {Field::Name, Field::To}},
        {Step::Remove, "remove", {Field::Name}},
    };
    static const std::vector<Layout> later = {
        {Step::Replace, "replace", {Field::Name, Field::Temp, Field::Print}},
        {Step::Rename, "rename", {Field::Name, Field::To, Field::Print}},
        {Step::Remove, "remove", {Field::Name}},
    };
    return form == 1 ? first : later;
}

QByteArray hash16(quint64 h)
{
    return QByteArray::number(h, 16).rightJustified(16, '0');
}

bool readHash(const QByteArray& word, quint64& out)
{
    bool ok = word.size() == 16 && isHex(word);
    out = ok ? word.toULongLong(&ok, 16) : 0;
    return ok;
}

// A size as the program writes it: digits, or -1 for a print not known.
bool readSize(const QByteArray& word, qint64& out)
{
    if (word == "-1") {
        out = -1;
        return true;
    }
    bool ok = !word.isEmpty() && word.size() <= 18 && word[0] != '-' && word[0] != '+';
    out = ok ? word.toLongLong(&ok) : 0;
    return ok && QByteArray::number(out) == word;
}

QByteArray stepLine(const Step& s, const Places& at)
{
    for (const Layout& l : layouts(3)) {
        if (l.kind != s.kind)
            continue;
        QByteArray line = l.word;
        for (Field f : l.fields) {
            switch (f) {
            case Field::Name:
                line += ' ' + at.relative(s.path).toHex();
                break;
            case Field::To:
                line += ' ' + at.relative(s.to).toHex();
                break;
            case Field::Temp:
                line += ' ' + s.tempName.toHex();
                break;
            case Field::Print:
                line += ' ' + QByteArray::number(s.print.size) + ' ' + hash16(s.print.hash);
                break;
            }
        }
        return line + '\n';
    }
    return {};
}

// A line of the record as a step; false when the line is not one the
// program writes.
bool readStep(const QList<QByteArray>& words, int form, const Places& at, Action& action)
{
    const Layout* layout = nullptr;
    for (const Layout& l : layouts(form)) {
        if (words.value(0) == l.word)
            layout = &l;
    }
    if (!layout)
        return false;
    qsizetype wanted = 1;
    for (Field f : layout->fields)
        wanted += f == Field::Print ? 2 : 1;
    if (words.size() != wanted)
        return false;
    Step s;
    s.kind = layout->kind;
    qsizetype w = 1;
    for (Field f : layout->fields) {
        if (f == Field::Print) {
            if (!readSize(words[w], s.print.size) || !readHash(words[w + 1], s.print.hash))
                return false;
            w += 2;
            continue;
        }
        if (!isHex(words[w]))
            return false;
        const QByteArray named = QByteArray::fromHex(words[w++]);
        if (form == 1) {
            // Absolute paths; a new version named by its full path beside
            // the file it replaces.
            if (!named.startsWith('/') || named.contains('\0'))
                return false;
            if (f != Field::Temp && at.relative(named).isEmpty() && action.outside.isEmpty())
                action.outside = named;
            if (f == Field::Temp) {
                s.tempName = nameOf(named);
                s.to = named; // checked against the file's folder below
            } else if (f == Field::Name) {
                s.path = named;
            } else {
                s.to = named;
            }
            continue;
        }
        if (f == Field::Temp) {
            s.tempName = named;
            continue;
        }
        const QByteArray full = at.resolve(named);
        if (full.isEmpty())
            return false;
        (f == Field::Name ? s.path : s.to) = full;
    }
    if (s.kind == Step::Replace) {
        if (form == 1) {
            if (folderOf(s.to) != folderOf(s.path))
                return false;
            s.to.clear();
        }
        if (!plainName(s.tempName) || !isTemporaryName(decode(s.tempName)))
            return false;
    }
    action.steps.push_back(std::move(s));
    return true;
}
} // namespace

// --- Places ------------------------------------------------------------------

Places::Places(const QString& recordFolder)
{
    if (recordFolder.isEmpty())
        return;
    m_records = nativePath(QDir::cleanPath(QDir(recordFolder).absolutePath()));
    m_above = folderOf(m_records);
    m_recordsName = nameOf(m_records);
}

bool Places::usable() const
{
    return plainName(m_recordsName);
}

QByteArray Places::record() const
{
    return join(m_records, kName);
}

QByteArray Places::full(const QString& path)
{
    return path.isEmpty() ? QByteArray() : nativePath(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QByteArray Places::relative(const QByteArray& full) const
{
    const QByteArray folder = folderOf(full);
    const QByteArray name = nameOf(full);
    if (!usable() || !plainName(name))
        return {};
    if (folder == m_records)
        return m_recordsName + '/' + name;
    return folder == m_above ? name : QByteArray();
}

QByteArray Places::resolve(const QByteArray& relative) const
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

QString Places::refusal(const Step& step) const
{
    if (step.kind == Step::Replace && step.path == join(m_above, kBookList))
        return {};
    QList<QByteArray> named{step.path};
    if (step.kind == Step::Rename)
        named.append(step.to);
    for (const QByteArray& p : named) {
        const QByteArray name = nameOf(p);
        if (relative(p).isEmpty())
            return QStringLiteral("lies outside Coinwheel's folders");
        if (folderOf(p) == m_above) {
            if (name == m_recordsName)
                return QStringLiteral("is the data folder");
            return name == kBookList ? QStringLiteral("BookList is only ever replaced")
                                     : QStringLiteral("lies outside the data folder");
        }
        if (name == kName || name == kLockName || isTemporaryName(decode(name)))
            return QStringLiteral("is one of Coinwheel's own files");
    }
    return {};
}

// --- The record's text ---------------------------------------------------------

QByteArray text(const QString& about, const std::vector<Step>& steps, const Places& at)
{
    QByteArray out = QByteArray(kHeader) + '\n';
    if (!about.isEmpty())
        out += "about " + about.toUtf8().toHex() + '\n';
    for (const Step& s : steps)
        out += stepLine(s, at);
    out += QByteArray(kEnd) + '\n';
    Hasher hasher;
    hasher.add(out.constData(), out.size());
    return out + kCheck + hash16(hasher.print().hash) + '\n';
}

namespace {
int formOf(const QByteArray& header)
{
    return header == kHeader ? 3 : header == kHeaderSecond ? 2 : header == kHeaderFirst ? 1 : 0;
}
} // namespace

bool parse(const QByteArray& text, const Places& at, Action& action, QString& why)
{
    action = {};
    const QString foreign = QStringLiteral("it is not a record Coinwheel writes");
    // A record the program wrote may come back from a crash or a failing
    // disk cut short, or with its end filled with zero bytes: that is
    // damage, told as such. What does not begin as a record does is none.
    qsizetype end = text.size();
    while (end > 0 && text[end - 1] == '\0')
        --end;
    const QByteArray body = text.left(end);
    const qsizetype headerEnd = body.indexOf('\n');
    const int form = formOf(headerEnd < 0 ? body : body.left(headerEnd));
    const bool begunAsOne = form != 0
        || (headerEnd < 0 && (QByteArray(kHeader).startsWith(body) || QByteArray(kHeaderSecond).startsWith(body)));
    if (!begunAsOne) {
        why = foreign;
        return false;
    }
    if (end < text.size()) {
        why = QStringLiteral("it is damaged: its end is filled with zero bytes");
        return false;
    }
    why = QStringLiteral("it is damaged: it is cut short");
    if (form == 0 || !text.endsWith('\n'))
        return false;
    QList<QByteArray> lines = text.chopped(1).split('\n');
    if (form == 3) {
        // The checksum, over every byte before its line.
        const QByteArray check = lines.takeLast();
        quint64 sum = 0;
        if (!check.startsWith(kCheck) || !readHash(check.mid(int(sizeof kCheck) - 1), sum))
            return false;
        Hasher hasher;
        hasher.add(text.constData(), text.size() - check.size() - 1);
        if (sum != hasher.print().hash) {
            why = QStringLiteral("it is damaged: its checksum does not match");
            return false;
        }
    } else if (lines.last() != kEnd) {
        return false;
    }
    why = foreign;
    if (lines.size() < 3 || lines.last() != kEnd)
        return false;
    for (qsizetype i = 1; i < lines.size() - 1; ++i) {
        const QList<QByteArray> words = lines[i].split(' ');
        if (form > 1 && i == 1 && words.value(0) == "about" && words.size() == 2 && isHex(words[1])) {
            action.about = QString::fromUtf8(QByteArray::fromHex(words[1]));
            continue;
        }
        if (!readStep(words, form, at, action))
            return false;
    }
    if (action.steps.empty())
        return false;
    why.clear();
    return true;
}

} // namespace TextFile::Record
