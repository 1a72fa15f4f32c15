#pragma once
// The one preference, "AccountNumber" (a bank card or account number),
// kept in "Coinwheel Preferences" in the user's Preferences folder as one
// length-prefixed string: a length byte n, then n bytes of UTF-8 text.
// The file is written owner-only; the value is never logged.
#include <QByteArray>
#include <QHash>
#include <QString>

namespace prefsDictionary {

QHash<QString, QString>& prefsDict();

// Makes the dictionary anew and reads "AccountNumber" from the file
// (empty text when there is no file, or one that cannot be read whole).
void getPreferences();
// Why the file could not be read by the last getPreferences ("<path>:
// <reason>"), or empty text when it was read whole or is absent.
QString readProblem();
// Writes the current "AccountNumber" to the file. A file that could not be
// read is never written over in that run: false, and nothing is written.
bool savePreferences();

QString accountNumber();
void setAccountNumber(const QString& value);

QString filePath();

// The file's form, both ways. A text longer than 255 bytes is cut at the
// last whole character that fits. Reading takes the counted bytes (as many
// as there are when the file ends early) and ignores the rest; bytes that
// are not UTF-8 are read as Latin-1 so that no character is lost.
QByteArray encode(const QString& value);
QString decode(const QByteArray& bytes);

} // namespace prefsDictionary
