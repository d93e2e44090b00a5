// zdump, the zone database's own reader, run as a child process: the
// transitions it lists for a zone, to check local times against. A program
// that uses it defines ZDUMP, the path of zdump.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ProcessRun.h"
#include "TimeZone.h"

namespace qsez {

// UT or a clock's time as zdump prints it: "Sun Mar 28 01:00:00 2027".
inline CivilTime ParseZdumpTime(std::istringstream& words)
{
    std::string weekday, month, clock;
    CivilTime time;
    words >> weekday >> month >> time.day >> clock >> time.year;
    static const std::string kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
    time.month = static_cast<int>(kMonths.find(month) / 3 + 1);
    std::sscanf(clock.c_str(), "%d:%d:%d", &time.hour, &time.minute, &time.second);
    return time;
}

// Seconds since 1970 of a UT date and time of the proleptic Gregorian
// calendar, counted in 400-year cycles of 146097 days here, apart from the
// libc calls of the zone code.
inline std::int64_t SecondsOf(const CivilTime& ut)
{
    const std::int64_t year = ut.year - (ut.month <= 2 ? 1 : 0);  // years from March
    const std::int64_t cycle = (year >= 0 ? year : year - 399) / 400;
    const std::int64_t yearOfCycle = year - cycle * 400;
    const std::int64_t dayOfYear = (153 * (ut.month + (ut.month > 2 ? -3 : 9)) + 2) / 5 + ut.day - 1;
    const std::int64_t dayOfCycle = yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
    const std::int64_t days = cycle * 146097 + dayOfCycle - 719468;  // 719468: 0000-03-01 to 1970-01-01
    return days * 86400 + ut.hour * 3600 + ut.minute * 60 + ut.second;
}

// One line of `zdump -v`: an instant, its local time, abbreviation and offset.
struct ZdumpLine {
    std::int64_t ut = 0;
    CivilTime local;
    std::string abbreviation;
    std::int32_t offset = 0;
};

// The lines of `zdump -v -c FROM,TO zone`: the last second before each
// transition from FROM to TO and the first after it.
inline std::vector<ZdumpLine> Zdump(const std::string& zone, int from, int to)
{
    const test::ProcessRun run =
        test::RunProgram(ZDUMP, {"-v", "-c", std::to_string(from) + "," + std::to_string(to), zone}, {});
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<ZdumpLine> lines;
    for (const std::string& text : test::Lines(run.out)) {
        if (text.find(" UT = ") == std::string::npos) continue;  // the "NULL" ends
        std::istringstream words(text);
        std::string name, ut, equals, isDst, gmtOff;
        ZdumpLine line;
        words >> name;
        line.ut = SecondsOf(ParseZdumpTime(words));
        words >> ut >> equals;
        line.local = ParseZdumpTime(words);
        words >> line.abbreviation >> isDst >> gmtOff;
        line.offset = std::stoi(gmtOff.substr(gmtOff.find('=') + 1));
        EXPECT_EQ(ut + equals, "UT=") << text;
        lines.push_back(line);
    }
    EXPECT_GE(lines.size(), 2u) << "zdump gave no transitions of " << zone;
    return lines;
}

// The line of `lines` (in time order, from `zdump -v -c FROM,TO`) whose
// offset holds at `ut`, an instant from FROM to TO: the last one at or
// before it, or before the first transition the first line, the last second
// of the offset that held until then.
inline ZdumpLine ZdumpAt(const std::vector<ZdumpLine>& lines, std::int64_t ut)
{
    if (lines.empty()) {
        ADD_FAILURE() << "zdump listed no transitions";
        return {};
    }
    const ZdumpLine* at = &lines.front();
    for (const ZdumpLine& line : lines)
        if (line.ut <= ut) at = &line;
    return *at;
}

// An instant's local time in ISO 8601 with its offset, as zdump's line for
// it gives them: "2027-07-01T14:00:00+02:00", "1893-03-31T23:30:00+00:53:28"
// (an offset with seconds). The date is gmtime_r's, of the instant plus the
// offset.
struct ZdumpLocal {
    std::string iso;
    std::string abbreviation;
};
inline ZdumpLocal ZdumpLocalAt(const std::vector<ZdumpLine>& lines, std::int64_t ut)
{
    const ZdumpLine line = ZdumpAt(lines, ut);
    const std::time_t shifted = static_cast<std::time_t>(ut + line.offset);
    std::tm local{};
    gmtime_r(&shifted, &local);
    const std::int32_t size = line.offset < 0 ? -line.offset : line.offset;
    char text[64];
    int length = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.tm_year + 1900,
                               local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                               line.offset < 0 ? '-' : '+', size / 3600, size / 60 % 60);
    if (size % 60 != 0) std::snprintf(text + length, sizeof text - length, ":%02d", size % 60);
    return {text, line.abbreviation};
}

}  // namespace qsez
