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
#include "PrinterTextOutput.h"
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

}  // namespace

class CupsPrintTest : public QObject {
    Q_OBJECT

public:
    explicit CupsPrintTest(PrivateScheduler& scheduler) : scheduler_(scheduler) {}

private slots:
    void init();
    void cancelLeavesThePrinterSetup_data();
    void cancelLeavesThePrinterSetup();
    void filePrintIsOfferedAgain();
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
