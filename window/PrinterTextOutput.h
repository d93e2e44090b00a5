// Plain text lines laid out on printed pages, the way the report is printed:
// top to bottom from the printable area's top-left corner, a page ended when
// the next line might not fit, over-long lines cut and continued.
#pragma once

#include <QBuffer>
#include <QFont>
#include <QPainter>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringView>

#include <memory>
#include <stdexcept>

class QPagedPaintDevice;
class QPdfWriter;
class QPrinter;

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
    // Lets the window handle its pending events while the job is spooled.
    virtual void ProcessPendingEvents() = 0;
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

// A print failure; what() is the message the user sees.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CupsJob;

// One print job on a QPrinter, open for the object's lifetime: the
// constructor starts the job, Close() or the destructor ends it, so the job
// is closed on every path. Only one job can be open at a time. A job for a
// CUPS queue is created on the queue at the start, drawn as PDF in memory
// and sent to the scheduler when it ends (CupsJob).
class PrinterJob final : public PrintSurface {
public:
    // Throws PrintError when a job is already open or the printer cannot be
    // opened, a queue's scheduler refusing the job included; nothing has
    // been drawn then.
    explicit PrinterJob(QPrinter& printer);
    ~PrinterJob() override;
    PrinterJob(const PrinterJob&) = delete;
    PrinterJob& operator=(const PrinterJob&) = delete;

    static bool InProgress() { return jobOpen_; }

    void SetFont(const QFont& font);
    // Device pixels per inch of the printer.
    int Resolution() const;

    // Handles pending events, then ends the job and sends it to the printer.
    // Throws PrintError when the job could not be finished, or the queue's
    // scheduler did not take its document.
    void Close();

    QSize PageSize() const override;
    int CellHeight() const override;
    int TextWidth(QStringView text) const override;
    void DrawText(QPoint topLeft, const QString& text) override;
    void NewPage() override;
    void ProcessPendingEvents() override;

private:
    QPrinter& printer_;
    std::unique_ptr<CupsJob> queueJob_;
    QBuffer queueDocument_;
    std::unique_ptr<QPdfWriter> queueWriter_;
    QPagedPaintDevice* device_ = nullptr;  // the printer, or the queue's PDF writer
    QPainter painter_;
    bool open_ = false;
    inline static bool jobOpen_ = false;
};

}  // namespace qsez
