// Printing through a CUPS scheduler, as a desktop user meets it: the real
// window and the real print dialog on Qt's offscreen platform, against a
// cupsd of the test's own (PrivateScheduler) with two queues whose jobs are
// read back from its spool.
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

#include <cups/ipp.h>

#include "Application.h"
#include "PrintDialogSupport.h"
#include "PrinterJob.h"
#include "PrivateScheduler.h"
#include "WindowTestSupport.h"
#include "sample2.h"

namespace {

using namespace qsez::test;

// The scheduler's default queue and a second one, each with its own page size.
const QString kA4Queue = QStringLiteral("OfficeA4");
const QString kLetterQueue = QStringLiteral("HomeLetter");

const QString kName = QStringLiteral("Today (add Time Zone to GMT)");
const QString kDateLine = QStringLiteral("03/05/2006 GMT: 07:09:03");

// The jobs that came after the given ones.
std::vector<SchedulerJob> NewJobs(const std::vector<SchedulerJob>& before,
                                  const std::vector<SchedulerJob>& now)
{
    int last = 0;
    for (const SchedulerJob& job : before) last = std::max(last, job.id);
    std::vector<SchedulerJob> added;
    for (const SchedulerJob& job : now)
        if (job.id > last) added.push_back(job);
    return added;
}

// The texts of the boxes shown, for messages that say what went wrong.
QString BoxTexts(const BoxWatch& boxes)
{
    QStringList texts;
    for (const Shown& shown : boxes.seen) texts << shown.text;
    return texts.join(u'\n');
}

struct PdfInfo {
    int pages = 0;
    QSizeF pageSize;  // points
};

PdfInfo InfoOf(const QString& pdf)
{
    const QString info = RunTool(PDFINFO, {pdf});
    PdfInfo result;
    const auto pages = QRegularExpression(R"(Pages:\s+(\d+))").match(info);
    if (pages.hasMatch()) result.pages = pages.captured(1).toInt();
    const auto size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)").match(info);
    if (size.hasMatch()) result.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    return result;
}

}  // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT

public:
    explicit CupsPrintTest(PrivateScheduler& scheduler) : scheduler_(scheduler) {}

private slots:
    void init();
    void printsTheReportToTheChosenQueue_data();
    void printsTheReportToTheChosenQueue();
    void cancelLeavesThePrinterSetup_data();
    void cancelLeavesThePrinterSetup();
    void filePrintIsOfferedAgain();
    void refusedJobReachesTheDefaultErrorBox_data();
    void refusedJobReachesTheDefaultErrorBox();
    void pausedQueueHoldsTheJob();
    void firstPrintOffersTheUsersDefault_data();
    void firstPrintOffersTheUsersDefault();

private:
    // Presses Print on the form; the answerer answers the dialog.
    static void PressPrint(TForm1& form)
    {
        QTest::mouseClick(Control<QPushButton>(form, "btnPrint"), Qt::LeftButton);
    }

    PrivateScheduler& scheduler_;
};

// Every test starts with the scheduler running, both queues enabled,
// accepting jobs from everyone, the A4 queue the default and no lpoptions.
void CupsPrintTest::init()
{
    if (!scheduler_.Running()) {
        QString error;
        QVERIFY2(scheduler_.Start(&error), qPrintable(error));
    }
    QVERIFY(scheduler_.AddQueue(kA4Queue, "A4"));
    QVERIFY(scheduler_.AddQueue(kLetterQueue, "Letter"));
    for (const QString& queue : {kA4Queue, kLetterQueue})
        QVERIFY(scheduler_.Admin("lpadmin", {"-p", queue, "-u", "allow:all"}));
    QVERIFY(scheduler_.Admin("lpadmin", {"-d", kA4Queue}));
    for (const QString& options : {qEnvironmentVariable("CUPS_SERVERROOT") + "/lpoptions",
                                   qEnvironmentVariable("HOME") + "/.cups/lpoptions"})
        QFile::remove(options);
}

void CupsPrintTest::printsTheReportToTheChosenQueue_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QSizeF>("pageSize");
    QTest::newRow("A4 queue, one copy") << kA4Queue << 1 << "A4" << QSizeF(595.276, 841.89);
    QTest::newRow("Letter queue, three copies") << kLetterQueue << 3 << "Letter" << QSizeF(612, 792);
}

