// What the window's Print does: the printer selection dialog over a printer
// kept for the program's life, the setup of the last print that went through
// (each dialog starts from it; Cancel or a failed print returns to it), the
// job spooled on a thread of its own so that the window stays responsive,
// and a second request while that job spools.
#pragma once

#include <QObject>
#include <QPrinter>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "PrinterSetup.h"
#include "ReportPrinter.h"

class QWidget;

namespace qsez {

class PrintFlow {
public:
    // What to print, taken on the window's thread when the job starts.
    using Snapshot = std::function<PrintSnapshot()>;
    // Shows a job's failure; called on the window's thread.
    using FailureShown = std::function<void(const std::exception&)>;

    explicit PrintFlow(FailureShown showFailure);
    // Waits for an open job; its failure, if any, is not shown then.
    ~PrintFlow();
    PrintFlow(const PrintFlow&) = delete;
    PrintFlow& operator=(const PrintFlow&) = delete;

    // Opens the dialog over parent and, on OK, starts printing the snapshot
    // on the job's thread and returns. The job's end comes back to this
    // thread's event loop, which keeps or restores the printer setup and
    // shows a failure. Throws PrintError when a job is already open.
    void Request(QWidget* parent, const Snapshot& snapshot);

    // True from the start of a job until its end has been handled here.
    bool JobOpen() const { return jobOpen_; }

    // Waits until the open job has reached its printer or failed, then
    // handles its end at once; nothing to do without an open job.
    void WaitForJob();

private:
    // The job's end, on this thread: called once per job, by the event loop
    // or by WaitForJob, whichever comes first.
    void FinishJob(unsigned job);

    FailureShown showFailure_;
    // Made on the first request: it starts on the user's default destination.
    // The job's thread alone uses it while a job is open.
    std::unique_ptr<QPrinter> printer_;
    // The setup of the last print that went through, or the one the first
    // dialog opened with.
    std::optional<PrinterSetup> keptSetup_;
    bool jobOpen_ = false;
    // Counts the jobs, so that a job's end handled by WaitForJob is not
    // handled again when its message from the job's thread arrives.
    unsigned jobNumber_ = 0;
    std::thread worker_;
    // Written by the job's thread before it ends; read here after joining it.
    std::exception_ptr jobFailure_;
    // Receives the job's end on this thread; gone with the flow, and with it
    // any end not yet delivered.
    QObject receiver_;
};

}  // namespace qsez
