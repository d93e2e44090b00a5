// Plain text lines laid out on printed pages, the way the report is printed:
// top to bottom from the printable area's top-left corner, a page ended when
// the next line might not fit, over-long lines cut and continued.
#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>

namespace qsez {

// What the text output draws on: one page at a time, in device pixels.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;
    // The printable area of a page.
    virtual QSize PageSize() const = 0;
    // The full cell height (ascent + descent) of the current font.
    virtual int CellHeight() const = 0;
    virtual int TextWidth(QStringView text) const = 0;
    // Draws text with its cell's top-left corner at topLeft.
    virtual void DrawText(QPoint topLeft, const QString& text) = 0;
    virtual void NewPage() = 0;
};

// Writes lines one below the other and ends pages as they fill.
class PrinterTextOutput {
public:
    explicit PrinterTextOutput(PrintSurface& surface) : surface_(surface) {}

    // Draws one line at the current position. A line wider than the page is
    // cut after the last character that fits; the rest goes on the next line
    // from the left edge.
    void WriteLine(const QString& text);

    // Where the next line starts, from the page's top-left corner.
    QPoint Position() const { return position_; }

private:
    qsizetype FittingLength(QStringView text) const;
    void EndLine(int height, int pageEndLimit);

    PrintSurface& surface_;
    QPoint position_;
};

}  // namespace qsez
