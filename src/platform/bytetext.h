#pragma once
// Text and file-system names that keep every byte. Text is UTF-8; a byte
// that is not part of a valid UTF-8 sequence is kept as one character
// (byte b as U+F700+b, b = 0x80..0xFF), so that what is read is written
// back byte for byte. A valid UTF-8 sequence for one of those characters is
// itself kept byte by byte, so decoding and then encoding any bytes gives
// them back exactly. Paths are turned into file-system names the same way,
// so a name read from a file, or a folder named in the environment, opens
// the file whose name has those very bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace ByteText {

QString decode(QByteArrayView bytes);
QByteArray encode(QStringView text);
// Whether a code point is one of the characters that stand for a byte
// (U+F780..U+F7FF).
bool standsForByte(char32_t c);
// Whether typed text is written and read back as it stands. False only for
// characters standing for bytes that, written next to one another, would
// read back as another character (U+F7C3 U+F7A9 as "\u00e9").
bool readsBack(QStringView text);
// Makes text read back: each character standing for a byte that would join
// the ones after it into another character becomes U+FFFD.
void keepApart(QString& text);
// What an editor says of typed text that would not read back, or empty
// text when it does.
QString typedProblem(QStringView text);
// The file-system name of a path; empty for a path holding NUL, which no
// file can have (the name would be cut short there).
QByteArray nativePath(const QString& path);

} // namespace ByteText
