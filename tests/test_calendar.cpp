#include <gtest/gtest.h>

#include <ostream>
#include <swephexp.h>

#include <climits>
#include <cmath>

#include "Calendar.h"
#include "UnixSeconds.h"

namespace {

struct DateCase {
    const char* name;
    std::int32_t year, month, day;
    bool valid;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const DateCase& c, std::ostream* os) { *os << c.name; }

class DateCheck : public testing::TestWithParam<DateCase> {};

TEST_P(DateCheck, AcceptsOnlyRealGregorianDates)
{
    const DateCase& c = GetParam();
    EXPECT_EQ(qsez::IsValidDate(c.year, c.month, c.day), c.valid);
}

// The 16-bit cases add 65536 to one field: 30 + 65536 = 65566 has the low 16 bits 30 and passes as
// day 30. Day -1 reads as 65535 and fails. In "Extremes" INT_MAX reads as 65535 and INT_MIN as 0.
INSTANTIATE_TEST_SUITE_P(
    Dates, DateCheck,
    testing::Values(DateCase{"DesignTimeDefaults", 1999, 10, 30, true},
                    DateCase{"LeapDay2000", 2000, 2, 29, true},
                    DateCase{"LeapDay1900IsNot", 1900, 2, 29, false},
                    DateCase{"LeapDay1500GregorianRule", 1500, 2, 29, false},
                    DateCase{"LeapDay2024", 2024, 2, 29, true},
                    DateCase{"Feb31", 2001, 2, 31, false}, DateCase{"Apr31", 2001, 4, 31, false},
                    DateCase{"Dec31", 2001, 12, 31, true}, DateCase{"Month0", 2001, 0, 1, false},
                    DateCase{"Month13", 2001, 13, 1, false}, DateCase{"Day0", 2001, 1, 0, false},
                    DateCase{"Day32", 2001, 1, 32, false}, DateCase{"Year0", 0, 1, 1, false},
                    DateCase{"Year1", 1, 1, 1, true}, DateCase{"Year9999", 9999, 12, 31, true},
                    DateCase{"Year10000", 10000, 1, 1, false},
                    DateCase{"NegativeYear", -1, 1, 1, false},
                    DateCase{"DayLow16BitsOnly", 1999, 10, 30 + 65536, true},
                    DateCase{"MonthLow16BitsOnly", 1999, 10 + 65536, 30, true},
                    DateCase{"YearLow16BitsOnly", 1999 + 65536, 10, 30, true},
                    DateCase{"MinusOneIs65535", 1999, 10, -1, false},
                    DateCase{"Extremes", INT_MAX, INT_MIN, INT_MAX, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(JulDay, KnownDayNumbers)
{
    EXPECT_EQ(qsez::JulDay(1, 1, 2000), 2451545);
    // From 30 October to 1 January are 2 + 30 + 31 = 63 days.
    EXPECT_EQ(qsez::JulDay(10, 30, 1999), 2451545 - 63);
    EXPECT_EQ(qsez::JulDay(10, 15, 1582), 2299161);
    // One less than 15 October: the day after Thursday 4 October 1582 was the 15th, so the numbers
    // run on without a gap.
    EXPECT_EQ(qsez::JulDay(10, 4, 1582), 2299160);
    EXPECT_EQ(qsez::JulDay(1, 1, -4713), 0);  // 1 January 4713 BC, the epoch
}

// The library's day number of a date at noon, in the calendar of the date:
// Julian before 15 October 1582. The library counts a year 0; JulDay counts
// 1 BC as -1.
double LibraryDayNumber(int month, int day, int year)
{
    const bool gregorian = year > 1582 || (year == 1582 && (month > 10 || (month == 10 && day >= 15)));
    // 1 BC is -1 here and 0 in the library, so -4713 becomes -4712.
    const int astronomicalYear = year < 0 ? year + 1 : year;
    // Julian days begin at noon, so hour 12.0 gives a whole number that can be compared exactly.
    return swe_julday(astronomicalYear, month, day, 12.0, gregorian ? SE_GREG_CAL : SE_JUL_CAL);
}

TEST(JulDay, AgreesWithTheLibraryOnBothSidesOfTheCalendarSwitch)
{
    // The odd step reaches leap and common years alike, and the days chosen below lie close around
    // the October switch.
    for (int year = -4800; year <= 4000; year += 7) {
        for (int month = 1; month <= 12; ++month) {
            for (const int day : {1, 4, 5, 14, 15, 28}) {
                if (year == 0) continue;
                ASSERT_EQ(static_cast<double>(qsez::JulDay(month, day, year)), LibraryDayNumber(month, day, year))
                    << month << "/" << day << "/" << year;
            }
        }
    }
    // Every day of the year of the switch, the ten Julian days from 5 to 14
    // October that the Gregorian calendar skips among them.
    constexpr int kDaysIn1582[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The seven-year steps above go from 1577 to 1584, so the year of the switch needs a loop of
    // its own.
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= kDaysIn1582[month - 1]; ++day) {
            ASSERT_EQ(static_cast<double>(qsez::JulDay(month, day, 1582)), LibraryDayNumber(month, day, 1582))
                << month << "/" << day << "/1582";
        }
    }
}

TEST(JulDay, DayAboveTheMonthCountsOnLinearly)
{
    // IsValidDate takes this day for the 30th, but JulDay counts all 65536 extra days.
    EXPECT_EQ(qsez::JulDay(10, 30 + 65536, 1999), qsez::JulDay(10, 30, 1999) + 65536);
    EXPECT_EQ(qsez::JulDay(1, 1, 2000) - qsez::JulDay(12, 31, 1999), 1);
}

TEST(JulDay, ExtremeFieldsGiveFiniteMonotoneResults)
{
    // Beyond 32 bits, but computed without overflow (the sanitizer build checks).
    EXPECT_GT(qsez::JulDay(1, 1, INT_MAX), qsez::JulDay(1, 1, INT_MAX - 1));
    EXPECT_LT(qsez::JulDay(1, 1, INT_MIN), qsez::JulDay(1, 1, INT_MIN + 1));
    // Huge months and days must push the number further the same way as the year, not wrap round
    // to the other side.
    EXPECT_GT(qsez::JulDay(INT_MAX, INT_MAX, INT_MAX), qsez::JulDay(1, 1, INT_MAX));
    EXPECT_LT(qsez::JulDay(INT_MIN, INT_MIN, INT_MIN), qsez::JulDay(1, 1, INT_MIN));
}

}  // namespace

namespace {

// The ends of the years -9999 to 9999 and the Unix epoch, by the library's
// own day numbers of those Gregorian dates.
TEST(UnixSeconds, EpochAndRangeEndsAreTheLibrarysDays)
{
    EXPECT_EQ(static_cast<double>(qsez::kUnixEpochDayNumber) - 0.5, swe_julday(1970, 1, 1, 0.0, SE_GREG_CAL));
    const auto secondOfDay = [](double tjd) {
        return std::llround((tjd - swe_julday(1970, 1, 1, 0.0, SE_GREG_CAL)) * 86400.0);
    };
    EXPECT_EQ(qsez::kFirstUnixSecondOfTypedYears, secondOfDay(swe_julday(-9999, 1, 1, 0.0, SE_GREG_CAL)));
    EXPECT_EQ(qsez::kLastUnixSecondOfTypedYears, secondOfDay(swe_julday(10000, 1, 1, 0.0, SE_GREG_CAL)) - 1);
}

// A day number made from a whole day, a whole second and a fraction of a
// second comes back as that day and the nearest second, the last half
// second of a day as the next day's first.
TEST(UnixSeconds, WholeSecondRoundsToTheNearestAndCarriesIntoTheNextDay)
{
    struct Case {
        std::int64_t day, second;
        double fraction;  // of a second
        qsez::DayAndSecond expected;
    };
    const Case cases[] = {
        {2461588, 43200, 0.0, {2461588, 43200}},  // 2027-07-01T12:00:00
        {2461588, 0, 0.4, {2461588, 0}},
        {2461588, 0, 0.6, {2461588, 1}},
        {2461588, 0, -0.4, {2461588, 0}},      // just before midnight, rounded to it
        {2461588, 86399, 0.4, {2461588, 86399}},
        {2461588, 86399, 0.6, {2461589, 0}},   // into the next day
        {2299161, 12345, 0.3, {2299161, 12345}},
        {0, 0, 0.2, {0, 0}},
        {-1000000, 21600, 0.45, {-1000000, 21600}},
        {-1931000, 86399, 0.7, {-1930999, 0}},
    };
    for (const Case& c : cases) {
        const double tjd = static_cast<double>(c.day) - 0.5 + (static_cast<double>(c.second) + c.fraction) / 86400.0;
        const qsez::DayAndSecond whole = qsez::WholeSecondOfTjd(tjd);
        EXPECT_EQ(whole.dayNumber, c.expected.dayNumber) << c.day << " " << c.second << " " << c.fraction;
        EXPECT_EQ(whole.second, c.expected.second) << c.day << " " << c.second << " " << c.fraction;
    }
}

}  // namespace

namespace {

// The reform's dates and its first Gregorian day number name one day: the
// library's Gregorian day of that date, the day after the last Julian one,
// and the first that DateOfDayNumber writes as Gregorian.
TEST(CalendarReform, TheConstantsNameOneDay)
{
    const double firstGregorian =
        swe_julday(qsez::kReformYear, qsez::kReformMonth, qsez::kFirstGregorianDayOfReform, 12.0, SE_GREG_CAL);
    const double lastJulian =
        swe_julday(qsez::kReformYear, qsez::kReformMonth, qsez::kLastJulianDayOfReform, 12.0, SE_JUL_CAL);
    EXPECT_EQ(static_cast<double>(qsez::kFirstGregorianDayNumber), firstGregorian);
    EXPECT_EQ(lastJulian + 1.0, firstGregorian);
    EXPECT_EQ(qsez::JulDay(qsez::kReformMonth, qsez::kFirstGregorianDayOfReform, qsez::kReformYear),
              qsez::kFirstGregorianDayNumber);
    EXPECT_EQ(qsez::JulDay(qsez::kReformMonth, qsez::kLastJulianDayOfReform, qsez::kReformYear),
              qsez::kFirstGregorianDayNumber - 1);
    EXPECT_EQ(qsez::DateOfDayNumber(qsez::kFirstGregorianDayNumber),
              (qsez::CalendarDate{qsez::kReformYear, qsez::kReformMonth, qsez::kFirstGregorianDayOfReform}));
    EXPECT_EQ(qsez::DateOfDayNumber(qsez::kFirstGregorianDayNumber - 1),
              (qsez::CalendarDate{qsez::kReformYear, qsez::kReformMonth, qsez::kLastJulianDayOfReform}));
}

}  // namespace
