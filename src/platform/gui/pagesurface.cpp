#include "platform/gui/pagesurface.h"

#include "platform/gui/dialogs.h"
#include "platform/gui/wrappedtext.h"
#include "store/textfile.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPrinter>
#include <QRawFont>
#include <QSet>
#include <QTemporaryFile>
#include <QTextLayout>
#include <cmath>

namespace {
// The glyphs of a face that a printed file can name a character for: the
// file's text layer maps each glyph back through the face's character map
// over the basic plane, so a glyph reached only by substitution (some
// faces set a hyphen before figures as a raised minus, or a bracket at
// figure height) draws on the page but leaves no text behind.
const QSet<quint32>& glyphsWithText(const QRawFont& face)
{
    static QHash<QString, QSet<quint32>> faces;
    const QString key = QStringLiteral("%1\n%2\n%3\n%4")
                            .arg(face.familyName(), face.styleName())
                            .arg(face.weight())
                            .arg(int(face.style()));
    auto known = faces.constFind(key);
    if (known != faces.cend())
        return *known;
    QString characters;
    characters.reserve(0x10000);
    for (char32_t c = 1; c < 0x10000; ++c) {
        if (!QChar::isSurrogate(c))
            characters.append(QChar(c));
    }
    QSet<quint32> named;
    for (quint32 glyph : face.glyphIndexesForString(characters))
        named.insert(glyph);
    return *faces.insert(key, named);
}

// Whether the shaped text sets some character in a glyph the printed
// file's text cannot name.
bool shapedIntoGlyphsWithoutText(const QString& text, const QFont& font, QPaintDevice* device)
{
    QTextLayout layout(text, font, device);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QSet<quint32>& named = glyphsWithText(run.rawFont());
        for (quint32 glyph : run.glyphIndexes()) {
            if (glyph != 0 && !named.contains(glyph))
                return true;
        }
    }
    return false;
}

// Whether `pdf` is a whole PDF file as the printer writes one: it ends with
// the end-of-file mark after the cross-reference table, and every object the
// table lists stands at its offset. A write that failed, lost or cut short
// anywhere leaves objects away from where the table, counted while writing,
// puts them.
bool wholePdf(QByteArrayView pdf)
{
    const QByteArrayView end = QByteArrayView(pdf).trimmed();
    if (!pdf.startsWith("%PDF-") || !end.endsWith("%%EOF"))
        return false;
    const qsizetype start = pdf.lastIndexOf(QByteArrayView("startxref"));
    if (start < 0)
        return false;
    bool ok = false;
    const qsizetype xref = pdf.sliced(start + 9).toByteArray().trimmed().split('\n').value(0).trimmed().toLongLong(&ok);
    if (!ok || xref <= 0 || xref >= pdf.size() || !pdf.sliced(xref).startsWith("xref"))
        return false;
    // "xref", then sections of "first count" followed by 20-byte entries.
    qsizetype at = xref + 4;
    const auto skipBlanks = [&] {
        while (at < pdf.size() && (pdf[at] == '\n' || pdf[at] == '\r' || pdf[at] == ' '))
            ++at;
    };
    skipBlanks();
    while (at < pdf.size() && !pdf.sliced(at).startsWith("trailer")) {
        const qsizetype lineEnd = pdf.indexOf('\n', at);
        if (lineEnd < 0)
            return false;
        const QList<QByteArray> head = pdf.sliced(at, lineEnd - at).toByteArray().simplified().split(' ');
        bool okFirst = false, okCount = false;
        const qint64 first = head.value(0).toLongLong(&okFirst);
        const qint64 count = head.value(1).toLongLong(&okCount);
        if (head.size() != 2 || !okFirst || !okCount || count < 0)
            return false;
        at = lineEnd + 1;
        for (qint64 i = 0; i < count; ++i, at += 20) {
            if (at + 20 > pdf.size())
                return false;
            const QByteArrayView entry = pdf.sliced(at, 20);
            if (entry[17] != 'n')
                continue; // a free entry
            bool okOffset = false;
            const qint64 offset = entry.first(10).toLongLong(&okOffset);
            const QByteArray object = QByteArray::number(first + i) + " 0 obj";
            if (!okOffset || offset >= pdf.size() || !pdf.sliced(offset).startsWith(object))
                return false;
        }
        skipBlanks();
    }
    return at < pdf.size();
}

} // namespace

