#include "store/windowspecs.h"

#include "platform/amounts.h"
#include "platform/folders.h"
#include "platform/textcase.h"
#include "store/textfile.h"

#include <cmath>
#include <limits>

namespace smartWindowsGlobals {

namespace {
// A field's leading number as a whole number: the fraction is dropped and
// values beyond 32 bits are held at the limit.
qint32 wholeNumber(QStringView field)
{
    const double v = std::trunc(Amounts::leadingNumber(field));
    if (v >= double(std::numeric_limits<qint32>::max()))
        return std::numeric_limits<qint32>::max();
    if (v <= double(std::numeric_limits<qint32>::min()))
        return std::numeric_limits<qint32>::min();
    return qint32(v);
}
} // namespace

QList<windowSpecsClass>& windowSpecs()
{
    static QList<windowSpecsClass> specs;
    return specs;
}

QString filePath()
{
    return Folders::preferences() + QStringLiteral("/AppName_WindowData");
}

QList<windowSpecsClass> parse(const QByteArray& bytes)
{
    QList<windowSpecsClass> out;
    const QString text = QString::fromUtf8(bytes);
    for (QStringView line : TextFile::splitLines(text)) {
        if (line.isEmpty())
            continue;
        const QList<QStringView> f = line.split(QLatin1Char(';'));
        auto field = [&f](int i) { return i < f.size() ? f[i] : QStringView(); };
        windowSpecsClass s;
        s.theName = field(0).toString();
        s.theLeft = wholeNumber(field(1));
        s.theTop = wholeNumber(field(2));
        s.theWidth = wholeNumber(field(3));
        s.theHeight = wholeNumber(field(4));
        out.append(std::move(s));
    }
    return out;
}

QByteArray serialize(const QList<windowSpecsClass>& specs)
{
    QByteArray out;
    for (const windowSpecsClass& s : specs) {
        // A record whose title is empty (before any ";") is not written.
        if (s.theName.isEmpty() || s.theName.startsWith(QLatin1Char(';')))
            continue;
        out += s.theName.toUtf8();
        for (qint32 n : {s.theLeft, s.theTop, s.theWidth, s.theHeight}) {
            out += ';';
            out += QByteArray::number(n);
        }
        out += '\n';
    }
    return out;
}

namespace {
// The file was there at start-up but could not be read: it holds the
// positions of windows this run never saw, and is not written over.
bool g_unreadable = false;
} // namespace

void getWindowSpecs()
{
    QByteArray bytes;
    const TextFile::ReadResult read = TextFile::readWhole(filePath(), bytes);
    g_unreadable = read.failed();
    if (read.status == TextFile::ReadResult::Whole)
        windowSpecs().append(parse(bytes));
}

void saveWindowSpecs()
{
    // Window positions are not worth a message: a save that fails, or finds
    // no regular file (a link to the null device, made to throw them away),
    // is passed over.
    if (!g_unreadable)
        TextFile::writeAtomicUntold(filePath(), serialize(windowSpecs()));
}

windowSpecsClass* find(const QString& title)
{
    for (windowSpecsClass& s : windowSpecs())
        if (ci::equals(s.theName, title))
            return &s;
    return nullptr;
}

} // namespace smartWindowsGlobals
