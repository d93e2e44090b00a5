// Real print jobs through Qt's PDF engine, read back with poppler's tools.
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

#include "QtGTestPrinters.h"
#include "PdfReading.h"
#include "RecordingNotices.h"

#include "Chart.h"
#include "ChartTestSupport.h"
#include "FieldConversion.h"
#include "PrintFileName.h"
#include "PrinterJob.h"
#include "PrinterTextOutput.h"
#include "ReportPrinter.h"
#include "SwissEphemeris.h"

namespace {

using LinesReport = qsez::test::VectorReport;

using qsez::test::Notice;
using qsez::test::PdfWord;
using qsez::test::RecordingNotices;
using qsez::test::RunTool;

// A tool that fails fails the test, as QtTest programs find it too
// (test_support.cpp).
TEST(RunTool, AToolThatFailsFailsTheTest)
{
    EXPECT_NONFATAL_FAILURE(RunTool(PDFTOTEXT, {"/nonexistent/qsez-support-test.pdf", "-"}),
                            "ended with status");
}

class PrintJobTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString PathOf(const QString& name) const { return dir_.filePath(name); }

    // The text of a PDF printed by printer_ (PdfReading.h).
    QString PdfText(const QString& pdf) const { return qsez::test::PdfText(pdf, printer_); }

    // The printable area's left edge in PdfText() columns.
    QString Indent() const
    {
        const double left = printer_.pageLayout().paintRect(QPageLayout::Point).left();
        return QString(qRound(left / qsez::test::PrintPitch(printer_)), u' ');
    }

    // What PdfText() gives for lines printed on one page by printer_.
    QString OnOnePage(const QStringList& printedLines) const
    {
        return qsez::test::OnOnePage(printedLines, printer_);
    }

    // A printer as the window's print dialog hands it over, set to a PDF file.
    QString PrintToPdf(const qsez::PrintSnapshot& snapshot, const QString& name = "out.pdf")
    {
        printer_.setOutputFileName(PathOf(name));
        qsez::PrintReport(printer_, snapshot);
        return PathOf(name);
    }

    // The window's design-time fields, calculated with the real library.
    qsez::PrintSnapshot CalculatedSnapshot(const std::string& hour)
    {
        qsez::SwissEphemeris ephemeris;
        RecordingNotices notices;
        qsez::Chart chart(ephemeris, report_, notices);
        qsez::ChartInput input{"10", "30", "1999", hour, "45", "0"};
        try {
            chart.Calculate(input);
        } catch (const qsez::ConversionError& failure) {
            conversionFailure_ = failure.what();
        }
        ephemeris.Close();
        // The rows say what the library could not find; no box.
        for (const Notice& notice : notices.notices) EXPECT_EQ(notice.kind, Notice::Library) << notice;
        return {kName, qsez::DateLine("10", "30", "1999", QString::fromStdString(hour), "45", "0"),
                qsez::ReportLines(report_)};
    }

    const QString kName = QStringLiteral("Today (add Time Zone to GMT)");
    QTemporaryDir dir_;
    QPrinter printer_{QPrinter::HighResolution};
    LinesReport report_;
    std::string conversionFailure_;
};

TEST_F(PrintJobTest, FullReportPrintsTheHeadingThenItsLinesInOrder)
{
    const qsez::PrintSnapshot snapshot = CalculatedSnapshot("22");
    ASSERT_EQ(snapshot.reportLines.size(), qsez::kReportLineCount);
    ASSERT_EQ(snapshot.reportLines.first(), "Geocentric Tropical Zodiac");

    const QString text = PdfText(PrintToPdf(snapshot));

    // Four one-space lines, the name and the date line as typed after the
    // six-space margin, a one-space line, then each report line after the
    // margin.
    QStringList printed{" ", " ", " ", " ", "      Today (add Time Zone to GMT)",
                        "      10/30/1999 GMT: 22:45:0", " "};
    for (const QString& line : snapshot.reportLines) printed << "      " + line;
    EXPECT_EQ(text, OnOnePage(printed));
    EXPECT_TRUE(text.contains("\n" + Indent() + "      10/30/1999 GMT: 22:45:0\n\n" + Indent() +
                              "      Geocentric Tropical Zodiac\n"))
        << "date line and report after the margin";
}

