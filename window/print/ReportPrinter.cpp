/*
 * Turns a snapshot into lines of text and prints them as one job. PrintReport passes them through
 * a PrinterTextOutput, which draws on the job and breaks the pages. The font is set before the
 * first line, because line height and width are measured with it.
 */
#include "ReportPrinter.h"

#include <QtMath>

#include "PrinterJob.h"
#include "PrinterTextOutput.h"
#include "Report.h"

namespace qsez {

QString DateLine(const QString& month, const QString& day, const QString& year,
                 const QString& hour, const QString& minute, const QString& second)
{
    return month + u'/' + day + u'/' + year + QStringLiteral(" GMT: ") + hour + u':' + minute +
           u':' + second;
}

QStringList ReportLines(const Report& report)
{
    QStringList lines;
    const int count = report.Count();
    lines.reserve(count);
    for (int i = 0; i < count; ++i) lines.append(QString::fromStdString(report.Line(i)));
    return lines;
}

QFont PrintFont(int dotsPerInch)
{
    // The memo's font: Courier New, or the monospace face that stands in for it.
    QFont font(QStringLiteral("Courier New"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    // A point is 1/72 inch: 8 points at 600 dots per inch give 66.67, rounded to 67 pixels.
    font.setPixelSize(qRound(kPrintPointSize * dotsPerInch / 72.0));
    return font;
}

QStringList PrintedLines(const PrintSnapshot& snapshot)
{
    // A single space is not empty to WriteLine, so these lines advance like drawn text, by the
    // cell height plus 2.
    QStringList lines{QStringLiteral(" "), QStringLiteral(" "), QStringLiteral(" "),
                      QStringLiteral(" "), kPrintMargin + snapshot.name,
                      kPrintMargin + snapshot.dateLine, QStringLiteral(" ")};
    for (const QString& line : snapshot.reportLines) lines.append(kPrintMargin + line);
    return lines;
}

void WriteReport(PrinterTextOutput& output, const PrintSnapshot& snapshot)
{
    for (const QString& line : PrintedLines(snapshot)) output.WriteLine(line);
}

void PrintReport(QPrinter& printer, const PrintSnapshot& snapshot)
{
    PrinterJob job(printer);
    job.SetFont(PrintFont(job.Resolution()));
    PrinterTextOutput output(job);
    WriteReport(output, snapshot);
    // Closed explicitly, because the destructor swallows a PrintError from sending the document.
    job.Close();
}

}  // namespace qsez
