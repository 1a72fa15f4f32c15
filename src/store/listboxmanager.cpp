#include "store/listboxmanager.h"

#include "platform/listmodel.h"
#include "platform/parallel.h"
#include "platform/textcase.h"
#include "store/textfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>
#include <vector>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace ListboxManager {

QString ProgramDataFolder;

bool usableFileName(QStringView name)
{
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && !name.contains(QChar(0)) && name != u"."
        && name != u"..";
}

namespace {
QString pathFor(const QString& name)
{
    if (ProgramDataFolder.isEmpty() || !usableFileName(name))
        return QString();
    return ProgramDataFolder + QLatin1Char('/') + name;
}

bool isLineEnd(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

bool needsCleaning(QStringView text)
{
    for (QChar c : text) {
        if (isLineEnd(c))
            return true;
    }
    return text.contains(kSeparator) || text.endsWith(u"@#") || !ByteText::readsBack(text);
}

// Narrows UTF-16 text to bytes. Returns false when the text holds anything
// but plain ASCII free of line ends and "@" (such text needs the careful
// path: UTF-8 and cleaning); `out` then holds garbage.
bool narrowPlain(const char16_t* s, qsizetype n, char* out)
{
    qsizetype i = 0;
    bool plain = true;
#ifdef __SSE2__
    const __m128i high = _mm_set1_epi16(short(0xFF80));
    const __m128i lf = _mm_set1_epi16('\n');
    const __m128i cr = _mm_set1_epi16('\r');
    const __m128i at = _mm_set1_epi16('@');
    __m128i bad = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        bad = _mm_or_si128(bad, _mm_and_si128(v, high));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, lf));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, cr));
        bad = _mm_or_si128(bad, _mm_cmpeq_epi16(v, at));
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(v, v));
    }
    plain = _mm_movemask_epi8(_mm_cmpeq_epi16(bad, _mm_setzero_si128())) == 0xFFFF;
#endif
    for (; i < n; ++i) {
        const char16_t c = s[i];
        plain &= c < 0x80 && c != u'\n' && c != u'\r' && c != u'@';
        out[i] = char(c);
    }
    return plain;
}

// Widens ASCII bytes to UTF-16.
void widenAscii(const char* s, qsizetype n, char16_t* out)
{
    qsizetype i = 0;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 8), _mm_unpackhi_epi8(v, zero));
    }
#endif
    for (; i < n; ++i)
        out[i] = char16_t(uchar(s[i]));
}
} // namespace

bool isStorable(QStringView text)
{
    return !needsCleaning(text);
}

QString storableCell(QStringView text)
{
    if (!needsCleaning(text))
        return text.toString();
    QString s = text.toString();
    s.replace(QLatin1String("\r\n"), QLatin1String(" "));
    for (QChar& c : s) {
        if (isLineEnd(c))
            c = QLatin1Char(' ');
    }
    // "@#@" cannot be entered; as a last line of defence it loses its
    // middle character so it can never split a row.
    while (s.contains(kSeparator))
        s.replace(kSeparator.toString(), QStringLiteral("@@"));
    // Nor may a cell end in "@#": with the separator written after it, that
    // would read as a separator one place early and shift the row.
    if (s.endsWith(QLatin1String("@#")))
        s.chop(1);
    if (!ByteText::readsBack(s))
        ByteText::keepApart(s);
    return s;
}

QString typedProblem(QStringView text, const QString& what, const QString& request)
{
    if (isStorable(text))
        return QString();
    QString refused;
    if (std::any_of(text.begin(), text.end(), isLineEnd))
        refused = what + QStringLiteral(" cannot hold a line break.");
    else if (text.contains(kSeparator))
        refused = what + QStringLiteral(" cannot hold the text \"@#@\".");
    else if (text.endsWith(u"@#"))
        refused = what + QStringLiteral(" cannot end in \"@#\".");
    else
        return ByteText::typedProblem(text);
    return request.isEmpty() ? refused : refused + QLatin1Char(' ') + request;
}

