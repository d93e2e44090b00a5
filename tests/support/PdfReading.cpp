/*
 * Runs pdftotext over a printed PDF and builds the text it is expected to give. PdfText and
 * OnOnePage both take their column width from PrintPitch, so the two texts share one grid and can
 * be compared as strings, provided both get the printer that wrote the PDF. PdfWords reads
 * positions in points instead of columns.
 */
#include "PdfReading.h"

#include <QFile>
#include <QFontMetricsF>
#include <QRegularExpression>

#include "ProcessRun.h"
#include "ReportPrinter.h"
#include "TestFailure.h"

namespace qsez::test {

QString RunTool(const QString& program, const QStringList& arguments)
{
    std::vector<std::string> args;
    for (const QString& argument : arguments) args.push_back(QFile::encodeName(argument).toStdString());
    const std::string path = QFile::encodeName(program).toStdString();
    const ProcessRun run = RunProcess(path.c_str(), args, {});
    if (!run.failure.empty())
        ReportFailure(run.failure);
    else if (run.status != 0)
        ReportFailure(path + " " + QFile::encodeName(arguments.join(u' ')).toStdString() + " ended with status " +
                      std::to_string(run.status) + ": " + run.err);
    return QString::fromUtf8(run.out);
}

double PrintPitch(const QPrinter& printer)
{
    const int dpi = printer.resolution();
    // Device pixels become points: at 600 dpi an advance of 60 is 60 * 72 / 600 = 7.2. The space
    // stands for every character, which holds only in a fixed-pitch font.
    return QFontMetricsF(PrintFont(dpi), &printer).horizontalAdvance(u' ') * 72.0 / dpi;
}

QString PdfText(const QString& pdf, const QPrinter& printer)
{
    return RunTool(PDFTOTEXT, {"-fixed", QString::number(PrintPitch(printer), 'f', 4), pdf, "-"});
}

QString OnOnePage(const QStringList& printedLines, const QPrinter& printer)
{
    const double left = printer.pageLayout().paintRect(QPageLayout::Point).left();
    // The margin in whole columns: 36 points at a pitch of 7.2 give 5 spaces.
    const QString indent(qRound(left / PrintPitch(printer)), u' ');
    QStringList lines;
    for (const QString& line : printedLines) {
        // A one-space line ends up empty here, so the loops below drop it at either end but keep
        // it between text lines.
        QString text = indent + line;
        while (text.endsWith(u' ')) text.chop(1);
        lines.append(text);
    }
    while (!lines.isEmpty() && lines.first().isEmpty()) lines.removeFirst();
    while (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines.join(u'\n') + QStringLiteral("\n\f");
}

std::vector<PdfWord> PdfWords(const QString& pdf)
{
    const QString xhtml = RunTool(PDFTOTEXT, {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // Entities stay as the XHTML writes them, so an ampersand is captured as &amp;.
    static const QRegularExpression word(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="[0-9.]+" yMax="[0-9.]+">([^<]*)</word>)re");
    std::vector<PdfWord> words;
    for (const auto& match : word.globalMatch(xhtml))
        words.push_back({match.captured(3), match.captured(1).toDouble(), match.captured(2).toDouble()});
    return words;
}

QStringList Printout(const QString& name, const QString& dateLine, const std::vector<std::string>& report)
{
    QStringList lines{" ", " ", " ", " ", "      " + name, "      " + dateLine, " "};
    for (const std::string& line : report) lines << "      " + QString::fromStdString(line);
    return lines;
}

}  // namespace qsez::test
