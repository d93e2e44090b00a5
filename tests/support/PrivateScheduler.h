// A CUPS scheduler of the tests' own: cupsd with its configuration, spool,
// logs and state in a temporary folder, listening only on a socket there.
// Its queues keep every job's document (PreserveJobFiles), so a test can
// read back what was printed. The machine's own scheduler is never used.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <vector>

namespace qsez::test {

// One job as the scheduler reports it.
struct SchedulerJob {
    int id = 0;
    QString queue;
    int state = 0;  // ipp_jstate_t: 3 pending, 4 held, 5 processing, 9 completed
    int copies = 0;
    QString media;
    QString sides;
    QString colorMode;   // print-color-mode
    QString colorModel;  // the driver's ColorModel option
    QString name;
    QString documentFile;  // the document as the scheduler received it
};

class PrivateScheduler {
public:
    // Makes the folder, the configuration and the queues' driver files.
    PrivateScheduler();
    // Stops the scheduler.
    ~PrivateScheduler();
    PrivateScheduler(const PrivateScheduler&) = delete;
    PrivateScheduler& operator=(const PrivateScheduler&) = delete;

    // Starts cupsd and waits until its socket answers; false with the
    // reason and the scheduler's log in *error when it does not come up.
    bool Start(QString* error);
    // The largest request the scheduler takes from the next Start on, as
    // cupsd.conf's MaxRequestSize ("8k"); empty for no limit.
    void LimitRequests(const QString& size) { requestLimit_ = size; }
    const QString& RequestLimit() const { return requestLimit_; }
    // Stops cupsd and waits for it to end.
    void Stop();
    bool Running() const { return cupsd_.state() != QProcess::NotRunning; }
    // Stops cupsd where it is (SIGSTOP): requests wait for an answer until
    // Resume() (SIGCONT). Resuming a scheduler that is not paused does nothing.
    void Pause() const;
    void Resume() const;

    // Points this process's CUPS clients, the program under test and the
    // command-line tools alike, at this scheduler, with a home and a client
    // configuration folder of their own (for lpoptions), and them and the
    // scheduler away from the machine's system bus. Call before the first
    // CUPS call: libcups reads these once.
    void PointClientsHere() const;

    QString Socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }

    // Adds an enabled queue that accepts jobs, prints to nowhere and keeps
    // the documents, with the page size ("A4" or "Letter") as its default.
    bool AddQueue(const QString& name, const QString& defaultPageSize) const;
    // Adds such a queue, A4 by default, for a colour printer that prints on
    // both sides (Duplex and ColorModel in its driver).
    bool AddDuplexColourQueue(const QString& name) const;
    // Runs a CUPS command-line tool (lpadmin, cupsreject, lpoptions, ...)
    // against this scheduler; false, with its message warned, on failure.
    bool Admin(const QString& tool, const QStringList& arguments) const;

    // Every job the scheduler knows, oldest first.
    std::vector<SchedulerJob> Jobs() const;
    // The scheduler's log, to explain a failure.
    QString Log() const;

private:
    QString Path(const QString& relative) const { return dir_.filePath(relative); }
    bool AddQueueWithDriver(const QString& name, const QString& driver) const;

    QTemporaryDir dir_;
    QProcess cupsd_;
    QString requestLimit_;
};

}  // namespace qsez::test
