// A print job on a CUPS queue that the program submits itself, so that the
// scheduler's answer reaches the user as the scheduler gives it. Qt's own
// CUPS engine submits only when the painter ends, through libcups'
// cupsPrintFile, and drops the answer. Read from libcups afterwards, it
// names a queue deleted meanwhile and a stopped scheduler alike "No such
// file or directory"; and that engine sends no copies for one copy, so a
// queue that makes two copies by default makes two.
#pragma once

#include <QByteArray>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

class QPrinter;
typedef struct _http_s http_t;

namespace qsez {

// Job options as name and value, the way CUPS takes them.
using CupsOptions = std::vector<std::pair<QByteArray, QByteArray>>;

// True when the printer prints to a CUPS queue rather than to a file.
bool PrintsToCupsQueue(const QPrinter& printer);

// What the printer's setup asks of the job, as Qt's CUPS engine sends it:
// media, copies, collation, sides, orientation and the job options of the
// dialog's Properties; unlike that engine, copies also for one copy, and
// print-color-mode for grayscale.
CupsOptions JobOptions(const QPrinter& printer);

// One job, from Create-Job to its one document.
class CupsJob {
public:
    // Creates the job on the printer's queue (the name before any
    // "/instance"). Throws PrintError naming the printer, with the
    // scheduler's reason, when it refuses or cannot be reached.
    CupsJob(const QString& printerName, const QString& title, const CupsOptions& options);
    // Cancels the job when its document was not sent: the scheduler would
    // otherwise keep an empty job waiting.
    ~CupsJob();
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;

    // Sends the PDF document and ends the job. Throws PrintError with the
    // scheduler's reason when it is not taken.
    void Send(const QByteArray& pdf);

private:
    struct HttpCloser {
        void operator()(http_t* http) const;
    };

    QString printerName_;
    QByteArray queue_;
    QByteArray uri_;
    QByteArray resource_;
    std::unique_ptr<http_t, HttpCloser> http_;
    int id_ = 0;
    bool sent_ = false;
};

}  // namespace qsez
