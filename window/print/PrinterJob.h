// One print job on a QPrinter, open while the object lives.
#pragma once

#include <QBuffer>
#include <QFont>
#include <QPainter>

#include <memory>

#include "PrintError.h"
#include "PrinterTextOutput.h"

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

namespace qsez {

class CupsJob;

// One print job on a QPrinter, open for the object's lifetime: the
// constructor starts the job, Close() or the destructor ends it, so the job
// is closed on every path. A job for a
// CUPS queue is created on the queue at the start, drawn as PDF in memory
// and sent to the scheduler when it ends (CupsJob).
class PrinterJob final : public PrintSurface {
public:
    // Throws PrintError when the printer cannot be opened, a queue's scheduler refusing the job included; nothing has
    // been drawn then.
    explicit PrinterJob(QPrinter& printer);
    ~PrinterJob() override;
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;

    void SetFont(const QFont& font);
    // Device pixels per inch of the printer.
    int Resolution() const;

    // Ends the job and sends it to the printer.
    // Throws PrintError when the job could not be finished, or the queue's
    // scheduler did not take its document.
    void Close();

    QSize PageSize() const override;
    int CellHeight() const override;
    int TextWidth(QStringView text) const override;
    void DrawText(QPoint topLeft, const QString& text) override;
    void NewPage() override;

private:
    QPrinter& printer_;
    std::unique_ptr<CupsJob> queueJob_;
    QBuffer queueDocument_;
    std::unique_ptr<QPdfWriter> queueWriter_;
    QPagedPaintDevice* device_ = nullptr;  // the printer, or the queue's PDF writer
    QPainter painter_;
    bool open_ = false;
};

}  // namespace qsez
