// The report's lines in words, as a screen reader says them: each column by
// its name, the sign and the R flag in words. What is shown, copied and
// printed stays the fixed-column text.
#pragma once

#include <QString>

#include "Chart.h"

namespace qsez {

// The message of a new report: its zodiac, the date and time as typed and
// its number of lines, in words that a screen reader says without symbols:
// "New report, Tropical zodiac, month 3, day 5, year 2006, 07 hours
// 09 minutes 03 seconds GMT, 26 lines."
QString NewReportMessage(const ChartInput& input, int lines);

// The zodiac in force after a change of the zodiac box: "Zodiac now Sidereal."
QString ZodiacMessage(ZodiacMode zodiac);

// A report line as heard, for example
//   "Sun               23SA21  0.000   0.984  1.0175" ->
//   "Sun, longitude 23 Sagittarius 21, latitude 0.000, distance 0.984 AU,
//    motion 1.0175 degrees a day".
// A line it does not know is heard as it is shown; an empty line is "blank".
QString SpokenReportLine(const QString& line);

}  // namespace qsez
