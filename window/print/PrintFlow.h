// What the window's Print does: the printer selection dialog over a printer
// kept for the program's life, the setup of the last print that went through
// (each dialog starts from it; Cancel or a failed print returns to it), and a
// second request while a job is still spooling.
#pragma once

#include <QPrinter>

#include <functional>
#include <memory>
#include <optional>

#include "PrinterSetup.h"
#include "ReportPrinter.h"

class QWidget;

namespace qsez {

class PrintFlow {
public:
    // What to print, taken when the job starts.
    using Snapshot = std::function<PrintSnapshot()>;

    // Opens the dialog over parent and, on OK, prints the snapshot. Throws
    // PrintError when the printer cannot be opened, a job is already open
    // or the job could not be finished.
    void Request(QWidget* parent, const Snapshot& snapshot);

    // True while this flow's job spools.
    bool JobOpen() const { return jobOpen_; }

private:
    // Made on the first request: it starts on the user's default destination.
    std::unique_ptr<QPrinter> printer_;
    // The setup of the last print that went through, or the one the first
    // dialog opened with.
    std::optional<PrinterSetup> keptSetup_;
    // Events are handled while a job spools, so a request can come in then.
    bool jobOpen_ = false;
};

}  // namespace qsez
