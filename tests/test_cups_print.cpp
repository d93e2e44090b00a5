// Printing through a CUPS scheduler, as a desktop user meets it: the real
// window and the real print dialog on Qt's offscreen platform, against a
// cupsd of the test's own (PrivateScheduler) with two queues whose jobs are
// read back from its spool.
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

#include <cups/ipp.h>

#include "Application.h"
#include "PrintDialogSupport.h"
#include "PrivateScheduler.h"
#include "WindowTestSupport.h"
#include "sample2.h"

namespace {

using namespace qsez::test;

// The scheduler's default queue and a second one, each with its own page
// size, and an A4 colour printer that prints on both sides.
const QString kA4Queue = QStringLiteral("OfficeA4");
const QString kLetterQueue = QStringLiteral("HomeLetter");
const QString kDuplexQueue = QStringLiteral("ColourDuplex");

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

// The print dialog that is open.
QPrintDialog& OpenPrintDialog()
{
    auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
    if (!dialog) qFatal("no print dialog is open");
    return *dialog;
}

// Checks one of the Options tab's duplex buttons: "noDuplex", "duplexLong"
// or "duplexShort"; nothing for an empty name.
void ChooseSides(const QString& button)
{
    if (button.isEmpty()) return;
    auto* radio = OpenPrintDialog().findChild<QRadioButton*>(button);
    if (!radio || !radio->isEnabled()) qFatal("the dialog offers no %s", qPrintable(button));
    radio->setChecked(true);
}

// Opens the dialog's Properties and picks Grayscale as the driver's colour
// mode, on its Advanced tab, then OK.
void ChooseGrayscale()
{
    QPrintDialog& dialog = OpenPrintDialog();
    auto* properties = dialog.findChild<QPushButton*>(QStringLiteral("properties"));
    if (!properties) qFatal("the print dialog has no Properties button");
    // Answered once it is shown, from its own event loop.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == &dialog) return;
        answer.stop();
        QComboBox* colour = nullptr;
        for (QComboBox* box : modal->findChildren<QComboBox*>())
            if (box->findText(QStringLiteral("Grayscale")) >= 0) colour = box;
        if (!colour) qFatal("the printer's properties offer no Grayscale");
        colour->setCurrentIndex(colour->findText(QStringLiteral("Grayscale")));
        modal->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    answer.start(20);
    properties->click();
}

// Presses Print on the form and waits for the job it starts, if any, to end;
// the answerer answers the dialog.
void PressPrint(TForm1& form)
{
    QTest::mouseClick(Control<QPushButton>(form, "btnPrint"), Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return !form.PrintJobOpen(); })) qWarning("the print job did not end");
}

// One print from a new window: Print pressed and the dialog answered as
// given. Keeps what the user saw and the jobs the print made.
struct PrintFromNewWindow {
    PrintFromNewWindow(const PrivateScheduler& scheduler, const PrintAnswer& answer)
        : form(MakeForm()), answerer({answer})
    {
        ShowActive(*form);
        const auto before = scheduler.Jobs();
        PressPrint(*form);
        jobs = NewJobs(before, scheduler.Jobs());
    }

    BoxWatch boxes;
    std::unique_ptr<TForm1> form;
    PrintDialogAnswerer answerer;
    std::vector<SchedulerJob> jobs;
};

}  // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT

public:
    explicit CupsPrintTest(PrivateScheduler& scheduler) : scheduler_(scheduler) {}

private slots:
    void init();
    void cleanup();
    void printsTheReportToTheChosenQueue_data();
    void printsTheReportToTheChosenQueue();
    void jobCarriesTheSidesAndColourChosen_data();
    void jobCarriesTheSidesAndColourChosen();
    void cancelLeavesThePrinterSetup_data();
    void cancelLeavesThePrinterSetup();
    void filePrintIsOfferedAgain();
    void refusedJobReachesTheDefaultErrorBox_data();
    void refusedJobReachesTheDefaultErrorBox();
    void pausedQueueHoldsTheJob();
    void exitLetsTheSpoolingJobReachTheScheduler();
    void firstPrintOffersTheUsersDefault_data();
    void firstPrintOffersTheUsersDefault();

