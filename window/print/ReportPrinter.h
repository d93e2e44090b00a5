// Printing the report: the heading with the name and the date as typed,
// then the report's lines, each after a margin, in the memo's font.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

class QPrinter;

namespace qsez {

class PrinterTextOutput;
class Report;

// What one print job prints, taken as a whole on the window's thread when
// the job starts: the job is spooled on a thread of its own while the window
// goes on, and a calculation run meanwhile must not change what it prints.
struct PrintSnapshot {
    QString name;
    QString dateLine;
    QStringList reportLines;
};

inline constexpr int kPrintPointSize = 8;
inline const QString kPrintMargin = QStringLiteral("      ");

// The date and time fields as typed: month/day/year GMT: hour:minute:second.
QString DateLine(const QString& month, const QString& day, const QString& year,
                 const QString& hour, const QString& minute, const QString& second);

// The report's lines, first to last.
QStringList ReportLines(const Report& report);

// The memo's font at the print size for a printer of the given resolution.
QFont PrintFont(int dotsPerInch);

// Every line the job writes, in order: four one-space lines, the name, the
// date line, a one-space line, then the report lines; margins included.
QStringList PrintedLines(const PrintSnapshot& snapshot);

// Writes the printed lines to an open output.
void WriteReport(PrinterTextOutput& output, const PrintSnapshot& snapshot);

// Prints the snapshot on the printer as one job under an empty document name.
// Throws PrintError when the printer cannot be opened (nothing is printed
// then); a failure while writing ends the job
// with what was written and is passed on.
void PrintReport(QPrinter& printer, const PrintSnapshot& snapshot);

}  // namespace qsez
