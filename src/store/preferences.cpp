#include "store/preferences.h"

#include "platform/folders.h"
#include "store/textfile.h"

#include <QStringDecoder>

namespace prefsDictionary {

namespace {
const QString kKey = QStringLiteral("AccountNumber");
}

QHash<QString, QString>& prefsDict()
{
    static QHash<QString, QString> dict;
    return dict;
}

QString filePath()
{
    return Folders::preferences() + QStringLiteral("/Coinwheel Preferences");
}

QByteArray encode(const QString& value)
{
    QByteArray text = value.toUtf8();
    if (text.size() > 255) {
        qsizetype cut = 255;
        // Step back over continuation bytes so no character is split.
        while (cut > 0 && (uchar(text[cut]) & 0xC0) == 0x80)
            --cut;
        text.truncate(cut);
    }
    QByteArray out;
    out.reserve(1 + text.size());
    out.append(char(uchar(text.size())));
    out.append(text);
    return out;
}

QString decode(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return QString();
    const qsizetype n = uchar(bytes[0]);
    const QByteArray text = bytes.mid(1, n);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString s = utf8.decode(text);
    if (utf8.hasError())
        return QString::fromLatin1(text);
    return s;
}

namespace {
// Why the file could not be read at start-up; empty when it was read whole
// or is absent.
QString& readProblemText()
{
    static QString problem;
    return problem;
}
} // namespace

void getPreferences()
{
    prefsDict() = QHash<QString, QString>();
    QByteArray bytes;
    const TextFile::ReadResult read = TextFile::readWhole(filePath(), bytes);
    readProblemText() = read.failed() ? read.problem : QString();
    prefsDict().insert(kKey, read.status == TextFile::ReadResult::Whole ? decode(bytes) : QString());
}

QString readProblem()
{
    return readProblemText();
}

bool savePreferences()
{
    // A file that is there but could not be read holds a number this run
    // never saw: it is not written over.
    if (!readProblemText().isEmpty())
        return false;
    return TextFile::writeAtomicPrivate(filePath(), encode(accountNumber()));
}

QString accountNumber()
{
    return prefsDict().value(kKey);
}

void setAccountNumber(const QString& value)
{
    prefsDict().insert(kKey, value);
}

} // namespace prefsDictionary
