#include "ledger/textimport.h"

#include "ledger/cells.h"
#include "platform/amounts.h"
#include "platform/dates.h"
#include "platform/parallel.h"
#include "platform/textcase.h"
#include "store/listboxmanager.h"

#include <QBuffer>
#include <QHash>
#include <QStringDecoder>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>

namespace TextImport {

namespace {
constexpr int kLinesListed = 5;

bool isLineEnd(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool allAsciiDigits(QStringView s)
{
    for (QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return !s.isEmpty();
}

int digitsValue(QStringView s)
{
    int v = 0;
    for (QChar c : s)
        v = v * 10 + (c.unicode() - '0');
    return v;
}

// Skips the line end at pos (CR, LF or CR LF); returns the position after it.
qsizetype skipLineEnd(QStringView text, qsizetype pos)
{
    if (pos < text.size() && text[pos] == u'\r')
        ++pos;
    else if (pos < text.size() && text[pos] == u'\n')
        return pos + 1;
    else
        return pos;
    if (pos < text.size() && text[pos] == u'\n')
        ++pos;
    return pos;
}

QString plural(int n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}
} // namespace

int columnNumber(QStringView text)
{
    const double v = Amounts::leadingNumber(text);
    if (!std::isfinite(v) || v <= 0)
        return 0;
    if (v >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return int(v); // a fraction is dropped
}

std::optional<QDate> compactDate(QStringView text)
{
    const QStringView t = text.trimmed();
    if (t.size() != 8 || !allAsciiDigits(t))
        return std::nullopt;
    const QDate d(digitsValue(t.left(4)), digitsValue(t.mid(4, 2)), digitsValue(t.mid(6, 2)));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<QDate> spreadsheetDate(QStringView text)
{
    static const char16_t* const kMonths[12] = {u"jan", u"feb", u"mar", u"apr", u"may", u"jun",
                                                u"jul", u"aug", u"sep", u"oct", u"nov", u"dec"};
    const QList<QStringView> parts = text.trimmed().split(u'-');
    if (parts.size() != 3)
        return std::nullopt;
    const QStringView day = parts[0].trimmed();
    const QStringView word = parts[1].trimmed();
    const QStringView year = parts[2].trimmed();
    if (day.size() > 2 || !allAsciiDigits(day) || !allAsciiDigits(year) || (year.size() != 2 && year.size() != 4))
        return std::nullopt;
    int month = 0;
    for (int m = 0; m < 12; ++m) {
        if (ci::equals(word, QStringView(kMonths[m]))) {
            month = m + 1;
            break;
        }
    }
    if (month == 0)
        return std::nullopt;
    const int y = year.size() == 2 ? 2000 + digitsValue(year) : digitsValue(year);
    const QDate d(y, month, digitsValue(day));
    if (!d.isValid())
        return std::nullopt;
    return d;
}

int Report::skippedTotal() const
{
    int n = 0;
    for (int s : skipped)
        n += s;
    return n;
}

QString Report::message() const
{
    QString text = QStringLiteral("Imported %1.").arg(plural(imported, "transaction", "transactions"));
    if (withoutAccount == 1)
        text += QStringLiteral(" 1 of them matches no account of this ledger and counts in no account's total.");
    else if (withoutAccount > 1)
        text += QStringLiteral(" %1 of them match no account of this ledger and count in no account's total.")
                    .arg(withoutAccount);
    const int total = skippedTotal();
    if (total == 0)
        return text;
    text += QStringLiteral("\n\nSkipped %1:").arg(plural(total, "line", "lines"));
    static const char* const kWhy[kSkipReasons][2] = {
        {"blank line", "blank lines"},
        {"line whose date could not be read", "lines whose date could not be read"},
        {"line whose amount is not a number", "lines whose amount is not a number"},
        {"line with a quotation mark that is never closed", "lines with a quotation mark that is never closed"},
        {"line whose amount has more digits than an amount can hold",
         "lines whose amount has more digits than an amount can hold"},
        {"line longer than 65536 characters", "lines longer than 65536 characters"},
    };
    static_assert(kMaxRecordChars == 65536, "the text above names the longest line");
    for (int i = 0; i < kSkipReasons; ++i) {
        if (skipped[i] == 0)
            continue;
        QStringList numbers;
        for (int l : lines[i])
            numbers.append(QString::number(l));
        QString where = (skipped[i] == 1 ? QStringLiteral("line ") : QStringLiteral("lines ")) + numbers.join(u", ");
        if (skipped[i] > lines[i].size())
            where += QStringLiteral(", ...");
        text += QStringLiteral("\n%1 (%2)").arg(plural(skipped[i], kWhy[i][0], kWhy[i][1]), where);
    }
    return text;
}

QString decode(const QByteArray& bytes)
{
    // A byte-order mark names the encoding (spreadsheets write UTF-16 text).
    if (const auto named = QStringConverter::encodingForData(bytes); named && *named != QStringConverter::Utf8) {
        QStringDecoder decoder(*named);
        return decoder.decode(bytes);
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

namespace {
// One record as the reader hands it out: each field a view, into the text
// where the field is a plain run of it, else into storage of its own.
struct Fields {
    int line = 0;
    QVarLengthArray<QStringView, 16> views;
    bool blank = false;
    bool unclosedQuote = false;
    bool tooLong = false; // longer than the longest record; fields are empty
    // Whether the field was pieced together (quotes doubled, line ends or
    // text after the closing quote); a plain run never holds a line end.
    bool owned(qsizetype i) const { return i < ownedMask.size() && ownedMask[i]; }
    QVarLengthArray<bool, 16> ownedMask;
};

// Reads one record after another, reusing the storage of pieced fields.
class RecordReader {
public:
    // Reads from `start`, which must be where a record starts; line
    // numbers count from 1 there. `final`: the text ends where the file
    // ends. Otherwise more of the file follows, and a record that may go
    // on past the text's end is not read (see needsMore). A record longer
    // than `maxRecordChars` is too long.
    RecordReader(QStringView text, QChar separator, bool quotes, qsizetype start = 0, bool final = true,
                 qsizetype maxRecordChars = kMaxRecordChars)
        : m_text(text)
        , m_separator(separator)
        , m_quotes(quotes)
        , m_final(final)
        , m_maxRecordChars(maxRecordChars)
        , m_pos(start)
    {
    }

    // Where the next record starts, and the number of line ends read so far.
    qsizetype position() const { return m_pos; }
    int lineEndsRead() const { return m_line - 1; }
    // Whether reading stopped at a record that needs more of the file.
    bool needsMore() const { return m_needsMore; }
    // Whether the last record read was too long and its line goes on past
    // the text: the rest of that line is to be skipped.
    bool lineCut() const { return m_lineCut; }

    bool next(Fields& rec)
    {
        const QStringView text = m_text;
        const QChar separator = m_separator;
        const qsizetype n = text.size();
        qsizetype& pos = m_pos;
        int& line = m_line;
        m_needsMore = false;
        m_lineCut = false;
        if (pos >= n)
            return false;
        rec.line = line;
        rec.blank = false;
        rec.unclosedQuote = false;
        rec.tooLong = false;
        rec.views.clear();
        rec.ownedMask.clear();
        const qsizetype start = pos;
        m_recordStart = start;
        bool unclosed = false;
        bool tooLong = false;
        // The characters below 64 that end a plain run, as bits.
        const char16_t sep = separator.unicode();
        const quint64 stops = (sep < 64 ? quint64(1) << sep : 0) | (quint64(1) << '\n') | (quint64(1) << '\r');
        const auto plainRun = [&] {
            const qsizetype from = pos;
            const char16_t* const d = text.utf16();
            for (; pos < n; ++pos) {
                const char16_t c = d[pos];
                if (c < 64 ? ((stops >> c) & 1) != 0 : c == sep)
                    break;
            }
            return text.mid(from, pos - from);
        };
        for (;;) {
            const qsizetype count = rec.views.size();
            if (m_quotes && pos < n && text[pos] == u'"') {
                ++pos;
                constexpr quint64 quoteStops = (quint64(1) << '"') | (quint64(1) << '\n') | (quint64(1) << '\r');
                const char16_t* const d = text.utf16();
                // Like any quote, it must close within the longest record:
                // what lies beyond does not decide, so that a text read in
                // parts gives what it gives read whole.
                const qsizetype end = std::min(n, start + m_maxRecordChars);
                qsizetype run = pos;
                while (run < end && !(d[run] < 64 && ((quoteStops >> d[run]) & 1)))
                    ++run;
                const QStringView inner = text.mid(pos, run - pos);
                if (run < end && text[run] == u'"' && !(run + 1 < n && text[run + 1] == u'"')) {
                    // The usual quoted field: a view unless text follows the quote.
                    pos = run + 1;
                    const QStringView after = plainRun();
                    if (after.isEmpty()) {
                        rec.views.append(inner);
                        rec.ownedMask.append(false);
                    } else {
                        QString& field = storage(count);
                        field.append(inner);
                        field.append(after);
                        rec.views.append(field);
                        rec.ownedMask.append(true);
                    }
                } else {
                    QString& field = storage(count);
                    const Quoted q = pieceQuoted(field, line);
                    if (q == Quoted::NeedsMore)
                        return needMore(rec);
                    if (q == Quoted::Open) {
                        unclosed = true;
                        break;
                    }
                    rec.views.append(field);
                    rec.ownedMask.append(true);
                }
            } else {
                rec.views.append(plainRun());
                rec.ownedMask.append(false);
            }
            if (pos - start > m_maxRecordChars) {
                tooLong = true;
                break;
            }
            if (pos < n && text[pos] == separator) {
                ++pos;
                // Past the longest record right after a separator: too long,
                // whatever the next field holds (a quote, say), so that a
                // text read in parts gives what it gives read whole.
                if (pos - start > m_maxRecordChars) {
                    tooLong = true;
                    break;
                }
                continue;
            }
            break;
        }
        if (unclosed) {
            // The record ends with its first line; reading goes on after it.
            pos = start;
            while (pos < n && !isLineEnd(text[pos]))
                ++pos;
            rec.views.clear();
            rec.ownedMask.clear();
            line = rec.line;
            if (pos - start > m_maxRecordChars)
                rec.tooLong = true;
            else
                rec.unclosedQuote = true;
        } else if (tooLong) {
            // Nothing of it is kept; reading goes on after its line end.
            while (pos < n && !isLineEnd(text[pos]))
                ++pos;
            rec.views.clear();
            rec.ownedMask.clear();
            rec.tooLong = true;
            if (!m_final && pos == n) {
                // Skipped whatever follows: none of it need be read.
                m_lineCut = true;
                return true;
            }
        } else {
            rec.blank = text.mid(start, pos - start).trimmed().isEmpty();
        }
        // With more of the file to come, a record must end with a line end
        // that the text holds whole (a CR at its end may be half of CR LF).
        if (!m_final && pos + 1 >= n)
            return needMore(rec);
        if (pos < n) {
            pos = skipLineEnd(text, pos);
            ++line;
        }
        return true;
    }

private:
    enum class Quoted { Closed, Open, NeedsMore };

    // Leaves the record for a later read with more of the file.
    bool needMore(Fields& rec)
    {
        m_pos = m_recordStart;
        m_line = rec.line;
        m_needsMore = true;
        rec.views.clear();
        rec.ownedMask.clear();
        return false;
    }

    QString& storage(qsizetype i)
    {
        while (qsizetype(m_storage.size()) <= i)
            m_storage.emplace_back();
        m_storage[size_t(i)].resize(0);
        return m_storage[size_t(i)];
    }

    // A quoted field from just after its opening quote, with doubled
    // quotes, line ends and text after the closing quote; Open when the
    // quote does not close within the longest record.
    Quoted pieceQuoted(QString& field, int& line)
    {
        const QStringView text = m_text;
        const qsizetype n = text.size();
        qsizetype& pos = m_pos;
        // The quote must close within the longest record.
        const qsizetype end = std::min(n, m_recordStart + m_maxRecordChars);
        bool closed = false;
        while (pos < end) {
            // Plain text up to the next quote or line end in one go.
            qsizetype run = pos;
            while (run < end && text[run] != u'"' && !isLineEnd(text[run]))
                ++run;
            if (run > pos) {
                field.append(text.mid(pos, run - pos));
                pos = run;
                continue;
            }
            const QChar c = text[pos];
            if (c == u'"') {
                if (pos + 1 == n && !m_final)
                    return Quoted::NeedsMore; // the quote may be doubled
                if (pos + 1 < n && text[pos + 1] == u'"') {
                    field.append(u'"');
                    pos += 2;
                    continue;
                }
                ++pos;
                closed = true;
                break;
            }
            if (isLineEnd(c)) {
                if (c == u'\r' && pos + 1 == n && !m_final)
                    return Quoted::NeedsMore; // half of a CR LF, perhaps
                const qsizetype after = skipLineEnd(text, pos);
                field.append(text.mid(pos, after - pos));
                pos = after;
                ++line;
                continue;
            }
        }
        if (!closed)
            return end == n && !m_final ? Quoted::NeedsMore : Quoted::Open;
        // Text between the closing quote and the separator stays.
        const qsizetype from = pos;
        while (pos < n && text[pos] != m_separator && !isLineEnd(text[pos]))
            ++pos;
        field.append(text.mid(from, pos - from));
        return Quoted::Closed;
    }

    QStringView m_text;
    QChar m_separator;
    bool m_quotes;
    bool m_final;
    qsizetype m_maxRecordChars;
    bool m_needsMore = false;
    bool m_lineCut = false;
    qsizetype m_pos = 0;
    qsizetype m_recordStart = 0;
    int m_line = 1;
    std::vector<QString> m_storage; // pieced fields, by field number
};

QStringView fieldAt(const Fields& rec, int number)
{
    if (number < 1 || number > rec.views.size())
        return {};
    return rec.views[number - 1];
}

// A date field read: the short date and the date key it gives, or nothing
// when it does not read. Bank files list a day's rows together, so the last
// field's reading is kept.
class DateReader {
public:
    explicit DateReader(bool spreadsheetDates)
        : m_spreadsheet(spreadsheetDates)
    {
    }
    // False when the date does not read.
    bool read(QStringView field)
    {
        if (m_lastSize >= 0 && field == QStringView(m_last, m_lastSize))
            return m_valid;
        m_lastSize = field.size() <= kKept ? field.size() : -1;
        std::copy_n(field.utf16(), std::max<qsizetype>(m_lastSize, 0), m_last);
        const std::optional<QDate> date = m_spreadsheet ? spreadsheetDate(field) : compactDate(field);
        m_valid = date.has_value();
        if (m_valid) {
            char text[std::max(Dates::kShortDateBuffer, Dates::kDateKeyBuffer)];
            m_shortLength = Dates::writeShortDate(*date, text);
            std::copy_n(text, m_shortLength, m_short);
            m_keyLength = Dates::writeDateKey(*date, text);
            std::copy_n(text, m_keyLength, m_key);
        }
        return m_valid;
    }
    QStringView shortDate() const { return QStringView(m_short, m_shortLength); }
    QStringView key() const { return QStringView(m_key, m_keyLength); }

private:
    static constexpr qsizetype kKept = 32;
    bool m_spreadsheet;
    char16_t m_last[kKept] = {};
    qsizetype m_lastSize = -1;
    bool m_valid = false;
    char16_t m_short[Dates::kShortDateBuffer] = {};
    qsizetype m_shortLength = 0;
    char16_t m_key[Dates::kDateKeyBuffer] = {};
    qsizetype m_keyLength = 0;
};
} // namespace

std::vector<Record> records(QStringView text, QChar separator, bool quotes)
{
    std::vector<Record> out;
    RecordReader reader(text, separator, quotes);
    Fields f;
    while (reader.next(f)) {
        Record rec;
        rec.line = f.line;
        rec.blank = f.blank;
        rec.unclosedQuote = f.unclosedQuote;
        for (QStringView v : f.views)
            rec.fields.append(v.toString());
        out.push_back(std::move(rec));
    }
    return out;
}

namespace {
// What every piece of a parse shares.
struct Context {
    const Settings& s;
    QHash<QString, QString> names; // case-folded name -> the name as the accounts list writes it
    qsizetype maxRecordChars = kMaxRecordChars;
};

// One piece of the text: the records that start in [start, limit). The
// last may run past the limit (a quoted field with line ends); `end` is
// where the next record starts. Line numbers count from 1 at `start`.
struct Piece {
    qsizetype start = 0;
    qsizetype limit = 0;
    qsizetype end = 0;
    int lineEnds = 0;
    bool needsMore = false; // stopped at `end` for more of the file
    bool lineCut = false;   // its last record's line goes on past the text
    Result result;
};

void parsePiece(const Context& context, QStringView text, bool final, Piece& piece)
{
    const Settings& s = context.s;
    Result& result = piece.result;
    result = Result();
    Report& rep = result.report;
    auto skip = [&rep](Skip why, int line) {
        const int i = int(why);
        ++rep.skipped[i];
        if (rep.lines[i].size() < kLinesListed)
            rep.lines[i].append(line);
    };

    // Account fields come in a few spellings; each is looked up once.
    std::deque<QString> spellings;
    QHash<QStringView, QString> accountOf; // views into `spellings`

    DateReader date(s.spreadsheetDates);

    RecordReader reader(text, s.tabSeparated ? QChar(u'\t') : QChar(u','), !s.tabSeparated, piece.start, final,
                        context.maxRecordChars);
    Fields rec;
    {
        const QStringView mine = text.mid(piece.start, piece.limit - piece.start);
        qsizetype lines = 1;
        for (qsizetype at = mine.indexOf(QChar(u'\n')); at >= 0; at = mine.indexOf(QChar(u'\n'), at + 1))
            ++lines;
        result.rows.reserve(size_t(lines));
    }
    while (reader.position() < piece.limit && reader.next(rec)) {
        if (rec.unclosedQuote) {
            skip(Skip::Quote, rec.line);
            continue;
        }
        if (rec.tooLong) {
            skip(Skip::TooLong, rec.line);
            continue;
        }
        if (rec.blank) {
            skip(Skip::Blank, rec.line);
            continue;
        }
        if (!date.read(fieldAt(rec, s.dateColumn))) {
            skip(Skip::Date, rec.line);
            continue;
        }
        QStringView amount;
        if (s.amountColumn != 0) {
            const QStringView a = fieldAt(rec, s.amountColumn);
            if (!Amounts::isPlainNumber(a)) {
                skip(Skip::Amount, rec.line);
                continue;
            }
            if (!Amounts::holdsExactly(Amounts::leadingNumber(a))) {
                skip(Skip::AmountTooLarge, rec.line);
                continue;
            }
            amount = a.trimmed();
        }
        const QStringView accountField = fieldAt(rec, s.accountColumn).trimmed();
        auto found = accountOf.constFind(accountField);
        if (found == accountOf.constEnd()) {
            spellings.push_back(accountField.toString());
            const QString account = accountField.isEmpty() ? QString() : context.names.value(ci::key(accountField));
            found = accountOf.insert(QStringView(spellings.back()), ListboxManager::storableCell(account));
        }
        const QString& account = *found;
        if (account.isEmpty())
            ++rep.withoutAccount;
        QStringView description;
        QString cleaned;
        if (s.descriptionColumn != 0) {
            description = fieldAt(rec, s.descriptionColumn);
            // Cleaned, never refused. A plain run of the text holds no CR
            // or LF; without an "@" and any character from U+2028 on (the
            // stand-ins for bytes among them) it is storable as it stands,
            // and the rule need not look.
            const bool plain = !rec.owned(s.descriptionColumn - 1)
                && std::none_of(description.begin(), description.end(),
                                [](QChar c) { return c == u'@' || c.unicode() >= 0x2028; });
            if (!plain && !ListboxManager::isStorable(description)) {
                cleaned = ListboxManager::storableCell(description);
                description = cleaned;
            }
        }
        // The amount is the transaction's signed amount and, with no
        // adjustment, its signed total: an edit later starts from it. Room
        // is left for the amounts' standard form, which the next
        // computation writes.
        static_assert(Trans::kColumns == 12);
        ListModel::Row row = ListModel::rowOfCells({QStringView(), account, date.shortDate(), description, QStringView(),
                                                    amount, QStringView(), amount, date.key(),
                                                    QStringView(), QStringView(), QStringView()},
                                                   16);
        result.rows.push_back(std::move(row));
        ++rep.imported;
    }
    piece.end = reader.position();
    piece.lineEnds = reader.lineEndsRead();
    piece.needsMore = reader.needsMore();
    piece.lineCut = reader.lineCut();
}

// Where the line after `pos` starts (after its CR, LF or CR LF), or the
// text's end.
qsizetype nextLineStart(QStringView text, qsizetype pos)
{
    const char16_t* const d = text.utf16();
    const qsizetype n = text.size();
    while (pos < n && d[pos] != u'\n' && d[pos] != u'\r')
        ++pos;
    return skipLineEnd(text, pos);
}
} // namespace

namespace {
// Reads text in pieces of about `pieceChars` characters, on several
// threads, each piece from a line start. A piece is right when the one
// before it ended where it starts; else a quoted field ran across the
// line, and the piece is read again from where the one before really
// ended. Keeps each piece's rows, in order, and the report of all; the
// text may come in parts, one after another (see feed).
class Importer {
public:
    Importer(const Settings& s, const QStringList& accountNames, qsizetype pieceChars,
             qsizetype maxRecordChars = kMaxRecordChars)
        : m_context{s, {}, std::max<qsizetype>(maxRecordChars, 1)}
        , m_pieceChars(std::max<qsizetype>(pieceChars, 1))
    {
        m_context.names.reserve(accountNames.size());
        // The last of equal names wins.
        for (const QString& name : accountNames)
            m_context.names.insert(ci::key(name), name);
    }

    // Reads the records of `text` that start before `limit` (a line
    // start). `final`: the file ends with the text; otherwise a record
    // that may go on past the text is left, and so is everything after
    // it. Returns where the records read end: the next part of the file
    // goes on from there.
    qsizetype feed(QStringView text, qsizetype limit, bool final)
    {
        const qsizetype wanted = std::clamp<qsizetype>(limit / m_pieceChars, 1, qsizetype(Parallel::threads()) * 4);
        std::vector<Piece> pieces;
        for (qsizetype i = 1, start = 0; i <= wanted && start < limit; ++i) {
            const qsizetype end = i == wanted ? limit : nextLineStart(text, std::max(start, limit / wanted * i));
            Piece& p = pieces.emplace_back();
            p.start = start;
            p.limit = std::min(end, limit);
            start = p.limit;
        }
        Parallel::forRanges(qsizetype(pieces.size()), 1, [&](qsizetype from, qsizetype to) {
            for (qsizetype i = from; i < to; ++i)
                parsePiece(m_context, text, final, pieces[size_t(i)]);
        });

        qsizetype expected = 0;
        for (Piece& p : pieces) {
            if (p.start != expected) {
                if (expected >= p.limit)
                    continue; // the piece before read past all of this one
                p.start = expected;
                parsePiece(m_context, text, final, p);
            }
            expected = p.end;
            add(p.result.report);
            lineEnds += p.lineEnds;
            rows.push_back(std::move(p.result.rows));
            lineCut = p.lineCut;
            if (p.needsMore)
                break;
        }
        return expected;
    }

    // A line longer than any record, whose end is not yet read: the next
    // line is skipped as too long.
    void skipLongLine() { note(Skip::TooLong, lineEnds + 1); }
    // The longest record read.
    qsizetype maxRecordChars() const { return m_context.maxRecordChars; }

    Report report;
    int lineEnds = 0; // of the records read
    bool lineCut = false; // the last record read was too long, its line not ended
    std::vector<std::vector<ListModel::Row>> rows;

private:
    void note(Skip why, int line)
    {
        const int i = int(why);
        ++report.skipped[i];
        if (report.lines[i].size() < kLinesListed)
            report.lines[i].append(line);
    }

    void add(const Report& part)
    {
        report.imported += part.imported;
        report.withoutAccount += part.withoutAccount;
        for (int i = 0; i < kSkipReasons; ++i) {
            report.skipped[i] += part.skipped[i];
            for (int line : part.lines[i]) {
                if (report.lines[i].size() < kLinesListed)
                    report.lines[i].append(line + lineEnds);
            }
        }
    }

    Context m_context;
    qsizetype m_pieceChars;
};

// A piece size that gives every core a few pieces of a big file.
constexpr qsizetype kPieceChars = 128 * 1024;

QStringList accountNamesOf(const ListModel& accounts)
{
    QStringList names;
    names.reserve(accounts.rowCount());
    for (int r = 0; r < accounts.rowCount(); ++r)
        names.append(accounts.cell(r, Acc::Name));
    return names;
}

// Where the records that text holds whole end: after its last line end,
// a CR at the very end excepted (it may be half of a CR LF); 0 when none.
qsizetype wholeLinesEnd(QStringView text)
{
    qsizetype i = text.size() - 1;
    if (i >= 0 && text[i] == u'\r')
        --i;
    const char16_t* const d = text.utf16();
    while (i >= 0 && d[i] != u'\n' && d[i] != u'\r')
        --i;
    return i + 1;
}

// Where UTF-8 bytes can be cut without splitting a character: before a
// lead byte at the end whose character is not complete.
qsizetype utf8Cut(const char* d, qsizetype n)
{
    for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
        const auto b = quint8(d[i]);
        if ((b & 0xC0) == 0x80)
            continue; // a continuation byte
        const qsizetype length = b >= 0xF0 ? 4 : b >= 0xE0 ? 3 : b >= 0xC0 ? 2 : 1;
        return n - i < length ? i : n;
    }
    return n;
}

// Reads the whole of `file` into `buffer` until it is full or the file
// ends; the number of bytes read, or -1 on a read error.
qsizetype readFull(QIODevice& file, QByteArray& buffer)
{
    qsizetype got = 0;
    while (got < buffer.size()) {
        const qint64 n = file.read(buffer.data() + got, buffer.size() - got);
        if (n < 0)
            return -1;
        if (n == 0)
            break;
        got += qsizetype(n);
    }
    return got;
}

enum class Pass { Done, ReadError, NotUtf8 };

// One reading of the file from its start: as UTF-8 (or the encoding its
// byte-order mark names), or as Latin-1.
Pass readFile(QIODevice& file, Importer& importer, bool latin1, qsizetype chunkBytes)
{
    QByteArray chunk(std::max<qsizetype>(chunkBytes, 4), Qt::Uninitialized);
    QByteArray carried; // the start of a UTF-8 character cut at a chunk's end
    std::optional<QStringDecoder> named; // the encoding a byte-order mark names
    // Every chunk is decoded on its own, keeping any U+FEFF; at the file's
    // start up to two are dropped, as decode() drops them.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    int leadingMarks = 2;
    QString text;
    bool first = true;
    bool skipping = false;  // within a line too long to be read
    bool dropLF = false;    // a line end was a CR at a chunk's end
    for (;;) {
        const qsizetype got = readFull(file, chunk);
        if (got < 0)
            return Pass::ReadError;
        const bool final = got < chunk.size();
        const QByteArrayView bytes(chunk.constData(), got);
        const qsizetype had = text.size();
        if (latin1) {
            text.append(QLatin1StringView(bytes));
        } else {
            if (first) {
                if (const auto e = QStringConverter::encodingForData(bytes); e && *e != QStringConverter::Utf8)
                    named.emplace(*e);
            }
            if (named) {
                text.append(named->decode(bytes));
            } else {
                QByteArray joined;
                QByteArrayView whole = bytes;
                if (!carried.isEmpty()) {
                    joined = carried + bytes.toByteArray();
                    whole = joined;
                }
                const qsizetype cut = final ? whole.size() : utf8Cut(whole.data(), whole.size());
                text.resize(had + utf8.requiredSpace(cut));
                const QChar* end = utf8.appendToBuffer(text.data() + had, whole.first(cut));
                text.resize(end - text.constData());
                if (utf8.hasError())
                    return Pass::NotUtf8;
                if (leadingMarks > 0) {
                    // Nothing but dropped marks came before (had == 0).
                    while (leadingMarks > 0 && text.startsWith(QChar(0xFEFF))) {
                        text.remove(0, 1);
                        --leadingMarks;
                    }
                    if (!text.isEmpty())
                        leadingMarks = 0;
                }
                carried = whole.sliced(cut).toByteArray();
            }
        }
        first = false;

        qsizetype from = 0;
        if (dropLF && !text.isEmpty()) {
            if (text[0] == u'\n')
                from = 1;
            dropLF = false;
        }
        if (skipping) {
            while (from < text.size() && !isLineEnd(text[from]))
                ++from;
            if (from < text.size()) {
                skipping = false;
                ++importer.lineEnds;
                if (text[from] == u'\r' && from + 1 == text.size() && !final)
                    dropLF = true;
                from = skipLineEnd(text, from);
            }
        }
        text.remove(0, from);
        const qsizetype limit = final ? text.size() : wholeLinesEnd(text);
        if (limit == 0 && !final) {
            // No line end yet, or a CR at the very end, which ends the line
            // whether an LF follows or not: wait for more, unless the line
            // is already too long to be read.
            const bool endsInCR = text.endsWith(u'\r');
            if (text.size() - (endsInCR ? 1 : 0) > importer.maxRecordChars()) {
                importer.skipLongLine();
                if (endsInCR) {
                    // Its line end is read: an LF that follows is half of it.
                    ++importer.lineEnds;
                    dropLF = true;
                } else {
                    skipping = true;
                }
                text.clear();
            }
            continue;
        }
        if (limit > 0) {
            text.remove(0, importer.feed(text, limit, final));
            skipping = importer.lineCut;
            if (skipping)
                text.clear();
        }
        if (final)
            return Pass::Done;
    }
}
} // namespace

Result parse(QStringView text, const Settings& s, const QStringList& accountNames, qsizetype pieceChars,
             qsizetype maxRecordChars)
{
    Importer importer(s, accountNames, pieceChars, maxRecordChars);
    importer.feed(text, text.size(), true);
    Result result;
    result.report = importer.report;
    size_t count = 0;
    for (const auto& piece : importer.rows)
        count += piece.size();
    result.rows.reserve(count);
    for (auto& piece : importer.rows) {
        for (ListModel::Row& row : piece)
            result.rows.push_back(std::move(row));
        piece = {};
    }
    return result;
}

Result parse(QStringView text, const Settings& s, const QStringList& accountNames)
{
    return parse(text, s, accountNames, kPieceChars);
}

Report importInto(ListModel& trans, const ListModel& accounts, QStringView text, const Settings& settings)
{
    Importer importer(settings, accountNamesOf(accounts), kPieceChars);
    importer.feed(text, text.size(), true);
    trans.appendRows(std::move(importer.rows));
    return importer.report;
}

std::optional<Report> importFrom(ListModel& trans, const ListModel& accounts, QIODevice& file,
                                 const Settings& settings, qsizetype chunkBytes, qsizetype maxRecordChars)
{
    const QStringList names = accountNamesOf(accounts);
    const qint64 start = file.pos();
    for (const bool latin1 : {false, true}) {
        // Text that is not UTF-8 is read again from the start as Latin-1.
        if (latin1 && !file.seek(start))
            return std::nullopt;
        Importer importer(settings, names, kPieceChars, maxRecordChars);
        const Pass pass = readFile(file, importer, latin1, chunkBytes);
        if (pass == Pass::ReadError)
            return std::nullopt;
        if (pass == Pass::NotUtf8)
            continue;
        trans.appendRows(std::move(importer.rows));
        return importer.report;
    }
    return std::nullopt;
}

int fuzzOne(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t flags = data[0];
    Settings s;
    s.tabSeparated = flags & 1;
    s.spreadsheetDates = flags & 2;
    if (flags & 4)
        s.descriptionColumn = 0;
    if (flags & 8)
        s.amountColumn = 0;
    s.accountColumn = 1 + ((flags >> 4) & 3);
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    const QString text = decode(bytes);
    const QStringList names = {QStringLiteral("Base"), QStringLiteral("Rent"), QStringLiteral("Sales")};
    // A short input is read with a short longest record (picked by its
    // length), so that lines over it, and their ends at every place of a
    // chunk, are reached; a long one with the program's own.
    const qsizetype longest = bytes.size() <= 2048 ? 8 + qsizetype(size % 61) : kMaxRecordChars;
    const Result r = parse(text, s, names, std::numeric_limits<qsizetype>::max(), longest);
    if (r.report.imported != int(r.rows.size()))
        std::abort();
    // Read in small pieces, the text gives the same rows and report.
    const Result pieces = parse(text, s, names, 16, longest);
    if (pieces.rows.size() != r.rows.size() || pieces.report.withoutAccount != r.report.withoutAccount)
        std::abort();
    for (int i = 0; i < kSkipReasons; ++i) {
        if (pieces.report.skipped[i] != r.report.skipped[i] || pieces.report.lines[i] != r.report.lines[i])
            std::abort();
    }
    for (size_t i = 0; i < r.rows.size(); ++i) {
        if (pieces.rows[i].text != r.rows[i].text || pieces.rows[i].ends != r.rows[i].ends)
            std::abort();
    }
    // Read from a file a few bytes at a time, the bytes give the same rows,
    // skipped lines and line numbers again.
    {
        ListModel accounts(Acc::kColumns);
        for (const QString& name : names)
            accounts.addRowCells({QString(), name, QString(), QString(), QString(), QString(), QString()});
        ListModel streamed(Trans::kColumns);
        QBuffer file;
        file.setData(bytes);
        file.open(QIODevice::ReadOnly);
        // Small chunks put their edges everywhere in a short input; a long
        // one is read in bigger chunks, so that it does not take long.
        const qsizetype chunk = bytes.size() <= 2048 ? 3 + (flags >> 6) * 2 : 61 + (flags >> 6) * 64;
        const std::optional<Report> read = importFrom(streamed, accounts, file, s, chunk, longest);
        if (!read || read->imported != r.report.imported || read->withoutAccount != r.report.withoutAccount
            || streamed.rowCount() != int(r.rows.size()))
            std::abort();
        for (int i = 0; i < kSkipReasons; ++i) {
            if (read->skipped[i] != r.report.skipped[i] || read->lines[i] != r.report.lines[i])
                std::abort();
        }
        for (int i = 0; i < streamed.rowCount(); ++i) {
            if (streamed.rowText(i) != QStringView(r.rows[size_t(i)].text))
                std::abort();
        }
    }
    for (const ListModel::Row& row : r.rows) {
        if (row.ends.size() != Trans::kColumns)
            std::abort();
        quint32 from = 0;
        for (quint32 end : row.ends) {
            const QStringView cell = QStringView(row.text).mid(from, end - from);
            if (!ListboxManager::isStorable(cell))
                std::abort();
            from = end;
        }
    }
    return 0;
}

} // namespace TextImport
