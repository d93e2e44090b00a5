// What Qt's print dialog can change on a printer, taken so that it can be
// put back: the dialog applies a printer picked in its list at once, and a
// Cancel, or a print that does not go through, must leave the setup of the
// last print.
#pragma once

#include <QPageLayout>
#include <QPrinter>
#include <QString>

namespace qsez {

// The job options of the dialog's Properties (pages per sheet, banners,
// priority, the driver's options) are not part of it: the dialog's OK
// replaces them all with the ones it shows, and its Cancel leaves them.
class PrinterSetup {
public:
    explicit PrinterSetup(const QPrinter& printer);

    // Puts the taken setup back: printer or file, copies, page, sides and
    // colour.
    void RestoreTo(QPrinter& printer) const;

    // True for Qt's PDF file printer, false for a queue.
    bool PrintsToFile() const { return format_ == QPrinter::PdfFormat; }

private:
    QPrinter::OutputFormat format_;
    QString printerName_;
    QString outputFile_;
    int copies_;
    bool collate_;
    QPageLayout layout_;
    QPrinter::DuplexMode duplex_;
    QPrinter::ColorMode colorMode_;
    QPrinter::PageOrder pageOrder_;
};

}  // namespace qsez
