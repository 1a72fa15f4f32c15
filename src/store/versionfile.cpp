/*
 * Reads the published version file's first two lines and compares version texts number by number.
 * parse decodes UTF-8, splits at any line end and leaves a field empty when its line is missing.
 * isVersion guards compare and isNewer, so text that is not a version never counts as newer.
 */
#include "store/versionfile.h"

#include "store/textfile.h"

#include <QList>

namespace VersionFile {

Contents parse(const QByteArray& bytes)
{
    const QString text = QString::fromUtf8(bytes);
    const QList<QStringView> lines = TextFile::splitLines(text);
    Contents c;
    if (!lines.isEmpty())
        c.appName = lines[0].toString();
    if (lines.size() > 1)
        c.version = lines[1].toString();
    return c;
}

bool isVersion(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A dot is accepted only right after a digit, so ".2", "2..1" and "2." are rejected.
    bool digitBefore = false;
    for (QChar ch : t) {
        if (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) {
            digitBefore = true;
        } else if (ch == QLatin1Char('.') && digitBefore) {
            digitBefore = false;
        } else {
            return false;
        }
    }
    return digitBefore; // no trailing dot
}

namespace {
// Compares two runs of digits as numbers, whatever their length.
int compareNumbers(QStringView a, QStringView b)
{
    auto strip = [](QStringView s) {
        qsizetype i = 0;
        // Stops before the last character, so "000" becomes "0" rather than empty.
        while (i < s.size() - 1 && s[i] == QLatin1Char('0'))
            ++i;
        return s.mid(i);
    };
    a = strip(a);
    b = strip(b);
    if (a.isEmpty())
        a = u"0";
    if (b.isEmpty())
        b = u"0";
    // With leading zeros gone, the longer run is the larger number ("10" over "9"), so no run is
    // ever converted to an integer.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
} // namespace

int compare(QStringView a, QStringView b)
{
    if (!isVersion(a) || !isVersion(b))
        return 0;
    const QList<QStringView> pa = a.trimmed().split(QLatin1Char('.'));
    const QList<QStringView> pb = b.trimmed().split(QLatin1Char('.'));
    const qsizetype n = std::max(pa.size(), pb.size());
    for (qsizetype i = 0; i < n; ++i) {
        // A missing part counts as 0, so "2.1" and "2.1.0" compare equal.
        const QStringView x = i < pa.size() ? pa[i] : QStringView(u"0");
        const QStringView y = i < pb.size() ? pb[i] : QStringView(u"0");
        if (const int c = compareNumbers(x, y))
            return c;
    }
    return 0;
}

bool isNewer(QStringView published, QStringView running)
{
    // "2.10" against "2.9": 10 beats 9, so true.
    return isVersion(published) && isVersion(running) && compare(published, running) > 0;
}

} // namespace VersionFile