private:
    // Stops a scheduler that runs with a request limit; init() starts it
    // again without one.
    void LiftRequestLimit()
    {
        if (scheduler_.RequestLimit().isEmpty()) return;
        scheduler_.Stop();
        scheduler_.LimitRequests({});
    }

    PrivateScheduler& scheduler_;
};

// Every test starts with the scheduler running without a request limit,
// the three queues enabled, accepting jobs from everyone, without a default
// number of copies, the A4 queue the default and no lpoptions.
void CupsPrintTest::init()
{
    if (!scheduler_.Running()) {
        QString error;
        QVERIFY2(scheduler_.Start(&error), qPrintable(error));
    }
    QVERIFY(scheduler_.AddQueue(kA4Queue, "A4"));
    QVERIFY(scheduler_.AddQueue(kLetterQueue, "Letter"));
    QVERIFY(scheduler_.AddDuplexColourQueue(kDuplexQueue));
    for (const QString& queue : {kA4Queue, kLetterQueue, kDuplexQueue})
        QVERIFY(scheduler_.Admin("lpadmin", {"-p", queue, "-u", "allow:all", "-R", "copies-default"}));
    QVERIFY(scheduler_.Admin("lpadmin", {"-d", kA4Queue}));
    for (const QString& options : {qEnvironmentVariable("CUPS_SERVERROOT") + "/lpoptions",
                                   qEnvironmentVariable("HOME") + "/.cups/lpoptions"})
        QFile::remove(options);
}

void CupsPrintTest::cleanup() { LiftRequestLimit(); }

void CupsPrintTest::printsTheReportToTheChosenQueue_data()
{
    QTest::addColumn<QString>("queue");
    QTest::addColumn<int>("queueCopies");  // the queue's default number of copies; 0: none
    QTest::addColumn<int>("copies");
    QTest::addColumn<QString>("media");
    QTest::addColumn<QSizeF>("pageSize");
    QTest::newRow("A4 queue, one copy") << kA4Queue << 0 << 1 << "A4" << QSizeF(595.276, 841.89);
    QTest::newRow("Letter queue, three copies") << kLetterQueue << 0 << 3 << "Letter" << QSizeF(612, 792);
    QTest::newRow("one copy on a queue that makes two by default")
        << kA4Queue << 2 << 1 << "A4" << QSizeF(595.276, 841.89);
}

// The job carries the copies asked for, also one copy where the queue would
// make more, and the queue's page size; its document is the heading and the
// report lines on one page of that size.
void CupsPrintTest::printsTheReportToTheChosenQueue()
{
    QFETCH(QString, queue);
    QFETCH(int, queueCopies);
    QFETCH(int, copies);
    QFETCH(QString, media);
    QFETCH(QSizeF, pageSize);
    if (queueCopies != 0)
        QVERIFY(scheduler_.Admin("lpadmin",
                                 {"-p", queue, "-o", QStringLiteral("copies-default=%1").arg(queueCopies)}));
    PrintAnswer answer;
    answer.printer = queue;
    answer.copies = copies;
    const PrintFromNewWindow print(scheduler_, answer);
    const auto report = LinesOf(print.form->Report());
    QCOMPARE(report.size(), std::size_t(qsez::kReportLineCount));

    QCOMPARE(print.answerer.seen.size(), std::size_t(1));
    QVERIFY(print.answerer.seen[0].printers.contains(kA4Queue));
    QVERIFY(print.answerer.seen[0].printers.contains(kLetterQueue));
    QVERIFY(print.answerer.seen[0].printers.contains("Print to File (PDF)"));
    QVERIFY2(print.boxes.seen.empty(), qPrintable(BoxTexts(print.boxes)));
    QVERIFY(print.answerer.dialogBoxes.isEmpty());
    QVERIFY(!print.form->PrintJobOpen());

    QCOMPARE(print.jobs.size(), std::size_t(1));
    const SchedulerJob& job = print.jobs[0];
    QCOMPARE(job.queue, queue);
    QCOMPARE(job.copies, copies);
    QCOMPARE(job.media, media);
    QCOMPARE(job.name, QString());

    const PdfInfo info = InfoOf(job.documentFile);
    QCOMPARE(info.pages, 1);
    QVERIFY2(qAbs(info.pageSize.width() - pageSize.width()) < 0.5 &&
                 qAbs(info.pageSize.height() - pageSize.height()) < 0.5,
             qPrintable(QStringLiteral("%1 x %2").arg(info.pageSize.width()).arg(info.pageSize.height())));
    const QPrinter& printer = *print.answerer.seen[0].printer;
    QCOMPARE(PdfText(job.documentFile, printer), OnOnePage(Printout(kName, kDateLine, report), printer));
}