PrinterSurface::PrinterSurface(QPrinter& printer)
    : m_printer(printer)
    , m_painter(std::make_unique<QPainter>())
{
    m_printer.setResolution(72);
    if (m_printer.outputFormat() == QPrinter::PdfFormat && !m_printer.outputFileName().isEmpty()) {
        m_target = m_printer.outputFileName();
        // Written first in the folder the printout goes to (a link's target
        // folder, where the name is a link), never straight into the file.
        const QFileInfo target(m_target);
        QTemporaryFile temp((target.exists() ? target.canonicalFilePath() : m_target) + QStringLiteral(".XXXXXX"));
        temp.setAutoRemove(false);
        if (!temp.open())
            return;
        m_temporary = temp.fileName();
        temp.close();
        m_printer.setOutputFileName(m_temporary);
    }
    m_painter->begin(&m_printer);
    if (!m_painter->isActive())
        dropTemporary();
    m_font = QFont(QStringLiteral("Helvetica"));
    m_font.setPointSizeF(12);
    applyFont();
}

PrinterSurface::~PrinterSurface()
{
    if (m_painter->isActive())
        m_painter->end();
    if (!m_finished)
        dropTemporary();
    if (!m_target.isEmpty())
        m_printer.setOutputFileName(m_target);
}

void PrinterSurface::dropTemporary()
{
    if (!m_temporary.isEmpty())
        QFile::remove(m_temporary);
    m_temporary.clear();
}

bool PrinterSurface::finish()
{
    if (m_finished)
        return true;
    m_finished = true;
    const bool ended = m_painter->isActive() && m_painter->end();
    if (m_temporary.isEmpty())
        return ended; // a printer, or a file that could not even be started
    bool ok = ended;
    if (ok) {
        QFile written(m_temporary);
        ok = written.open(QIODevice::ReadOnly);
        if (ok && written.size() > 0) {
            const uchar* bytes = written.map(0, written.size());
            ok = bytes && wholePdf(QByteArrayView(bytes, written.size()));
        } else {
            ok = false;
        }
    }
    // Put in place by the one writer, under its rules: through a link to
    // its target, never over what is not a regular file, with the old
    // file's mode, owner and group, synced.
    ok = ok && TextFile::copyFile(m_temporary, m_target);
    dropTemporary();
    if (!ok) {
        tellNotWritten();
        return false;
    }
    return true;
}

void PrinterSurface::tellNotWritten() const
{
    MsgBox(QStringLiteral("The printout could not be written to the file \"%1\". No file was made or changed.")
               .arg(QFileInfo(m_target).fileName()));
}

bool PrinterSurface::started()
{
    if (m_painter->isActive())
        return true;
    if (m_target.isEmpty())
        MsgBox(QStringLiteral("The printout could not be started."));
    else
        tellNotWritten();
    return false;
}

void PrinterSurface::applyFont()
{
    // At 72 dpi a point is a pixel; pixel size keeps the metrics exact.
    QFont f = m_font;
    f.setPixelSize(std::max(1, int(std::lround(m_font.pointSizeF()))));
    if (m_painter->isActive())
        m_painter->setFont(f);
    m_lastUnshaped.reset(); // looked at in another font
}

void PrinterSurface::setFontName(const QString& family)
{
    m_font.setFamily(family);
    applyFont();
}

void PrinterSurface::setTextSize(double points)
{
    m_font.setPointSizeF(points > 0 ? points : 12);
    applyFont();
}

void PrinterSurface::setBold(bool on)
{
    m_font.setBold(on);
    applyFont();
}

void PrinterSurface::setItalic(bool on)
{
    m_font.setItalic(on);
    applyFont();
}

void PrinterSurface::setUnderline(bool on)
{
    m_font.setUnderline(on);
    applyFont();
}

void PrinterSurface::setColor(const QColor& color)
{
    m_color = color;
    m_painter->setPen(color);
}

double PrinterSurface::textAscent() const
{
    return QFontMetricsF(m_painter->font(), &m_printer).ascent();
}

double PrinterSurface::textHeight() const
{
    return QFontMetricsF(m_painter->font(), &m_printer).height();
}

