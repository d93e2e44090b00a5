// The series library on its own: the calendar of day numbers, the moments of
// a series, and the encoding of CSV fields and JSON strings.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Arguments.h"
#include "Calendar.h"
#include "DateTime.h"
#include "FieldWriters.h"
#include "SeriesMoments.h"
#include "SeriesText.h"

#include <optional>
#include <vector>

namespace {

// JulDay counts years without a year 0 (-1 is 1 BC); the dates here use
// astronomical numbers (0 is 1 BC).
std::int64_t JulDayOf(const qsez::CalendarDate& date)
{
    const auto year = static_cast<std::int32_t>(date.year <= 0 ? date.year - 1 : date.year);
    return qsez::JulDay(date.month, date.day, year);
}

struct DayCase {
    std::int64_t jdn;
    qsez::CalendarDate date;
};

TEST(DayNumberCalendar, KnownDates)
{
    for (const DayCase& c : {
             DayCase{2451545, {2000, 1, 1}},
             DayCase{2299160, {1582, 10, 4}},   // the last Julian day
             DayCase{2299161, {1582, 10, 15}},  // the first Gregorian day
             DayCase{2415079, {1900, 2, 28}},
             DayCase{2415080, {1900, 3, 1}},   // no 29 February 1900 ...
             DayCase{2341973, {1700, 1, 1}},
             DayCase{2268992, {1500, 2, 29}},  // ... but in the Julian year 1500
             DayCase{1721424, {1, 1, 1}},
             DayCase{1721423, {0, 12, 31}},
             DayCase{1721058, {0, 1, 1}},
             DayCase{0, {-4712, 1, 1}},
             DayCase{-1, {-4713, 12, 31}},
             DayCase{5373485, {10000, 1, 1}},
         }) {
        EXPECT_EQ(qsez::DateOfDayNumber(c.jdn), c.date) << c.jdn;
    }
}

// Every day of stretches around the calendar switch, year 0, day 0 and far
// out: the date reads back through JulDay to the same day number, and
// consecutive days give consecutive dates.
TEST(DayNumberCalendar, ReadsBackThroughJulDay)
{
    for (const std::int64_t start : {std::int64_t{2299161} - 800, std::int64_t{1721424} - 800, std::int64_t{-800},
                                     std::int64_t{2451545}, std::int64_t{-700000000}, std::int64_t{700000000}}) {
        qsez::CalendarDate previous = qsez::DateOfDayNumber(start - 1);
        for (std::int64_t jdn = start; jdn < start + 1600; ++jdn) {
            const qsez::CalendarDate date = qsez::DateOfDayNumber(jdn);
            ASSERT_EQ(JulDayOf(date), jdn) << date.year << "-" << date.month << "-" << date.day;
            const bool nextDay = date.day == previous.day + 1 && date.month == previous.month;
            const bool nextMonth = date.day == 1 && (date.month == previous.month + 1 ||
                                                     (date.month == 1 && previous.month == 12));
            const bool calendarSwitch = jdn == 2299161;
            ASSERT_TRUE(nextDay || nextMonth || calendarSwitch) << jdn;
            previous = date;
        }
    }
}

struct IsoCase {
    double tjdUt;
    const char* text;
    qsez::DateCalendar calendar = qsez::DateCalendar::OfDayNumbers;
};

TEST(IsoDateTime, CalendarsYearsAndRounding)
{
    constexpr auto Gregorian = qsez::DateCalendar::ProlepticGregorian;
    for (const IsoCase& c : {
             IsoCase{2451545.0, "2000-01-01T12:00:00Z"},
             IsoCase{2451481.5 + 22.75 / 24, "1999-10-30T22:45:00Z"},
             IsoCase{2299160.5, "1582-10-15T00:00:00Z"},
             IsoCase{2299160.5 - 1.0 / 86400, "1582-10-04T23:59:59Z"},
             // Less than half a second before midnight rounds into the next day.
             IsoCase{2451544.5 - 0.4 / 86400, "2000-01-01T00:00:00Z"},
             IsoCase{2451544.5 - 0.6 / 86400, "1999-12-31T23:59:59Z"},
             IsoCase{1721422.5, "0000-12-31T00:00:00Z"},
             IsoCase{0.0, "-4712-01-01T12:00:00Z"},
             IsoCase{-0.75, "-4713-12-31T18:00:00Z"},
             IsoCase{1721057.5 - 365, "-0001-01-01T00:00:00Z"},
             IsoCase{5373484.5, "+10000-01-01T00:00:00Z"},
             // The proleptic Gregorian calendar of ISO 8601 at every date.
             IsoCase{2451545.0, "2000-01-01T12:00:00Z", Gregorian},
             IsoCase{2299160.5, "1582-10-15T00:00:00Z", Gregorian},
             // The day before is 4 October in the Julian calendar.
             IsoCase{2299160.5 - 1.0 / 86400, "1582-10-14T23:59:59Z", Gregorian},
             IsoCase{2268991.5, "1500-03-10T00:00:00Z", Gregorian},  // Julian 29 February 1500
             IsoCase{1721425.5, "0001-01-01T00:00:00Z", Gregorian},
             IsoCase{1721424.5, "0000-12-31T00:00:00Z", Gregorian},
             IsoCase{0.0, "-4713-11-24T12:00:00Z", Gregorian},
             IsoCase{5373484.5, "+10000-01-01T00:00:00Z", Gregorian},
         }) {
        EXPECT_EQ(qsez::IsoDateTime(c.tjdUt, c.calendar), c.text) << c.tjdUt;
    }
}

// The moments of a series do not drift: each is the first plus i steps to
// the second, even ten million steps out and for steps that are not whole
// fractions of a day in binary.
TEST(MomentSeries, NoDriftAlongTheSeries)
{
    constexpr std::int64_t kFirstSecond = 2451544 * std::int64_t{86400} + 3 * 3600;  // 2000-01-01T03:00:00
    for (const char* stepText : {"59s", "7m", "13h", "3d"}) {
        const qsez::Step step = qsez::ParseStep(stepText);
        const std::int64_t stepSeconds = step.amount * (86400 / step.unitsPerDay);
        const qsez::MomentSeries moments(2451544.5 + 3.0 / 24, step, qsez::kMaxCount);
        for (const std::int64_t i : {std::int64_t{0}, std::int64_t{1}, std::int64_t{12345}, std::int64_t{777777},
                                     qsez::kMaxCount - 1}) {
            const std::int64_t second = kFirstSecond + i * stepSeconds;
            const qsez::CalendarDate date = qsez::DateOfDayNumber(second / 86400 + 1);
            char expected[48];
            std::snprintf(expected, sizeof expected, "%s%04lld-%02d-%02dT%02lld:%02lld:%02lldZ",
                          date.year > 9999 ? "+" : "", static_cast<long long>(date.year), date.month, date.day,
                          static_cast<long long>(second % 86400 / 3600),
                          static_cast<long long>(second % 3600 / 60), static_cast<long long>(second % 60));
            EXPECT_EQ(qsez::IsoDateTime(moments.TjdUt(i)), expected) << stepText << " moment " << i;
        }
    }
    // Equal steps in other units give the very same day numbers.
    const qsez::MomentSeries days(2451544.5, qsez::ParseStep("1d"), 100);
    const qsez::MomentSeries seconds(2451544.5, qsez::ParseStep("86400s"), 100);
    for (std::int64_t i = 0; i < 100; ++i) EXPECT_EQ(days.TjdUt(i), seconds.TjdUt(i));
}

struct EncodingCase {
    std::string raw;
    std::string encoded;
};

TEST(SeriesEncoding, CsvFieldsQuotedAsRfc4180Says)
{
    for (const EncodingCase& c : {
             EncodingCase{"Sun", "Sun"},
             EncodingCase{"", ""},
             EncodingCase{"Gal. Center", "Gal. Center"},
             EncodingCase{"Arcturus,alBoo", "\"Arcturus,alBoo\""},
             EncodingCase{"say \"hi\"", "\"say \"\"hi\"\"\""},
             EncodingCase{"two\nlines\r\n", "\"two\nlines\r\n\""},
             EncodingCase{"lone\rreturn", "\"lone\rreturn\""},
             EncodingCase{"lone\nfeed", "\"lone\nfeed\""},
             EncodingCase{"Aldebaran  ", "\"Aldebaran  \""},
             EncodingCase{"bytes \xff\xfe", "bytes \xff\xfe"},
         }) {
        std::string out;
        qsez::AppendCsvField(out, c.raw);
        EXPECT_EQ(out, c.encoded);
    }
}

TEST(SeriesEncoding, JsonStringsAreValidUtf8)
{
    for (const EncodingCase& c : {
             EncodingCase{"Moon", "\"Moon\""},
             EncodingCase{"", "\"\""},
             EncodingCase{"a \"b\" \\c", "\"a \\\"b\\\" \\\\c\""},
             EncodingCase{"tab\tnl\nbell\x07", "\"tab\\tnl\\nbell\\u0007\""},
             EncodingCase{"caf\xc3\xa9", "\"caf\xc3\xa9\""},  // valid UTF-8 stays
             EncodingCase{"\xff", "\"\xef\xbf\xbd\""},         // not UTF-8: U+FFFD
             EncodingCase{"cut \xc3", "\"cut \xef\xbf\xbd\""},  // a sequence cut short
             EncodingCase{std::string("nul\0x", 5), "\"nul\\u0000x\""},
         }) {
        std::string out;
        qsez::AppendJsonString(out, c.raw);
        EXPECT_EQ(out, c.encoded);
    }
}

}  // namespace