void CupsPrintTest::jobCarriesTheSidesAndColourChosen_data()
{
    QTest::addColumn<QString>("sidesButton");
    QTest::addColumn<bool>("grayscale");
    QTest::addColumn<QString>("sides");
    QTest::addColumn<QString>("colorMode");   // print-color-mode; empty: the printer's default
    QTest::addColumn<QString>("colorModel");  // the driver's option; empty: its default
    QTest::newRow("long edge, colour") << "duplexLong" << false << "two-sided-long-edge" << "" << "";
    QTest::newRow("short edge, grayscale")
        << "duplexShort" << true << "two-sided-short-edge" << "monochrome" << "Gray";
    QTest::newRow("one side") << "noDuplex" << false << "one-sided" << "" << "";
}

// The sides picked on the dialog's Options tab and the colour mode picked in
// the printer's Properties reach the job.
void CupsPrintTest::jobCarriesTheSidesAndColourChosen()
{
    QFETCH(QString, sidesButton);
    QFETCH(bool, grayscale);
    QFETCH(QString, sides);
    QFETCH(QString, colorMode);
    QFETCH(QString, colorModel);
    PrintAnswer answer;
    answer.printer = kDuplexQueue;
    answer.beforeButton = [&] {
        ChooseSides(sidesButton);
        if (grayscale) ChooseGrayscale();
    };
    const PrintFromNewWindow print(scheduler_, answer);

    QCOMPARE(print.answerer.seen.size(), std::size_t(1));
    QVERIFY2(print.boxes.seen.empty(), qPrintable(BoxTexts(print.boxes)));
    const auto& jobs = print.jobs;
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].queue, kDuplexQueue);
    QCOMPARE(jobs[0].media, QString("A4"));
    QCOMPARE(jobs[0].sides, sides);
    QCOMPARE(jobs[0].colorMode, colorMode);
    QCOMPARE(jobs[0].colorModel, colorModel);
}

void CupsPrintTest::cancelLeavesThePrinterSetup_data()
{
    QTest::addColumn<QString>("kept");       // printed to first; empty: a PDF file
    QTest::addColumn<QString>("keptSides");  // the duplex button checked for it; empty: none
    QTest::addColumn<QString>("cancelled");  // picked, then Cancel; empty: the PDF file printer
    QTest::addColumn<QString>("sides");      // of the job printed after the Cancel
    QTest::newRow("queue kept, other queue picked") << kA4Queue << "" << kLetterQueue << "one-sided";
    QTest::newRow("file kept, queue picked") << QString() << "" << kLetterQueue << "";
    QTest::newRow("queue kept, file printer picked") << kLetterQueue << "" << QString() << "one-sided";
    QTest::newRow("short edge kept, queue without duplex picked")
        << kDuplexQueue << "duplexShort" << kA4Queue << "two-sided-short-edge";
    QTest::newRow("long edge kept, file printer picked")
        << kDuplexQueue << "duplexLong" << QString() << "two-sided-long-edge";
}