// The job carries the copies asked for and the queue's page size; its
// document is the heading and the 26 report lines on one page of that size.
void CupsPrintTest::printsTheReportToTheChosenQueue()
{
    QFETCH(QString, queue);
    QFETCH(int, copies);
    QFETCH(QString, media);
    QFETCH(QSizeF, pageSize);
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto report = LinesOf(form->Report());
    QCOMPARE(report.size(), std::size_t(26));
    const auto before = scheduler_.Jobs();

    PrintAnswer answer;
    answer.printer = queue;
    answer.copies = copies;
    PrintDialogAnswerer answerer({answer});
    PressPrint(*form);

    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QVERIFY(answerer.seen[0].printers.contains(kA4Queue));
    QVERIFY(answerer.seen[0].printers.contains(kLetterQueue));
    QVERIFY(answerer.seen[0].printers.contains("Print to File (PDF)"));
    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
    QVERIFY(answerer.dialogBoxes.isEmpty());
    QVERIFY(!qsez::PrinterJob::InProgress());

    const auto jobs = NewJobs(before, scheduler_.Jobs());
    QCOMPARE(jobs.size(), std::size_t(1));
    const SchedulerJob& job = jobs[0];
    QCOMPARE(job.queue, queue);
    QCOMPARE(job.copies, copies);
    QCOMPARE(job.media, media);
    QCOMPARE(job.name, QString());

    const PdfInfo info = InfoOf(job.documentFile);
    QCOMPARE(info.pages, 1);
    QVERIFY2(qAbs(info.pageSize.width() - pageSize.width()) < 0.5 &&
                 qAbs(info.pageSize.height() - pageSize.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(info.pageSize.width()).arg(info.pageSize.height())));
    const QPrinter& printer = *answerer.seen[0].printer;
    QCOMPARE(PdfText(job.documentFile, printer), OnOnePage(Printout(kName, kDateLine, report), printer));
}

void CupsPrintTest::cancelLeavesThePrinterSetup_data()
{
    QTest::addColumn<QString>("kept");       // printed to first; empty: a PDF file
    QTest::addColumn<QString>("cancelled");  // picked, then Cancel; empty: the PDF file printer
    QTest::newRow("queue kept, other queue picked") << kA4Queue << kLetterQueue;
    QTest::newRow("file kept, queue picked") << QString() << kLetterQueue;
    QTest::newRow("queue kept, file printer picked") << kLetterQueue << QString();
}

// Qt's dialog applies a printer picked in its Name list to the printer at
// once; Cancel must take that back, with the copies and page settings.
void CupsPrintTest::cancelLeavesThePrinterSetup()
{
    QFETCH(QString, kept);
    QFETCH(QString, cancelled);
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const QString keptFile = kept.isEmpty() ? dir.filePath("kept.pdf") : QString();
    const QString cancelledFile = dir.filePath("cancelled.pdf");
    const QString shownForFile = QStringLiteral("Print to File (PDF)");

    PrintAnswer first(true, keptFile, 2);
    first.printer = kept;
    PrintAnswer second(false, cancelled.isEmpty() ? cancelledFile : QString(), 3);
    second.printer = cancelled;
    PrintAnswer third;
    third.printer = kept;
    PrintDialogAnswerer answerer({first, second, third});

    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QPrinter& printer = *answerer.seen[0].printer;
    const QString name = printer.printerName();
    const QString file = printer.outputFileName();
    const QPrinter::OutputFormat format = printer.outputFormat();
    const QPageLayout layout = printer.pageLayout();
    QCOMPARE(printer.copyCount(), 2);
    if (!keptFile.isEmpty()) QVERIFY(QFile::remove(keptFile));
    const auto before = scheduler_.Jobs();

    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QCOMPARE(printer.printerName(), name);
    QCOMPARE(printer.outputFileName(), file);
    QCOMPARE(printer.outputFormat(), format);
    QCOMPARE(printer.copyCount(), 2);
    QCOMPARE(printer.pageLayout(), layout);
    QCOMPARE(scheduler_.Jobs().size(), before.size());
    QVERIFY(!QFile::exists(cancelledFile));

    // The next dialog offers the kept printer, and printing goes there.
    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    QCOMPARE(answerer.seen[2].current, kept.isEmpty() ? shownForFile : kept);
    QCOMPARE(answerer.seen[2].copies, 2);
    if (kept.isEmpty()) QCOMPARE(answerer.seen[2].file, keptFile);
    const auto jobs = NewJobs(before, scheduler_.Jobs());
    if (kept.isEmpty()) {
        QVERIFY(jobs.empty());
        QVERIFY(QFile::exists(keptFile));
    } else {
        QCOMPARE(jobs.size(), std::size_t(1));
        QCOMPARE(jobs[0].queue, kept);
        QCOMPARE(jobs[0].copies, 2);
    }
    QVERIFY(!QFile::exists(cancelledFile));
    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
}

