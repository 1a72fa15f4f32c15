#pragma once
// The page surface every printout draws on, with exactly the verbs the
// printouts use. Coordinates are points (1/72 inch) from the top-left of
// the printable area. The real surface paints on a QPrinter set to 72 dpi;
// tests use RecordingSurface, which has fixed metrics and records each verb.
#include "platform/displaytext.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QPainter;
class QPrinter;

class PageSurface {
public:
    virtual ~PageSurface() = default;

    virtual void setFontName(const QString& family) = 0;
    virtual void setTextSize(double points) = 0;
    virtual void setBold(bool on) = 0;
    virtual void setItalic(bool on) = 0;
    virtual void setUnderline(bool on) = 0;
    virtual void setColor(const QColor& color) = 0;

    virtual double textAscent() const = 0;
    virtual double textHeight() const = 0; // line height

    // The text verbs measure and draw a bounded part of a very long text
    // (displaytext.h), so no cell can stall or overrun a printout.
    double stringWidth(const QString& text) const { return measureWidth(displayString(text)); }
    double stringHeight(const QString& text, double wrapWidth) const
    {
        return measureHeight(displayString(text), wrapWidth);
    }
    // Text whose baseline lies at y; with wrapWidth > 0 it wraps to that width.
    void drawString(const QString& text, double x, double y, double wrapWidth = 0)
    {
        drawText(displayString(text), x, y, wrapWidth);
    }

    virtual void drawLine(double x1, double y1, double x2, double y2) = 0;
    virtual void fillRect(double x, double y, double w, double h) = 0;
    // A picture scaled into the rectangle (x, y, w, h).
    virtual void drawPicture(const QImage& picture, double x, double y, double w, double h) = 0;

    virtual double pageWidth() const = 0;
    virtual double pageHeight() const = 0;
    virtual void nextPage() = 0;

protected:
    virtual double measureWidth(const QString& text) const = 0;
    virtual double measureHeight(const QString& text, double wrapWidth) const = 0;
    virtual void drawText(const QString& text, double x, double y, double wrapWidth) = 0;
};

// A QPainter on a QPrinter at 72 dpi. Begins painting on construction.
// A printout to a file (PDF) is written to a temporary file beside it and
// put in place by finish(), through the program's one writer, only once it
// is whole, so no partial file ever claims to be the printout.
class PrinterSurface final : public PageSurface {
public:
    explicit PrinterSurface(QPrinter& printer);
    ~PrinterSurface() override; // without finish(): the printout is dropped
    // Whether painting began; when not, the user has been told, through
    // the dialog seam, that the printout could not be started, or for a
    // file that it could not be written.
    bool started();
    // Ends the printout. A file that could not be written whole is not
    // made (an older file of that name stays) and the user is told which
    // file, through the dialog seam. False when the printout failed.
    bool finish();

    void setFontName(const QString& family) override;
    void setTextSize(double points) override;
    void setBold(bool on) override;
    void setItalic(bool on) override;
    void setUnderline(bool on) override;
    void setColor(const QColor& color) override;
    double textAscent() const override;
    double textHeight() const override;
    void drawLine(double x1, double y1, double x2, double y2) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawPicture(const QImage& picture, double x, double y, double w, double h) override;
    double pageWidth() const override;
    double pageHeight() const override;
    void nextPage() override;

protected:
    double measureWidth(const QString& text) const override;
    double measureHeight(const QString& text, double wrapWidth) const override;
    void drawText(const QString& text, double x, double y, double wrapWidth) override;

private:
    // The painter's font as `text` is measured and drawn in.
    QFont fontFor(const QString& text) const;
    void applyFont();
    void dropTemporary();
    void tellNotWritten() const;
    QPrinter& m_printer;
    std::unique_ptr<QPainter> m_painter;
    QString m_target;    // the file the printout goes to (empty: a printer)
    QString m_temporary; // where it is written until it is whole
    bool m_finished = false;
    QFont m_font;
    // The last text fontFor() looked at in the font as it stands, and
    // whether it is set unshaped: a text is measured, then drawn.
    mutable QString m_lastText;
    mutable std::optional<bool> m_lastUnshaped;
    QColor m_color = Qt::black;
};

// Fixed metrics for layout tests: every character is 0.5 x size wide, the
// ascent is 0.8 x size and a line is 1.2 x size high.
class RecordingSurface final : public PageSurface {
public:
    RecordingSurface(double width = 540, double height = 720);

    struct Op {
        QString verb; // "text", "line", "rect", "picture", "page"
        QString text;
        double x = 0, y = 0, w = 0, h = 0;
        double size = 0;
        bool bold = false, italic = false, underline = false;
        QColor color;
        int page = 0;
    };
    QList<Op> ops;
    int pages = 1;

    QStringList texts() const;

    void setFontName(const QString& family) override { m_family = family; }
    void setTextSize(double points) override { m_size = points; }
    void setBold(bool on) override { m_bold = on; }
    void setItalic(bool on) override { m_italic = on; }
    void setUnderline(bool on) override { m_underline = on; }
    void setColor(const QColor& color) override { m_color = color; }
    double textAscent() const override { return 0.8 * m_size; }
    double textHeight() const override { return 1.2 * m_size; }
    void drawLine(double x1, double y1, double x2, double y2) override;
    void fillRect(double x, double y, double w, double h) override;
    void drawPicture(const QImage& picture, double x, double y, double w, double h) override;
    QList<QImage> pictures; // every picture drawn, in order
    double pageWidth() const override { return m_width; }
    double pageHeight() const override { return m_height; }
    void nextPage() override;

protected:
    double measureWidth(const QString& text) const override { return 0.5 * m_size * text.size(); }
    double measureHeight(const QString& text, double wrapWidth) const override;
    void drawText(const QString& text, double x, double y, double wrapWidth) override;

private:
    Op base(const QString& verb) const;
    double m_width, m_height;
    QString m_family;
    double m_size = 12;
    bool m_bold = false, m_italic = false, m_underline = false;
    QColor m_color = Qt::black;
};
