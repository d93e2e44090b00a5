// Reading back what a print wrote to a PDF file, with poppler's tools, and
// what that text should be for the printed lines.
#pragma once

#include <QPrinter>
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace qsez::test {

// Runs a tool such as pdftotext with the process runner's deadline and
// returns its standard output; a tool that fails, or runs past the
// deadline, fails the test.
QString RunTool(const QString& program, const QStringList& arguments);

// The character width of the print font on this printer, in points.
double PrintPitch(const QPrinter& printer);

// The text of a PDF the printer wrote, in columns one character of the print
// font wide from the paper's left edge (margins and column alignment show as
// spaces), trailing spaces and the lines above the first text left out, each
// page ended by a form feed.
QString PdfText(const QString& pdf, const QPrinter& printer);

// What PdfText() gives for these printed lines on one page.
QString OnOnePage(const QStringList& printedLines, const QPrinter& printer);

// A word of the first page and its box's top left corner, in points.
struct PdfWord {
    QString text;
    double xMin;
    double yMin;
};

std::vector<PdfWord> PdfWords(const QString& pdf);

// The printout's lines for this heading and report: four one-space lines,
// the name and the date line after the margin, a one-space line, the report
// after the margin.
QStringList Printout(const QString& name, const QString& dateLine, const std::vector<std::string>& report);

}  // namespace qsez::test
