// The row-file reader on any bytes: every row gets exactly the list's
// cells, reading in pieces changes nothing, the byte reader agrees with the
// text reader, any bytes decode and encode back to themselves, the decoder's
// byte-by-byte path agrees with plain UTF-8 decoding on every valid UTF-8
// sequence, and what was read saves and reads back cell for cell (as
// stored) and byte for byte.
#include "fuzzcheck.h"

#include "platform/listmodel.h"
#include "store/listboxmanager.h"

#include <QBuffer>
#include "store/textfile.h"

#include <cstddef>
#include <cstdint>

namespace {
// What decoding must give, worked out without the decoder: every valid
// UTF-8 sequence (as Qt's UTF-8 decoder takes it: one code point, read back
// to the same bytes) is its character, except the characters that stand for
// bytes, which are kept as their bytes; every other byte b is U+F700 + b.
QString expectedText(QByteArrayView bytes)
{
    QString out;
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uchar b = uchar(bytes[i]);
        if (b < 0x80) {
            out += QChar(b);
            ++i;
            continue;
        }
        qsizetype len = 0;
        QString one;
        for (qsizetype n = 2; n <= 4 && i + n <= bytes.size(); ++n) {
            const QByteArrayView seq = bytes.sliced(i, n);
            const QString s = QString::fromUtf8(seq);
            if (s.toUcs4().size() == 1 && s.toUtf8() == seq) {
                len = n;
                one = s;
                break;
            }
        }
        if (len > 0 && !TextFile::standsForByte(one.toUcs4().at(0))) {
            out += one;
            i += len;
            continue;
        }
        const qsizetype n = len > 0 ? len : 1;
        for (qsizetype k = 0; k < n; ++k)
            out += QChar(char16_t(0xF700 + uchar(bytes[i + k])));
        i += n;
    }
    return out;
}

bool sameRows(const ListModel& a, const ListModel& b)
{
    if (a.rowCount() != b.rowCount())
        return false;
    for (int r = 0; r < a.rowCount(); ++r) {
        for (int c = 0; c < a.columnCount(); ++c) {
            if (a.cellView(r, c) != b.cellView(r, c))
                return false;
        }
        if (a.rowPicture(r) != b.rowPicture(r))
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool accounts = size > 0 && (data[0] & 1);
    const int cols = accounts ? 7 : 12;

    ListModel list(cols);
    ListboxManager::appendFromBytes(list, bytes, accounts);
    for (int r = 0; r < list.rowCount(); ++r)
        FUZZ_CHECK(list.cellCountOf(r) == cols);

    // Reading the file in pieces of any size gives the same rows.
    {
        QBuffer buffer;
        buffer.setData(bytes.toByteArray());
        buffer.open(QIODevice::ReadOnly);
        ListModel pieces(cols);
        ListboxManager::appendFromFile(pieces, buffer, accounts, 1 + qsizetype(size > 1 ? data[1] % 64 : 0));
        FUZZ_CHECK(sameRows(list, pieces));
    }

    FUZZ_CHECK(TextFile::encode(TextFile::decode(bytes)) == bytes);
    FUZZ_CHECK(TextFile::decode(bytes) == expectedText(bytes));
    {
        QString text = TextFile::decode(bytes);
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1); // a byte-order mark at the start is dropped
        ListModel fromText(cols);
        ListboxManager::appendFromText(fromText, text, accounts);
        FUZZ_CHECK(sameRows(list, fromText));
    }

    // Saved bytes: one line per row, each holding exactly `cols` separators.
    const QByteArray saved = ListboxManager::serialize(list);
    FUZZ_CHECK(saved.count('\n') == list.rowCount());
    FUZZ_CHECK(saved.count('\r') == 0);

    ListModel stored(cols);
    for (int r = 0; r < list.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < cols; ++c)
            cells << ListboxManager::storableCell(list.cellView(r, c));
        stored.addRowCells(cells);
    }
    ListModel back(cols);
    ListboxManager::appendFromBytes(back, saved, false);
    // Empty rows cannot occur: every saved line holds separators.
    FUZZ_CHECK(back.rowCount() == stored.rowCount());
    for (int r = 0; r < back.rowCount(); ++r)
        for (int c = 0; c < cols; ++c)
            FUZZ_CHECK(back.cellView(r, c) == stored.cellView(r, c));
    FUZZ_CHECK(ListboxManager::serialize(back) == saved);
    return 0;
}
