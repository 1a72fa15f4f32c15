#include "store/listboxmanager.h"

#include "platform/listmodel.h"
#include "platform/textcase.h"
#include "store/textfile.h"

#include <QDir>
#include <QFileInfo>

namespace ListboxManager {

QString ProgramDataFolder;

namespace {
QString pathFor(const QString& name)
{
    if (ProgramDataFolder.isEmpty() || name.isEmpty() || name.contains(QLatin1Char('/')))
        return QString();
    return ProgramDataFolder + QLatin1Char('/') + name;
}

bool needsCleaning(QStringView text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            return true;
    }
    return text.contains(kSeparator);
}
} // namespace

QString storableCell(QStringView text)
{
    QString s = text.toString();
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // "@#@" cannot be entered; as a last line of defence it loses its
    // middle character so it can never split a row.
    while (s.contains(kSeparator))
        s.replace(kSeparator.toString(), QStringLiteral("@@"));
    return s;
}

QByteArray serialize(const ListModel& list)
{
    QString out;
    const int rows = list.rowCount();
    const int cols = list.columnCount();
    qsizetype estimate = 0;
    for (int r = 0; r < rows; ++r)
        estimate += list.cellView(r, cols - 1).size();
    out.reserve(rows * (cols * 12) + estimate);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const QStringView cell = list.cellView(r, c);
            if (needsCleaning(cell))
                out += storableCell(cell);
            else
                out += cell;
            out += kSeparator;
        }
        out += QLatin1Char('\n');
    }
    return out.toUtf8();
}

bool saveListBox(const ListModel& list, const QString& name)
{
    const QString path = pathFor(name);
    if (path.isEmpty())
        return false;
    return TextFile::writeAtomic(path, serialize(list));
}

void appendFromText(ListModel& list, QStringView text, bool accountPictures)
{
    const int cols = list.columnCount();
    const QList<QStringView> lines = TextFile::splitLines(text);
    std::vector<ListModel::Row> rows;
    rows.reserve(size_t(lines.size()));
    int count = list.rowCount();
    const quint16 first = accountPictures ? list.pictureIndex(QStringLiteral("CWIcon242")) : 0;
    const quint16 plus = accountPictures ? list.pictureIndex(QStringLiteral("accountPlus9")) : 0;
    const quint16 minus = accountPictures ? list.pictureIndex(QStringLiteral("accountMinus9")) : 0;
    for (QStringView line : lines) {
        if (line.isEmpty())
            continue;
        ListModel::Row row = ListModel::makeRowFromFields(line, kSeparator, cols);
        ++count;
        if (accountPictures) {
            if (count < 2) {
                row.picture = first;
            } else {
                const quint32 start = row.ends.size() > 2 ? row.ends[1] : 0;
                const QStringView type = row.ends.size() > 2
                    ? QStringView(row.text).mid(start, row.ends[2] - start)
                    : QStringView();
                row.picture = ci::equals(type, u"Revenue") ? plus : minus;
            }
        }
        rows.push_back(std::move(row));
    }
    list.appendRows(std::move(rows));
}

void loadListBox(ListModel& list, const QString& name)
{
    const QString path = pathFor(name);
    if (path.isEmpty())
        return;
    QByteArray bytes;
    if (!TextFile::readAll(path, bytes))
        return;
    appendFromText(list, QString::fromUtf8(bytes), ci::contains(name, u"AccountData"));
}

} // namespace ListboxManager