// Made for a printer that prints to a file, Qt's dialog selects the default
// queue; the file of the last print is offered again, and OK prints there.
void CupsPrintTest::filePrintIsOfferedAgain()
{
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const QString file = dir.filePath("report.pdf");
    PrintAnswer unchanged;
    unchanged.keepShownPrinter = true;
    PrintDialogAnswerer answerer({PrintAnswer(true, file), unchanged});
    PressPrint(*form);
    QVERIFY(QFile::remove(file));
    const auto before = scheduler_.Jobs();

    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QCOMPARE(answerer.seen[1].current, QString("Print to File (PDF)"));
    QCOMPARE(answerer.seen[1].file, file);
    QVERIFY(QFile::exists(file));
    QCOMPARE(NewJobs(before, scheduler_.Jobs()).size(), std::size_t(0));
    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
}

void CupsPrintTest::refusedJobReachesTheDefaultErrorBox_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::addColumn<QString>("queue");
    QTest::addColumn<QString>("message");  // a pattern: %1 is the scheduler's socket, %2 a job number
    QTest::newRow("queue not accepting jobs")
        << "reject" << kA4Queue
        << "Cannot open the printer \"OfficeA4\": Destination \"OfficeA4\" is not accepting jobs.";
    QTest::newRow("user no longer allowed on the queue")
        << "deny" << kA4Queue << "Cannot open the printer \"OfficeA4\": Not allowed to print.";
    QTest::newRow("queue deleted while the dialog is open")
        << "delete" << kLetterQueue
        << "Cannot open the printer \"HomeLetter\": The printer or class does not exist.";
    QTest::newRow("queue deleted while the job is open")
        << "delete while open" << kLetterQueue
        << "The print job could not be finished on the printer \"HomeLetter\": Job #%2 does not exist.";
    QTest::newRow("scheduler stopped after the dialog")
        << "stop" << kA4Queue
        << "Cannot open the printer \"OfficeA4\": the print service at %1 cannot be reached.";
}

// A job the scheduler refuses, or that cannot reach it, ends in the default
// error box with the scheduler's reason; no job is left, the next dialog
// offers the printer of the last print that went through, and the window
// prints again once the queue works.
void CupsPrintTest::refusedJobReachesTheDefaultErrorBox()
{
    QFETCH(QString, refusal);
    QFETCH(QString, queue);
    QFETCH(QString, message);
    const QString other = queue == kA4Queue ? kLetterQueue : kA4Queue;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);

    PrintAnswer good;
    good.printer = other;
    PrintAnswer refused;
    refused.printer = queue;
    if (refusal == "reject") QVERIFY(scheduler_.Admin("cupsreject", {queue}));
    // Set once the dialog lists the queue: libcups hides from a user, root
    // apart, the queues that do not allow them.
    if (refusal == "deny")
        refused.beforeButton = [&] {
            QVERIFY(scheduler_.Admin("lpadmin", {"-p", queue, "-u", "allow:qsez-no-such-user"}));
        };
    if (refusal == "delete")
        refused.beforeButton = [&] { QVERIFY(scheduler_.Admin("lpadmin", {"-x", queue})); };
    if (refusal == "stop") refused.onAccepted = [&] { scheduler_.Stop(); };
    bool jobOpenAtDeletion = false;
    if (refusal == "delete while open") {
        refused.onAccepted = [&] {
            // Delivered when the open job hands control to the event loop.
            QMetaObject::invokeMethod(form.get(), [&] {
                jobOpenAtDeletion = qsez::PrinterJob::InProgress();
                QVERIFY(scheduler_.Admin("lpadmin", {"-x", queue}));
            }, Qt::QueuedConnection);
        };
    }
    PrintAnswer again;
    again.printer = queue;
    PrintDialogAnswerer answerer({good, refused, again});

    const auto start = scheduler_.Jobs();
    PressPrint(*form);
    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
    const auto before = scheduler_.Jobs();
    QCOMPARE(NewJobs(start, before).size(), std::size_t(1));

    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(2));
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    QCOMPARE(boxes.seen[0].caption, QString("Quorvane SE test"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Critical);
    const QString pattern = QRegularExpression::escape(message)
                                .replace(QRegularExpression::escape("%1"),
                                         QRegularExpression::escape(scheduler_.Socket()))
                                .replace(QRegularExpression::escape("%2"), "[0-9]+");
    const QRegularExpression expected(QRegularExpression::anchoredPattern(pattern));
    QVERIFY2(expected.match(boxes.seen[0].text).hasMatch(), qPrintable(boxes.seen[0].text));
    QCOMPARE(jobOpenAtDeletion, refusal == "delete while open");
    QVERIFY(!qsez::PrinterJob::InProgress());
    QVERIFY(form->isVisible());

    // The queue works again: the refused print left no job behind.
    init();
    if (QTest::currentTestFailed()) return;
    QCOMPARE(NewJobs(before, scheduler_.Jobs()).size(), std::size_t(0));

    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    QCOMPARE(answerer.seen[2].current, other);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    const auto jobs = NewJobs(before, scheduler_.Jobs());
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].queue, queue);
    QCOMPARE(jobs[0].media, queue == kA4Queue ? QString("A4") : QString("Letter"));
    QVERIFY(PdfText(jobs[0].documentFile, *answerer.seen[2].printer).contains("      " + kDateLine + "\n"));
}

