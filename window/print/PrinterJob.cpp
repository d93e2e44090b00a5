/*
 * Runs one print job by painting either straight onto the QPrinter or, for a CUPS queue, into a
 * PDF held in memory. The constructor picks the device, and text and page breaks then go to it
 * alike. Painting has to end before the buffer is sent, as the PDF is complete only then. open_
 * decides whether Close() or the destructor ends the job.
 */
#include "PrinterJob.h"

#include <QPdfWriter>
#include <QPrinter>

#include "CupsJob.h"

namespace qsez {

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
    printer_.setDocName(QString());
    if (PrintsToCupsQueue(printer_)) {
        queueJob_ = std::make_unique<CupsJob>(printer_.printerName(), printer_.docName(), JobOptions(printer_));
        queueDocument_.open(QIODevice::WriteOnly);
        queueWriter_ = std::make_unique<QPdfWriter>(&queueDocument_);
        // Matches the PDF to the printer, so that Resolution(), read from the printer, also holds
        // for the writer.
        queueWriter_->setPageLayout(printer_.pageLayout());
        queueWriter_->setResolution(printer_.resolution());
        device_ = queueWriter_.get();
    }
    // A throw here skips this class's destructor, but queueJob_ is still destroyed and cancels its
    // unsent job.
    if (!painter_.begin(device_)) throw PrintError(OpenFailureMessage(printer_).toStdString());
    open_ = true;
    painter_.setPen(Qt::black);
}

PrinterJob::~PrinterJob()
{
    if (!open_) return;
    // Reached while a failure unwinds: end the job with what was written and
    // let the failure that is already on its way be the one reported.
    painter_.end();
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
    // Cleared before the steps that can throw, so the destructor does not end the job a second
    // time.
    open_ = false;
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
    // QPainter places text by its baseline: a cell top at 100 with an ascent of 12 draws at 112.
    painter_.drawText(topLeft.x(), topLeft.y() + painter_.fontMetrics().ascent(), text);
}

void PrinterJob::NewPage()
{
    if (!device_->newPage()) throw PrintError("Cannot start a new page on the printer");
}

}  // namespace qsez
