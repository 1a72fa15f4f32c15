#include "platform/bytetext.h"

namespace ByteText {

namespace {
constexpr char16_t kByteBase = 0xF700;
// Whether a code point is one of the characters that stand for bytes (a
// whole code point: U+1F7E2 is not U+F7E2).
bool isByteChar(char32_t c) { return c >= kByteBase + 0x80u && c <= kByteBase + 0xFFu; }

bool holdsByteChars(QStringView text)
{
    for (QChar c : text) {
        if (isByteChar(c.unicode()))
            return true;
    }
    return false;
}

// Length of the valid UTF-8 sequence at p (0 when there is none), and its
// code point.
int sequenceAt(const uchar* p, const uchar* end, char32_t& cp)
{
    const uchar b = p[0];
    int len;
    char32_t min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2;
        cp = b & 0x1F;
        min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3;
        cp = b & 0x0F;
        min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4;
        cp = b & 0x07;
        min = 0x10000;
    } else {
        return 0;
    }
    if (end - p < len)
        return 0;
    for (int i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return len;
}
} // namespace

bool standsForByte(char32_t c)
{
    return isByteChar(c);
}

bool readsBack(QStringView text)
{
    bool any = false;
    for (QChar c : text) {
        if (isByteChar(c.unicode())) {
            any = true;
            break;
        }
    }
    return !any || decode(encode(text)) == text;
}

// Each character standing for a byte that would join the ones after it
// into another character becomes U+FFFD; the rest stay.
void keepApart(QString& s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (!isByteChar(s[i].unicode()))
            continue;
        qsizetype end = i + 1;
        while (end < s.size() && isByteChar(s[end].unicode()))
            ++end;
        const QByteArray bytes = encode(QStringView(s).mid(i, end - i)); // one byte each
        for (qsizetype k = 0; k < bytes.size(); ++k) {
            for (qsizetype len = 2; len <= 4 && k + len <= bytes.size(); ++len) {
                const QString joined = decode(QByteArrayView(bytes).sliced(k, len));
                if (!isByteChar(joined.at(0).unicode())) {
                    s[i + k] = QChar(QChar::ReplacementCharacter);
                    break;
                }
            }
        }
        i = end - 1;
    }
}

QString typedProblem(QStringView text)
{
    if (readsBack(text))
        return QString();
    return QStringLiteral("The text holds characters from U+F780 to U+F7FF that would not read back as typed. "
                          "Please remove them.");
}

QString decode(QByteArrayView bytes)
{
    {
        QString fast = QString::fromUtf8(bytes);
        // fromUtf8 gives U+FFFD for bad bytes; a real U+FFFD is fine too,
        // but the two cannot be told apart, so either goes the long way.
        if (!fast.contains(QChar(0xFFFD)) && !holdsByteChars(fast))
            return fast;
    }
    QString out;
    out.reserve(bytes.size());
    const uchar* p = reinterpret_cast<const uchar*>(bytes.data());
    const uchar* const end = p + bytes.size();
    while (p < end) {
        if (*p < 0x80) {
            out.append(QChar(char16_t(*p++)));
            continue;
        }
        char32_t cp = 0;
        const int len = sequenceAt(p, end, cp);
        if (len == 0 || isByteChar(cp)) {
            // Kept byte by byte; a valid sequence of one of the byte
            // characters too, so that it is written back unchanged.
            const int n = len == 0 ? 1 : len;
            for (int i = 0; i < n; ++i)
                out.append(QChar(char16_t(kByteBase + p[i])));
            p += n;
            continue;
        }
        if (cp > 0xFFFF) {
            out.append(QChar(QChar::highSurrogate(cp)));
            out.append(QChar(QChar::lowSurrogate(cp)));
        } else {
            out.append(QChar(char16_t(cp)));
        }
        p += len;
    }
    return out;
}

QByteArray encode(QStringView text)
{
    if (!holdsByteChars(text))
        return text.toUtf8();
    QByteArray out;
    out.reserve(text.size() + 16);
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (!isByteChar(c))
            continue;
        out += text.mid(start, i - start).toUtf8();
        out += char(c - kByteBase);
        start = i + 1;
    }
    out += text.mid(start).toUtf8();
    return out;
}

QByteArray nativePath(const QString& path)
{
    if (path.contains(QChar(0)))
        return QByteArray();
    return encode(path);
}

} // namespace ByteText