// A stopped queue that accepts jobs takes the job and holds it, as CUPS
// does; nothing is said. Started again, it prints the job.
void CupsPrintTest::pausedQueueHoldsTheJob()
{
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    QVERIFY(scheduler_.Admin("cupsdisable", {kA4Queue}));
    const auto before = scheduler_.Jobs();
    PrintAnswer answer;
    answer.printer = kA4Queue;
    PrintDialogAnswerer answerer({answer});
    PressPrint(*form);

    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
    auto jobs = NewJobs(before, scheduler_.Jobs());
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].state, int(IPP_JSTATE_PENDING));
    QVERIFY(PdfText(jobs[0].documentFile, *answerer.seen[0].printer).contains("      " + kName + "\n"));

    QVERIFY(scheduler_.Admin("cupsenable", {kA4Queue}));
    // A generous bound for a loaded machine: this waits, it does not measure.
    QTRY_COMPARE_WITH_TIMEOUT(NewJobs(before, scheduler_.Jobs()).at(0).state, int(IPP_JSTATE_COMPLETED),
                              60'000);
}

void CupsPrintTest::firstPrintOffersTheUsersDefault_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("the scheduler's default") << "lpadmin" << QStringList{"-d", kLetterQueue};
    QTest::newRow("the user's lpoptions default") << "lpoptions" << QStringList{"-d", kLetterQueue};
}

// The first Print of a window offers the user's default destination, with
// the queue's page size.
void CupsPrintTest::firstPrintOffersTheUsersDefault()
{
    QFETCH(QString, tool);
    QFETCH(QStringList, arguments);
    QVERIFY(scheduler_.Admin(tool, arguments));
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const auto before = scheduler_.Jobs();
    PrintAnswer answer;
    answer.printer = kLetterQueue;
    PrintDialogAnswerer answerer({answer});
    PressPrint(*form);

    QCOMPARE(answerer.seen.size(), std::size_t(1));
    QCOMPARE(answerer.seen[0].current, kLetterQueue);
    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
    const auto jobs = NewJobs(before, scheduler_.Jobs());
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].media, QString("Letter"));
}

int main(int argc, char** argv)
{
    qsez::Application app(argc, argv);
    app.SetTitle(QStringLiteral("Quorvane SE test"));
    PrivateScheduler scheduler;
    // Before any CUPS call, the fixture's own included: libcups reads these once.
    scheduler.PointClientsHere();
    QString error;
    if (!scheduler.Start(&error)) {
        qCritical("%s", qPrintable(error));
        return 1;
    }
    CupsPrintTest test(scheduler);
    const int failed = QTest::qExec(&test, argc, argv);
    if (failed != 0) qWarning("The scheduler's log:\n%s", qPrintable(scheduler.Log()));
    return failed;
}

#include "test_cups_print.moc"