namespace {
// Appends the row-file lines of rows [from, to) to `out`.
void serializeRows(const ListModel& list, int from, int to, QByteArray& out)
{
    const int cols = list.columnCount();
    const qsizetype rowExtra = qsizetype(cols) * kSeparator.size() + 1;
    // Plain rows take at most their text, the separators and the line end;
    // the output keeps that much room, and 16 bytes more for the copies
    // below, which move 16 bytes at a time and may run past a cell's end.
    constexpr qsizetype kSlack = 16;
    qsizetype left = 0; // room the rows not yet written may take
    for (int r = from; r < to; ++r)
        left += list.rowText(r).size() + rowExtra;
    qsizetype used = out.size();
    out.resize(used + left + kSlack);
    QVarLengthArray<char, 1024> narrow;
    for (int r = from; r < to; ++r) {
        // Most rows are plain ASCII with nothing to clean: the row's text
        // is narrowed in one go and its cells copied out with separators.
        // Any other row is written cell by cell, with care, below.
        const QStringView whole = list.rowText(r);
        left -= whole.size() + rowExtra;
        narrow.resize(whole.size() + kSlack);
        if (narrowPlain(whole.utf16(), whole.size(), narrow.data())) {
            // Cells past the column count are not written; missing ones
            // are empty.
            const quint32* ends = list.cellEnds(r);
            const int stored = std::min(list.cellCountOf(r), cols);
            char* const begin = out.data() + used;
            char* d = begin;
            quint32 start = 0;
            for (int c = 0; c < cols; ++c) {
                const quint32 end = c < stored ? ends[c] : start;
                const char* from16 = narrow.constData() + start;
                for (quint32 k = 0; k < end - start; k += 16)
                    std::memcpy(d + k, from16 + k, 16);
                d += end - start;
                std::memcpy(d, "@#@", 3);
                d += 3;
                start = end;
            }
            *d++ = '\n';
            used += d - begin;
            continue;
        }
        out.resize(used);
        for (int c = 0; c < cols; ++c) {
            const QStringView cell = list.cellView(r, c);
            if (needsCleaning(cell))
                out += TextFile::encode(storableCell(cell));
            else
                out += TextFile::encode(cell);
            out += "@#@";
        }
        out += '\n';
        used = out.size();
        out.resize(used + left + kSlack);
    }
    out.resize(used);
}
} // namespace

QByteArray serialize(const ListModel& list)
{
    QByteArray out;
    serializeRows(list, 0, list.rowCount(), out);
    return out;
}

bool saveListBox(const ListModel& list, const QString& name, TextFile::Changes* changes)
{
    const QString path = pathFor(name);
    if (path.isEmpty())
        return false;
    // Written a few thousand rows at a time. A big list's pieces are made
    // on several threads, a batch at a time, and written in order.
    constexpr int kRowsPerChunk = 4096;
    const int rows = list.rowCount();
    std::vector<QByteArray> batch;
    size_t handed = 0;
    int next = 0; // the first row not yet in a piece
    const TextFile::ChunkSource pieces = [&](QByteArray& chunk) {
        if (handed == batch.size()) {
            const int chunks = std::clamp((rows - next + kRowsPerChunk - 1) / kRowsPerChunk, 1, Parallel::threads());
            const int first = next;
            batch.resize(size_t(chunks));
            Parallel::forRanges(chunks, 1, [&](qsizetype from, qsizetype to) {
                for (qsizetype i = from; i < to; ++i) {
                    QByteArray& piece = batch[size_t(i)];
                    piece.resize(0);
                    const int start = first + int(i) * kRowsPerChunk;
                    serializeRows(list, start, std::min(rows, start + kRowsPerChunk), piece);
                }
            });
            next = std::min(rows, first + chunks * kRowsPerChunk);
            handed = 0;
        }
        chunk.swap(batch[handed++]);
        return next < rows || handed < batch.size();
    };
    return changes ? changes->replace(path, pieces) : TextFile::writeAtomicChunks(path, pieces);
}

