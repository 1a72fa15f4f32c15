#pragma once
// Transactions from a bank's tab- or comma-separated text, with a column
// mapping the user types: which field holds the account name, the date,
// the amount and the description. Lines that cannot give a transaction
// are skipped and counted, never imported as junk rows.
#include "platform/listmodel.h"

#include <QDate>
#include <QIODevice>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace TextImport {

struct Settings {
    int accountColumn = 2;
    int dateColumn = 3;
    int amountColumn = 4;      // 0: the data has no amount
    int descriptionColumn = 5; // 0: the data has no description
    bool tabSeparated = false; // otherwise comma-separated, with RFC 4180 quotes
    bool spreadsheetDates = false; // D-Mon-YY; otherwise YYYYMMDD
};

// A column number as typed: the leading whole number of the text, 0 when
// the text does not begin with one.
int columnNumber(QStringView text);

// "20100215": exactly eight digits naming a real day.
std::optional<QDate> compactDate(QStringView text);
// "1-Jan-10", "15-MAR-10", "1-Jan-2010": a day, a three-letter month word
// and a year of two digits (20YY) or four; a real day or nothing.
std::optional<QDate> spreadsheetDate(QStringView text);

// Why a line was skipped.
enum class Skip { Blank = 0, Date, Amount, Quote, AmountTooLarge, TooLong };
inline constexpr int kSkipReasons = 6;

// The longest record read: a bank's line is a few hundred characters, a
// quoted field with line ends a few thousand. A longer line (a binary
// file's, say) is skipped as a bad line, and a quoted field that has not
// closed within this many characters of its record's start counts as
// never closed, so no line can hold the reading up or fill the memory.
inline constexpr qsizetype kMaxRecordChars = 65536;

struct Report {
    int imported = 0;
    int withoutAccount = 0; // imported rows whose account field matched no account
    int skipped[kSkipReasons] = {};
    QList<int> lines[kSkipReasons]; // the first few line numbers per reason
    int skippedTotal() const;
    // What the user is told when the import is done (plain text).
    QString message() const;
};

// The file's text: in the encoding its byte-order mark names (UTF-8,
// UTF-16, UTF-32), else UTF-8, or Latin-1 when the bytes are not valid UTF-8.
QString decode(const QByteArray& bytes);

// One record of the input: its first line's number (from 1) and its fields.
struct Record {
    int line = 0;
    QStringList fields;
    bool blank = false;         // nothing but blanks on the line
    bool unclosedQuote = false; // a quoted field that never ends; fields are empty
};
// Splits text into records at CR, LF or CR LF, and records into fields at
// the separator. With `quotes`, a field that begins with a double quote
// runs to the matching closing quote (line ends and separators included,
// "" standing for one quote). A line end after the last line starts no record.
std::vector<Record> records(QStringView text, QChar separator, bool quotes);

struct Result {
    std::vector<ListModel::Row> rows; // transactions-list rows, in file order
    Report report;
};
// `accountNames`: cell 1 of the accounts list, in row order.
Result parse(QStringView text, const Settings& settings, const QStringList& accountNames);
// The same, reading a big text in pieces of about `pieceChars` characters
// on several threads (the result is the same whatever the size). A record
// longer than `maxRecordChars` is skipped as too long (tests make it short,
// to reach that path with short texts).
Result parse(QStringView text, const Settings& settings, const QStringList& accountNames, qsizetype pieceChars,
             qsizetype maxRecordChars = kMaxRecordChars);

// Parses and appends the rows to the transactions list in one change.
Report importInto(ListModel& trans, const ListModel& accounts, QStringView text, const Settings& settings);

// The same, reading the text from a file in pieces of `chunkBytes`
// bytes (decoded as decode() does), so that the memory it takes grows
// with the rows kept, not with the file's size. Nothing is appended, and
// nothing is returned, when the file cannot be read to its end. Whatever
// the chunks, it gives the rows, skipped lines and line numbers that
// parse() gives for the file's whole text with the same longest record.
inline constexpr qsizetype kChunkBytes = 8 << 20;
// The largest file imported: a statement of 100,000 lines is about 6 MB,
// and a file over 1 GB is none.
inline constexpr qint64 kMaxFileBytes = qint64(1) << 30;
std::optional<Report> importFrom(ListModel& trans, const ListModel& accounts, QIODevice& file,
                                 const Settings& settings, qsizetype chunkBytes = kChunkBytes,
                                 qsizetype maxRecordChars = kMaxRecordChars);

// Entry point for fuzzing: derives settings from the first byte, parses the
// rest and aborts when a row could break a ledger file or a count is off.
int fuzzOne(const std::uint8_t* data, std::size_t size);

} // namespace TextImport
