#include "PrinterTextOutput.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QPdfWriter>
#include <QPrinter>

#include "CupsJob.h"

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
        surface_.ProcessPendingEvents();
    }
}

namespace {

QString OpenFailureMessage(const QPrinter& printer)
{
    if (!printer.outputFileName().isEmpty())
        return QStringLiteral("Cannot print to the file \"%1\"").arg(printer.outputFileName());
    return QStringLiteral("Cannot open the printer \"%1\"").arg(printer.printerName());
}

}  // namespace

PrinterJob::PrinterJob(QPrinter& printer) : printer_(printer), device_(&printer)
{
    if (jobOpen_) throw PrintError("Printing in progress");
    printer_.setDocName(QString());
    if (PrintsToCupsQueue(printer_)) {
        queueJob_ = std::make_unique<CupsJob>(printer_.printerName(), printer_.docName(), JobOptions(printer_));
        queueDocument_.open(QIODevice::WriteOnly);
        queueWriter_ = std::make_unique<QPdfWriter>(&queueDocument_);
        queueWriter_->setPageLayout(printer_.pageLayout());
        queueWriter_->setResolution(printer_.resolution());
        device_ = queueWriter_.get();
    }
    if (!painter_.begin(device_)) throw PrintError(OpenFailureMessage(printer_).toStdString());
    open_ = true;
    jobOpen_ = true;
    painter_.setPen(Qt::black);
}

PrinterJob::~PrinterJob()
{
    if (!open_) return;
    // Reached while a failure unwinds: end the job with what was written and
    // let the failure that is already on its way be the one reported.
    try {
        ProcessPendingEvents();
    } catch (...) {
    }
    painter_.end();
    jobOpen_ = false;
    if (queueJob_) {
        try {
            queueJob_->Send(queueDocument_.data());
        } catch (const PrintError&) {
        }
    }
}

void PrinterJob::Close()
{
    if (!open_) return;
    ProcessPendingEvents();
    open_ = false;
    jobOpen_ = false;
    if (!painter_.end()) throw PrintError("The print job could not be finished");
    if (queueJob_) queueJob_->Send(queueDocument_.data());
}

void PrinterJob::SetFont(const QFont& font) { painter_.setFont(font); }

int PrinterJob::Resolution() const { return printer_.resolution(); }

QSize PrinterJob::PageSize() const { return QSize(device_->width(), device_->height()); }

int PrinterJob::CellHeight() const { return painter_.fontMetrics().height(); }

int PrinterJob::TextWidth(QStringView text) const
{
    return painter_.fontMetrics().horizontalAdvance(text.toString());
}

void PrinterJob::DrawText(QPoint topLeft, const QString& text)
{
    painter_.drawText(topLeft.x(), topLeft.y() + painter_.fontMetrics().ascent(), text);
}

void PrinterJob::NewPage()
{
    if (!device_->newPage()) throw PrintError("Cannot start a new page on the printer");
}

void PrinterJob::ProcessPendingEvents() { QCoreApplication::processEvents(); }

}  // namespace qsez