// Qt's dialog applies a printer picked in its Name list to the printer at
// once; Cancel must take that back, with the copies and page settings.
void CupsPrintTest::cancelLeavesThePrinterSetup()
{
    QFETCH(QString, kept);
    QFETCH(QString, keptSides);
    QFETCH(QString, cancelled);
    QFETCH(QString, sides);
    QTemporaryDir dir;
    BoxWatch boxes;
    auto form = MakeForm();
    ShowActive(*form);
    const QString keptFile = kept.isEmpty() ? dir.filePath("kept.pdf") : QString();
    const QString cancelledFile = dir.filePath("cancelled.pdf");
    const QString shownForFile = QStringLiteral("Print to File (PDF)");

    PrintAnswer first(true, keptFile, 2);
    first.printer = kept;
    first.beforeButton = [&] { ChooseSides(keptSides); };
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
    const QPrinter::DuplexMode duplex = printer.duplex();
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
    QCOMPARE(printer.duplex(), duplex);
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
        QCOMPARE(jobs[0].sides, sides);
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
    QTest::addColumn<QString>("message");  // %1 is the scheduler's socket
    QTest::addColumn<int>("cancelledJobs");  // the refused print's jobs, each left cancelled
    QTest::newRow("queue not accepting jobs")
        << "reject" << kA4Queue
        << "Cannot open the printer \"OfficeA4\": Destination \"OfficeA4\" is not accepting jobs." << 0;
    QTest::newRow("user no longer allowed on the queue")
        << "deny" << kA4Queue << "Cannot open the printer \"OfficeA4\": Not allowed to print." << 0;
    QTest::newRow("queue deleted while the dialog is open")
        << "delete" << kLetterQueue
        << "Cannot open the printer \"HomeLetter\": The printer or class does not exist." << 0;
    QTest::newRow("scheduler stopped after the dialog")
        << "stop" << kA4Queue
        << "Cannot open the printer \"OfficeA4\": the print service at %1 cannot be reached." << 0;
    QTest::newRow("document larger than the scheduler takes")
        << "limit" << kA4Queue
        << "The print job could not be finished on the printer \"OfficeA4\": Request Entity Too Large." << 1;
}

// A job the scheduler refuses, or that cannot reach it, ends in the default
// error box with the scheduler's reason; no job is left to print (a job
// whose document was refused is cancelled), the next dialog offers the
// printer of the last print that went through, and the window prints again
// once the queue works.
void CupsPrintTest::refusedJobReachesTheDefaultErrorBox()
{
    QFETCH(QString, refusal);
    QFETCH(QString, queue);
    QFETCH(QString, message);
    QFETCH(int, cancelledJobs);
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
    // The scheduler takes the job, then not its document: the report's PDF
    // is far larger than 8 KiB, each request of the dialog far smaller.
    if (refusal == "limit")
        refused.beforeButton = [&] {
            scheduler_.Stop();
            scheduler_.LimitRequests("8k");
            QString error;
            QVERIFY2(scheduler_.Start(&error), qPrintable(error));
        };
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
    QCOMPARE(boxes.seen[0].text, message.arg(scheduler_.Socket()));
    QVERIFY(!form->PrintJobOpen());
    QVERIFY(form->isVisible());

    // The queue works again: the refused print left no job to print.
    LiftRequestLimit();
    init();
    if (QTest::currentTestFailed()) return;
    const auto refusedJobs = scheduler_.Jobs();
    const auto left = NewJobs(before, refusedJobs);
    QCOMPARE(int(left.size()), cancelledJobs);
    for (const SchedulerJob& job : left) QCOMPARE(job.state, int(IPP_JSTATE_CANCELED));

    PressPrint(*form);
    QCOMPARE(answerer.seen.size(), std::size_t(3));
    QCOMPARE(answerer.seen[2].current, other);
    QCOMPARE(boxes.seen.size(), std::size_t(1));
    const auto jobs = NewJobs(refusedJobs, scheduler_.Jobs());
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].queue, queue);
    QCOMPARE(jobs[0].media, queue == kA4Queue ? QString("A4") : QString("Letter"));
    QVERIFY(PdfText(jobs[0].documentFile, *answerer.seen[2].printer).contains("      " + kDateLine + "\n"));
}