namespace {
// Gives an account row its picture: the list's first row, revenue, other.
struct AccountPictures {
    bool on = false;
    quint16 first = 0, plus = 0, minus = 0;
    AccountPictures(ListModel& list, bool enabled)
        : on(enabled)
    {
        if (on) {
            first = list.pictureIndex(QStringLiteral("CWIcon242"));
            plus = list.pictureIndex(QStringLiteral("accountPlus9"));
            minus = list.pictureIndex(QStringLiteral("accountMinus9"));
        }
    }
    void apply(ListModel::Row& row, int countAfterAdding) const
    {
        if (!on)
            return;
        if (countAfterAdding < 2) {
            row.picture = first;
            return;
        }
        const quint32 start = row.ends.size() > 2 ? row.ends[1] : 0;
        const QStringView type = row.ends.size() > 2 ? QStringView(row.text).mid(start, row.ends[2] - start)
                                                     : QStringView();
        row.picture = ci::equals(type, u"Revenue") ? plus : minus;
    }
};

bool isAscii(const char* p, const char* end)
{
    quint64 high = 0;
    for (; end - p >= 8; p += 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        high |= word;
    }
    for (; p < end; ++p)
        high |= uchar(*p);
    return (high & 0x8080808080808080ULL) == 0;
}

// UTF-8, with every byte that is not (a damaged file, or one written in an
// older single-byte encoding) kept as a character of its own, so that the
// rest of the line still reads as UTF-8 and a save writes the bytes back.
// A byte-order mark is dropped at the start of the file only.
QString decodeLine(QByteArrayView line, bool startOfFile)
{
    QString text = TextFile::decode(line);
    if (startOfFile && text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}
} // namespace

void appendFromText(ListModel& list, QStringView text, bool accountPictures)
{
    const int cols = list.columnCount();
    const QList<QStringView> lines = TextFile::splitLines(text);
    std::vector<ListModel::Row> rows;
    rows.reserve(size_t(lines.size()));
    int count = list.rowCount();
    const AccountPictures pictures(list, accountPictures);
    for (QStringView line : lines) {
        if (line.isEmpty())
            continue;
        ListModel::Row row = ListModel::makeRowFromFields(line, kSeparator, cols);
        pictures.apply(row, ++count);
        rows.push_back(std::move(row));
    }
    list.appendRows(std::move(rows));
}

namespace {
// Turns row-file bytes into rows, a piece at a time: feed() takes the
// complete lines of a piece (all of it with `last`) and says where the
// unfinished line begins; finish() appends the rows to the list at once.
class RowReader {
public:
    RowReader(ListModel& list, bool accountPictures)
        : m_list(list)
        , m_cols(list.columnCount())
        , m_count(list.rowCount())
        , m_pictures(list, accountPictures)
        , m_cellStart(size_t(m_cols) + 1)
        , m_cellEnd(size_t(m_cols) + 1)
    {
    }

    void expectLines(size_t lines) { m_rows.reserve(m_rows.size() + lines); }

    const char* feed(const char* p, const char* const e, bool last)
    {
        const int cols = m_cols;
        while (p < e) {
            // The line: up to LF, CR LF or a lone CR. The part of an
            // unfinished line that an earlier piece scanned holds neither.
            const char* const from = p + std::min<qsizetype>(m_scanned, e - p);
            m_scanned = 0;
            const char* lf = static_cast<const char*>(std::memchr(from, '\n', size_t(e - from)));
            const char* const cr = static_cast<const char*>(std::memchr(from, '\r', size_t((lf ? lf : e) - from)));
            if (!lf && !cr && !last) {
                m_scanned = e - p;
                return p; // the line goes on in the next piece
            }
            if (!lf)
                lf = e;
            const char* const lineEnd = cr ? cr : lf;
            const char* next;
            if (cr)
                next = cr + 1 < e && cr[1] == '\n' ? cr + 2 : cr + 1;
            else
                next = lf < e ? lf + 1 : e;
            // (A CR LF split between two pieces gives an empty line, which
            // adds no row, exactly as the CR LF would.)

            // Its first `cols` fields.
            int fields = 0;
            const char* field = p;
            const char* q = p;
            while (fields < cols) {
                const char* at = static_cast<const char*>(std::memchr(q, '@', size_t(lineEnd - q)));
                if (!at)
                    break;
                if (lineEnd - at >= 3 && at[1] == '#' && at[2] == '@') {
                    m_cellStart[size_t(fields)] = field;
                    m_cellEnd[size_t(fields)] = at;
                    ++fields;
                    field = q = at + 3;
                } else {
                    q = at + 1;
                }
            }
            if (fields < cols) {
                m_cellStart[size_t(fields)] = field;
                m_cellEnd[size_t(fields)] = lineEnd;
                ++fields;
            }

            if (lineEnd != p) {
                ListModel::Row row;
                if (isAscii(p, lineEnd)) {
                    qsizetype total = 0;
                    for (int c = 0; c < fields; ++c)
                        total += m_cellEnd[size_t(c)] - m_cellStart[size_t(c)];
                    // Room for the display spaces the computation appends.
                    row.text.reserve(total + 2);
                    row.text.resize(total);
                    char16_t* d = reinterpret_cast<char16_t*>(row.text.data());
                    quint32 at = 0;
                    for (int c = 0; c < fields; ++c) {
                        const qsizetype n = m_cellEnd[size_t(c)] - m_cellStart[size_t(c)];
                        widenAscii(m_cellStart[size_t(c)], n, d + at);
                        at += quint32(n);
                        row.ends.append(at);
                    }
                    // Missing fields are empty cells.
                    for (int c = fields; c < cols; ++c)
                        row.ends.append(at);
                } else {
                    const QString line = decodeLine(QByteArrayView(p, lineEnd - p), m_atFileStart);
                    row = ListModel::makeRowFromFields(line, kSeparator, cols);
                }
                m_pictures.apply(row, ++m_count);
                m_rows.push_back(std::move(row));
            }
            m_atFileStart = false;
            p = next;
        }
        return p;
    }

