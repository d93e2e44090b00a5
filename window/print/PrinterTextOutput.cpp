#include "PrinterTextOutput.h"

namespace qsez {

void PrinterTextOutput::WriteLine(const QString& text)
{
    const int cellHeight = surface_.CellHeight();
    if (text.isEmpty()) {
        // Nothing is drawn, so the line has no drawn height to keep clear of
        // the page's end.
        EndLine(cellHeight, surface_.PageSize().height());
        return;
    }
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype length = FittingLength(rest);
        surface_.DrawText(position_, rest.left(length).toString());
        const int height = cellHeight + 2;
        EndLine(height, surface_.PageSize().height() - 2 * height);
        rest = rest.mid(length);
    }
}

// The longest start of text that fits the page's width; at least one
// character, so that a page narrower than one character still makes progress.
qsizetype PrinterTextOutput::FittingLength(QStringView text) const
{
    const int pageWidth = surface_.PageSize().width();
    if (surface_.TextWidth(text) <= pageWidth) return text.size();
    qsizetype fits = 1;  // a start known to fit, or the minimum
    qsizetype tooLong = text.size();
    while (tooLong - fits > 1) {
        const qsizetype middle = fits + (tooLong - fits) / 2;
        if (surface_.TextWidth(text.left(middle)) <= pageWidth)
            fits = middle;
        else
            tooLong = middle;
    }
    // Never split a surrogate pair: one character is two UTF-16 units there.
    if (text[fits - 1].isHighSurrogate()) fits += fits > 1 ? -1 : 1;
    return fits;
}

void PrinterTextOutput::EndLine(int height, int pageEndLimit)
{
    position_ = QPoint(0, position_.y() + height);
    if (position_.y() > pageEndLimit) {
        surface_.NewPage();
        position_ = QPoint();
    }
}

}  // namespace qsez