TEST_F(PrintJobTest, EmptyReportAfterAFailedHourPrintsTheHeadingOnly)
{
    CalculatedSnapshot("22");
    ASSERT_EQ(report_.Count(), qsez::kReportLineCount);
    const qsez::PrintSnapshot snapshot = CalculatedSnapshot("x");
    EXPECT_EQ(conversionFailure_, "'x' is not a valid integer value");
    ASSERT_EQ(report_.Count(), 0) << "the failed hour comes after the report was cleared";

    EXPECT_EQ(PdfText(PrintToPdf(snapshot)),
              OnOnePage({"      Today (add Time Zone to GMT)", "      10/30/1999 GMT: x:45:0"}));
}

// The layout in points: the six-space margin from the printable area's left
// edge, and lines one cell height plus two device pixels apart.
TEST_F(PrintJobTest, MarginAndLineHeightOnThePage)
{
    const QString pdf = PrintToPdf(CalculatedSnapshot("22"));
    const std::vector<PdfWord> words = qsez::test::PdfWords(pdf);
    const auto first = [&](const QString& text) {
        for (const PdfWord& word : words)
            if (word.text == text) return word;
        ADD_FAILURE() << "no word " << text.toStdString();
        return PdfWord{};
    };
    const PdfWord name = first("Today");
    const PdfWord date = first("10/30/1999");
    const PdfWord report = first("Geocentric");

    const int dpi = printer_.resolution();
    const QFontMetricsF metrics(qsez::PrintFont(dpi), &printer_);
    const double pointsPerPixel = 72.0 / dpi;
    const double margin = metrics.horizontalAdvance(qsez::kPrintMargin) * pointsPerPixel;
    const double left = printer_.pageLayout().paintRect(QPageLayout::Point).left();
    const double lineHeight = (QFontMetrics(qsez::PrintFont(dpi), &printer_).height() + 2) * pointsPerPixel;
    EXPECT_GT(margin, 20.0);
    for (const PdfWord& word : {name, date, report}) EXPECT_NEAR(word.xMin, left + margin, 0.1) << word.text.toStdString();
    EXPECT_NEAR(date.yMin - name.yMin, lineHeight, 0.05);
    // Name, date, the one-space line, then the first report line.
    EXPECT_NEAR(report.yMin - date.yMin, 2 * lineHeight, 0.05);
    // Four one-space lines above the name.
    const double top = printer_.pageLayout().paintRect(QPageLayout::Point).top();
    EXPECT_NEAR(name.yMin - top, 4 * lineHeight, lineHeight / 2);

    EXPECT_TRUE(RunTool(PDFFONTS, {pdf}).contains("LiberationMono")) << "the face standing in for Courier New";
}

TEST_F(PrintJobTest, PrinterThatCannotBeOpenedFailsBeforeAnythingIsDrawn)
{
    const QString unwritable = PathOf("no-such-folder/out.pdf");
    printer_.setOutputFileName(unwritable);
    try {
        qsez::PrintReport(printer_, CalculatedSnapshot("22"));
        FAIL() << "printed to " << unwritable.toStdString();
    } catch (const qsez::PrintError& failure) {
        EXPECT_EQ(failure.what(), "Cannot print to the file \"" + unwritable.toStdString() + "\"");
    }
    EXPECT_FALSE(printer_.paintingActive());
    EXPECT_FALSE(QFile::exists(unwritable));

    // Nothing is left open: the next job prints.
    EXPECT_TRUE(PdfText(PrintToPdf(CalculatedSnapshot("22"))).contains("Gal. Center"));
}