    void finish() { m_list.appendRows(std::move(m_rows)); }

private:
    ListModel& m_list;
    const int m_cols;
    int m_count;
    const AccountPictures m_pictures;
    std::vector<ListModel::Row> m_rows;
    std::vector<const char*> m_cellStart;
    std::vector<const char*> m_cellEnd;
    bool m_atFileStart = true;
    // Bytes of the unfinished line, at the start of the next piece, that
    // hold no line end.
    qsizetype m_scanned = 0;
};

size_t countLines(const char* at, const char* end)
{
    size_t lines = 1;
    while (at < end && (at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at))))) {
        ++lines;
        ++at;
    }
    return lines;
}
} // namespace

void appendFromBytes(ListModel& list, QByteArrayView bytes, bool accountPictures)
{
    if (bytes.isEmpty())
        return; // an empty file adds no row (and memchr must not see a null pointer)
    RowReader reader(list, accountPictures);
    reader.expectLines(countLines(bytes.data(), bytes.data() + bytes.size()));
    reader.feed(bytes.data(), bytes.data() + bytes.size(), true);
    reader.finish();
}

bool appendFromFile(ListModel& list, QIODevice& file, bool accountPictures, qsizetype pieceSize)
{
    // Read a piece at a time, so a big ledger is not held twice in memory.
    RowReader reader(list, accountPictures);
    QByteArray buf;
    qsizetype have = 0;
    bool first = true;
    for (;;) {
        if (buf.size() < have + pieceSize)
            buf.resize(have + pieceSize);
        const qint64 n = file.read(buf.data() + have, pieceSize);
        if (n < 0)
            return false; // a read error is not the end of the file: no row is taken
        const bool last = n == 0; // the end of the file
        if (n > 0)
            have += n;
        if (have == 0)
            break;
        const char* const begin = buf.constData();
        if (first && file.size() > 0) {
            // Rows expected in the whole file, from the first piece.
            const double perByte = double(countLines(begin, begin + have)) / double(have);
            reader.expectLines(size_t(perByte * double(file.size())) + 16);
            first = false;
        }
        const char* const rest = reader.feed(begin, begin + have, last);
        if (last)
            break;
        const qsizetype used = rest - begin;
        if (used > 0) // (an unfinished line stays where it is)
            std::memmove(buf.data(), buf.constData() + used, size_t(have - used));
        have -= used;
    }
    reader.finish();
    return true;
}

TextFile::ReadResult loadListBox(ListModel& list, const QString& name)
{
    const QString path = pathFor(name);
    if (path.isEmpty())
        return {TextFile::ReadResult::Absent, QString()};
    TextFile::InputFile file;
    const TextFile::ReadResult opened = file.open(path);
    if (opened.status != TextFile::ReadResult::Whole)
        return opened;
    if (!appendFromFile(list, file, ci::contains(name, u"AccountData")))
        return {TextFile::ReadResult::Failed, file.problem()};
    return {};
}

} // namespace ListboxManager