// ---- DataCoverage: the run's notices about its data files ----------------

namespace {

// Day numbers of 1 January by Python's proleptic Gregorian calendar
// (date(y, 1, 1).toordinal() + 1721424.5): 1800's is the start that the
// library gives for Debian's sepl_18.se1.
constexpr double k0600 = 1940205.5, k1200 = 2159350.5, k1800 = 2378496.5, k2400 = 2597641.5, k3000 = 2816787.5;

qsez::DataFile File(double start, double end, const char* path = "/data/sepl.se1")
{
    return {path, start, end};
}

struct CoverageMoment {
    double tjdEt;
    std::optional<qsez::DataFile> planets, moon;
};

struct CoverageCase {
    const char* name;
    std::vector<std::vector<CoverageMoment>> chunks;  // merged in order
    std::string notices;
};

}  // namespace

// The range of the files that covered their moments, widened over files of
// several centuries, and the first moment none covered with the file looked
// for, whatever chunks the moments came in.
TEST(DataCoverage, NoticesNameTheFilesRangeAndTheMomentsWithout)
{
    const std::string analytic = "): the positions there come from the library's analytic ephemeris, less exact "
                                 "(source analytic)\n";
    for (const CoverageCase& c : {
             CoverageCase{"AllCovered", {{{k1800 + 10, File(k1800, k2400 + 9), File(k1800 - 9, k2400 + 15)}}}, ""},
             CoverageCase{"CannotTell", {{{k3000 + 10, std::nullopt, std::nullopt}}}, ""},
             CoverageCase{"BasicDataAndOneBeyond",
                          {{{k1800 + 10, File(k1800, k2400 + 9), File(k1800 - 9, k2400 + 15)}},
                           {{k2400 + 100, File(k1800, k2400 + 9, "/data/sepl_24.se1"), File(k1800 - 9, k2400 + 15)}}},
                          "Notice: The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.\n"
                          "Notice: ephemeris: no data file covers 2400-04-10T12:00:00Z (the library looked for "
                          "'/data/sepl_24.se1'" + analytic},
             CoverageCase{"WiderFiles",
                          {{{k0600 + 10, File(k0600, k1200 + 9), File(k0600 - 9, k1200 + 9)},
                            {k1200 + 10, File(k1200, k1800 + 9), File(k1200 - 9, k1800 + 9)}},
                           {{k3000 + 10, File(k1200, k1800 + 9, "/data/sepl_30.se1"), std::nullopt}},
                           {{k3000 + 11, File(k1200, k1800 + 9, "/data/sepl_31.se1"), std::nullopt}}},
                          "Notice: The Ephemeris used in this program is only accurate from 600 AD to 1799 AD.\n"
                          "Notice: ephemeris: no data file covers 3000-01-11T12:00:00Z and 1 more moment (the library "
                          "looked for '/data/sepl_30.se1'" + analytic},
             CoverageCase{"MoonFileMissingAlone",
                          {{{k1800 + 10, File(k1800, k2400 + 9), File(0, 0, "/data/semo_18.se1")}}},
                          "Notice: ephemeris: no data file covers 1800-01-11T12:00:00Z (the library looked for "
                          "'/data/semo_18.se1'" + analytic},
         }) {
        qsez::DataCoverage run;
        for (const auto& chunk : c.chunks) {
            qsez::DataCoverage part;
            // UT and ET apart by half a day here, so that a mix-up shows.
            for (const CoverageMoment& m : chunk) part.Add(m.tjdEt + 0.5, m.tjdEt, m.planets, m.moon);
            run.Merge(part);
        }
        EXPECT_EQ(run.Notices(), c.notices) << c.name;
    }
}