TEST_F(PrintJobTest, FailureWhileWritingClosesTheJobWithWhatWasWritten)
{
    printer_.setOutputFileName(PathOf("cut.pdf"));
    EXPECT_THROW(
        {
            qsez::PrinterJob job(printer_);
            job.SetFont(qsez::PrintFont(job.Resolution()));
            qsez::PrinterTextOutput output(job);
            output.WriteLine("written before the failure");
            throw std::runtime_error("drawing failed");
        },
        std::runtime_error);
    EXPECT_FALSE(printer_.paintingActive());
    EXPECT_EQ(PdfText(PathOf("cut.pdf")), OnOnePage({"written before the failure"}));
}

// A long report fills pages one after the other; no line is lost or
// repeated at a page end. (What a job prints while the window goes on is
// the print flow's: test_window.cpp.)
TEST_F(PrintJobTest, ReportOverSeveralPagesPrintsEveryLineInOrder)
{
    qsez::PrintSnapshot snapshot{kName, "10/30/1999 GMT: 22:45:0", {}};
    for (int i = 1; i <= 200; ++i) snapshot.reportLines.append(QStringLiteral("line %1").arg(i, 3, 10, QChar('0')));
    const QString text = PdfText(PrintToPdf(snapshot));

    EXPECT_FALSE(printer_.paintingActive());
    EXPECT_GE(text.count(u'\f'), 2) << "the report needs more than one page";
    QStringList printed;
    for (const QString& line : text.split(QRegularExpression("[\n\f]")))
        if (line.trimmed().startsWith("line ")) printed.append(line.trimmed());
    EXPECT_EQ(printed, snapshot.reportLines);
}

TEST_F(PrintJobTest, JobHasAnEmptyDocumentName)
{
    printer_.setDocName("left over");
    PrintToPdf({kName, "d", {}});
    EXPECT_EQ(printer_.docName(), "");
    EXPECT_FALSE(RunTool(PDFTOTEXT, {"-bbox", PathOf("out.pdf"), "-"}).contains("left over"));
}

// The file proposed for "Print to File (PDF)": print.pdf in the current
// folder when that lies in the home folder, else in the home folder. A
// folder that only begins with the home folder's name lies outside it.
TEST(ProposedPrintFile, InTheCurrentFolderOnlyWhenThatLiesInTheHomeFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString base = QDir(root.path()).canonicalPath();
    for (const char* folder : {"user1/docs", "user10/x", "user1x"}) ASSERT_TRUE(QDir(base).mkpath(folder));
    const struct {
        const char* home;     // under base, or "/" for the root folder
        const char* current;  // under base
        const char* proposed; // under base
    } cases[] = {
        {"user1", "user1", "user1/print.pdf"},
        {"user1", "user1/docs", "user1/docs/print.pdf"},
        {"user1", "user10/x", "user1/print.pdf"},
        {"user1", "user10", "user1/print.pdf"},
        {"user1", "user1x", "user1/print.pdf"},
        {"user1", "", "user1/print.pdf"},
        {"user1/docs", "user1", "user1/docs/print.pdf"},
        {"/", "user10/x", "user10/x/print.pdf"},
    };
    const QByteArray savedHome = qgetenv("HOME");
    const QString savedCurrent = QDir::currentPath();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("home ") + c.home + ", current " + c.current);
        const QString home = QLatin1String(c.home) == "/" ? QStringLiteral("/") : base + u'/' + c.home;
        qputenv("HOME", QFile::encodeName(home));
        ASSERT_TRUE(QDir::setCurrent(QDir(base).filePath(c.current)));
        const QString expected = base + u'/' + c.proposed;
        EXPECT_EQ(qsez::ProposedPrintFile(), expected);

        // A printer with no file gets the proposed one; one with a file keeps it.
        QPrinter printer(QPrinter::HighResolution);
        qsez::ProposePrintFile(printer);
        EXPECT_EQ(printer.outputFileName(), expected);
        printer.setOutputFileName(base + "/chosen.pdf");
        qsez::ProposePrintFile(printer);
        EXPECT_EQ(printer.outputFileName(), base + "/chosen.pdf");
    }
    qputenv("HOME", savedHome);
    QDir::setCurrent(savedCurrent);
}

}  // namespace
