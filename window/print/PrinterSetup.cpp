#include "PrinterSetup.h"

namespace qsez {

PrinterSetup::PrinterSetup(const QPrinter& printer)
    : format_(printer.outputFormat()),
      printerName_(printer.printerName()),
      outputFile_(printer.outputFileName()),
      copies_(printer.copyCount()),
      collate_(printer.collateCopies()),
      layout_(printer.pageLayout()),
      duplex_(printer.duplex()),
      colorMode_(printer.colorMode()),
      pageOrder_(printer.pageOrder())
{
}

void PrinterSetup::RestoreTo(QPrinter& printer) const
{
    // The format first: switching it makes a new engine. The printer name
    // then picks the queue. Setting a file name can switch the format (an
    // empty one to the default queue), so it is set only when it differs,
    // and the format once more.
    printer.setOutputFormat(format_);
    printer.setPrinterName(printerName_);
    if (printer.outputFileName() != outputFile_) printer.setOutputFileName(outputFile_);
    printer.setOutputFormat(format_);
    printer.setPageLayout(layout_);
    printer.setCopyCount(copies_);
    printer.setCollateCopies(collate_);
    printer.setDuplex(duplex_);
    printer.setColorMode(colorMode_);
    printer.setPageOrder(pageOrder_);
}

}  // namespace qsez
