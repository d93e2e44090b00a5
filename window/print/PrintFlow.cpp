#include "PrintFlow.h"

#include <QPrintDialog>
#include <QMetaObject>

#include <utility>

#include "PrintError.h"
#include "PrintFileName.h"

namespace qsez {

namespace {

// No page range and no selection; printing to a PDF file stays, as it is the
// only printer of a machine without any.
void SetPrintDialogOptions(QPrintDialog& dialog)
{
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize |
                      QAbstractPrintDialog::PrintCollateCopies);
}

// Qt's dialog, when made for a printer that prints to a file, puts the
// default queue into it. The file printer is offered again by putting the
// setup back once the dialog is made: a dialog whose printer prints a PDF
// file opens on "Print to File (PDF)" with that file.
void OfferFilePrinter(QPrintDialog& dialog, const PrinterSetup& setup)
{
    setup.RestoreTo(*dialog.printer());
}

}  // namespace

PrintFlow::PrintFlow(FailureShown showFailure) : showFailure_(std::move(showFailure)) {}

PrintFlow::~PrintFlow()
{
    if (worker_.joinable()) worker_.join();
}

void PrintFlow::Request(QWidget* parent, const Snapshot& snapshot)
{
    if (jobOpen_) {
        // The window handles events while a job spools, so Print can be
        // pressed again. The open job's printer must not change under it:
        // this request gets a dialog and printer of its own, and then fails.
        QPrinter otherPrinter(QPrinter::HighResolution);
        ProposePrintFile(otherPrinter);
        QPrintDialog otherDialog(&otherPrinter, parent);
        SetPrintDialogOptions(otherDialog);
        if (otherDialog.exec() == QDialog::Accepted) throw PrintError("Printing in progress");
        return;
    }
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Qt's dialog puts a printer picked in its list into the printer at
    // once, so the kept setup is put back unless a print goes through; also
    // here, as it could not be while the scheduler was away.
    if (!keptSetup_) keptSetup_.emplace(*printer_);
    keptSetup_->RestoreTo(*printer_);
    ProposePrintFile(*printer_);
    // Made anew for each request: Qt's dialog reads the printer's file name
    // and copies only when it is made, and a kept one would offer next time
    // what the user typed before cancelling instead of the printer setup.
    QPrintDialog PrintDialog1(printer_.get(), parent);
    PrintDialog1.setObjectName(QStringLiteral("PrintDialog1"));
    SetPrintDialogOptions(PrintDialog1);
    if (keptSetup_->PrintsToFile()) OfferFilePrinter(PrintDialog1, *keptSetup_);
    if (PrintDialog1.exec() != QDialog::Accepted) {
        keptSetup_->RestoreTo(*printer_);
        return;
    }
    try {
        const unsigned job = ++jobNumber_;
        // Qt lets a thread other than the window's paint on a printer; the
        // window's thread leaves this one alone until the job has ended.
        worker_ = std::thread([this, job, contents = snapshot()] {
            try {
                PrintReport(*printer_, contents);
            } catch (...) {
                jobFailure_ = std::current_exception();
            }
            QMetaObject::invokeMethod(&receiver_, [this, job] { FinishJob(job); }, Qt::QueuedConnection);
        });
        jobOpen_ = true;
    } catch (...) {
        keptSetup_->RestoreTo(*printer_);
        throw;
    }
}

void PrintFlow::WaitForJob()
{
    if (jobOpen_) FinishJob(jobNumber_);
}

void PrintFlow::FinishJob(unsigned job)
{
    if (!jobOpen_ || job != jobNumber_) return;
    worker_.join();
    jobOpen_ = false;
    const std::exception_ptr failure = std::exchange(jobFailure_, nullptr);
    if (!failure) {
        keptSetup_.emplace(*printer_);
        return;
    }
    keptSetup_->RestoreTo(*printer_);
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& shown) {
        showFailure_(shown);
    }
}

}  // namespace qsez