QFont PrinterSurface::fontFor(const QString& text) const
{
    QFont f = m_painter->font();
    // Such a text is set from the character map alone, so the page's text
    // reads as the page shows it (a minus stays a minus); every other text
    // keeps its shaping.
    if (!m_lastUnshaped || m_lastText != text) {
        m_lastText = text;
        m_lastUnshaped = shapedIntoGlyphsWithoutText(text, f, &m_printer);
    }
    if (*m_lastUnshaped)
        f.setStyleStrategy(QFont::StyleStrategy(f.styleStrategy() | QFont::PreferNoShaping));
    return f;
}

double PrinterSurface::measureWidth(const QString& text) const
{
    return QFontMetricsF(fontFor(text), &m_printer).horizontalAdvance(text);
}

double PrinterSurface::measureHeight(const QString& text, double wrapWidth) const
{
    if (wrapWidth <= 0)
        return textHeight();
    QTextLayout layout(text, fontFor(text), &m_printer);
    return layoutWrapped(layout, wrapWidth);
}

void PrinterSurface::drawText(const QString& text, double x, double y, double wrapWidth)
{
    const QFont set = m_painter->font();
    const QFont shown = fontFor(text);
    if (wrapWidth <= 0) {
        m_painter->setFont(shown);
        m_painter->drawText(QPointF(x, y), text);
        m_painter->setFont(set);
        return;
    }
    QTextLayout layout(text, shown, &m_printer);
    layoutWrapped(layout, wrapWidth);
    // y is the baseline of the first line.
    const double ascent = layout.lineCount() > 0 ? layout.lineAt(0).ascent() : 0;
    layout.draw(m_painter.get(), QPointF(x, y - ascent));
}

void PrinterSurface::drawLine(double x1, double y1, double x2, double y2)
{
    m_painter->drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

void PrinterSurface::fillRect(double x, double y, double w, double h)
{
    m_painter->fillRect(QRectF(x, y, w, h), m_color);
}

void PrinterSurface::drawPicture(const QImage& picture, double x, double y, double w, double h)
{
    m_painter->drawImage(QRectF(x, y, w, h), picture);
}

double PrinterSurface::pageWidth() const
{
    return m_printer.pageLayout().paintRectPoints().width();
}

double PrinterSurface::pageHeight() const
{
    return m_printer.pageLayout().paintRectPoints().height();
}

void PrinterSurface::nextPage()
{
    m_printer.newPage();
}

RecordingSurface::RecordingSurface(double width, double height)
    : m_width(width)
    , m_height(height)
{
}

QStringList RecordingSurface::texts() const
{
    QStringList out;
    for (const Op& op : ops) {
        if (op.verb == QLatin1String("text"))
            out.append(op.text);
    }
    return out;
}

double RecordingSurface::measureHeight(const QString& text, double wrapWidth) const
{
    if (wrapWidth <= 0)
        return textHeight();
    const double perLine = std::max(1.0, std::floor(wrapWidth / (0.5 * m_size)));
    const double lines = std::max(1.0, std::ceil(text.size() / perLine));
    return lines * textHeight();
}

RecordingSurface::Op RecordingSurface::base(const QString& verb) const
{
    Op op;
    op.verb = verb;
    op.size = m_size;
    op.bold = m_bold;
    op.italic = m_italic;
    op.underline = m_underline;
    op.color = m_color;
    op.page = pages;
    return op;
}

void RecordingSurface::drawText(const QString& text, double x, double y, double wrapWidth)
{
    Op op = base(QStringLiteral("text"));
    op.text = text;
    op.x = x;
    op.y = y;
    op.w = wrapWidth;
    ops.append(op);
}

void RecordingSurface::drawLine(double x1, double y1, double x2, double y2)
{
    Op op = base(QStringLiteral("line"));
    op.x = x1;
    op.y = y1;
    op.w = x2 - x1;
    op.h = y2 - y1;
    ops.append(op);
}

void RecordingSurface::fillRect(double x, double y, double w, double h)
{
    Op op = base(QStringLiteral("rect"));
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    ops.append(op);
}

void RecordingSurface::drawPicture(const QImage& picture, double x, double y, double w, double h)
{
    Op op = base(QStringLiteral("picture"));
    op.x = x;
    op.y = y;
    op.w = w;
    op.h = h;
    ops.append(op);
    pictures.append(picture);
}

void RecordingSurface::nextPage()
{
    ops.append(base(QStringLiteral("page")));
    ++pages;
}