// A stopped queue that accepts jobs takes the job and holds it, as CUPS
// does; nothing is said. Started again, it prints the job.
void CupsPrintTest::pausedQueueHoldsTheJob()
{
    QVERIFY(scheduler_.Admin("cupsdisable", {kA4Queue}));
    PrintAnswer answer;
    answer.printer = kA4Queue;
    const PrintFromNewWindow print(scheduler_, answer);

    QVERIFY2(print.boxes.seen.empty(), qPrintable(BoxTexts(print.boxes)));
    const auto& jobs = print.jobs;
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].state, int(IPP_JSTATE_PENDING));
    QVERIFY(PdfText(jobs[0].documentFile, *print.answerer.seen[0].printer).contains("      " + kName + "\n"));

    QVERIFY(scheduler_.Admin("cupsenable", {kA4Queue}));
    const auto state = [&] {
        for (const SchedulerJob& job : scheduler_.Jobs())
            if (job.id == jobs[0].id) return job.state;
        return 0;
    };
    // A generous bound for a loaded machine: this waits, it does not measure.
    QTRY_COMPARE_WITH_TIMEOUT(state(), int(IPP_JSTATE_COMPLETED), 60'000);
}

// Exit while a job waits for the scheduler: the window takes typing meanwhile,
// and closes once the job has reached the scheduler with its document. The
// scheduler answers only once the window has been asked to close.
void CupsPrintTest::exitLetsTheSpoolingJobReachTheScheduler()
{
    BoxWatch boxes;
    auto form = MakeForm();
    // Before the form goes: an open job waits for the scheduler.
    const auto resume = qScopeGuard([&] { scheduler_.Resume(); });
    ShowActive(*form);
    PrintAnswer answer;
    answer.printer = kA4Queue;
    answer.onAccepted = [&] { scheduler_.Pause(); };
    PrintDialogAnswerer answerer({answer});
    const auto before = scheduler_.Jobs();
    QTest::mouseClick(Control<QPushButton>(*form, "btnPrint"), Qt::LeftButton);
    QVERIFY(form->PrintJobOpen());
    auto* name = Control<QLineEdit>(*form, "edtName");
    QTest::keyClicks(name, " meanwhile");
    QCOMPARE(name->text(), kName + " meanwhile");

    const OnClose resumeOnClose(*form, [&] { scheduler_.Resume(); });
    QTest::mouseClick(Control<QPushButton>(*form, "btnExit"), Qt::LeftButton);
    // Ended before Exit returned, without a turn of the event loop.
    QVERIFY(!form->PrintJobOpen());
    QVERIFY(!form->isVisible());
    QVERIFY2(boxes.seen.empty(), qPrintable(BoxTexts(boxes)));
    const auto jobs = NewJobs(before, scheduler_.Jobs());
    QCOMPARE(jobs.size(), std::size_t(1));
    QCOMPARE(jobs[0].queue, kA4Queue);
    const QString text = PdfText(jobs[0].documentFile, *answerer.seen[0].printer);
    QVERIFY(text.contains("      " + kName + "\n"));
    QVERIFY(!text.contains("meanwhile"));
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
    PrintAnswer answer;
    answer.printer = kLetterQueue;
    const PrintFromNewWindow print(scheduler_, answer);

    QCOMPARE(print.answerer.seen.size(), std::size_t(1));
    QCOMPARE(print.answerer.seen[0].current, kLetterQueue);
    QVERIFY2(print.boxes.seen.empty(), qPrintable(BoxTexts(print.boxes)));
    QCOMPARE(print.jobs.size(), std::size_t(1));
    QCOMPARE(print.jobs[0].media, QString("Letter"));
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
