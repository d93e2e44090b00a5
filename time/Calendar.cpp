#include "Calendar.h"

#include <cmath>

namespace qsez {

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The first day of the Gregorian calendar, 15 October 1582, in the encoding
// day + 31 * (month + 12 * year).
constexpr std::int64_t kGregorianStart = kFirstGregorianDayOfReform + 31 * (kReformMonth + 12 * kReformYear);

// Day numbers of 1 March of year 0 in each calendar: the day counts below
// start there, so that a leap day is the last day of its counted year.
constexpr std::int64_t kJulianMarchOfYear0 = 1721118;
constexpr std::int64_t kGregorianMarchOfYear0 = 1721120;

std::int64_t FloorDiv(std::int64_t a, std::int64_t b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0) ? 1 : 0);
}

// Years from March to February, so the leap day closes each one; the month
// lengths from March repeat in a 153-day pattern of five months.
CalendarDate DateFromMarchYear(std::int64_t year, std::int64_t dayOfYear)
{
    const std::int64_t monthFromMarch = (5 * dayOfYear + 2) / 153;
    const int day = static_cast<int>(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    const int month = static_cast<int>(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    return {year + (month <= 2 ? 1 : 0), month, day};
}

}  // namespace

bool IsLeapYear(std::int64_t year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, bool leapYear)
{
    return kDaysInMonth[month - 1] + (month == 2 && leapYear ? 1 : 0);
}

bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    const unsigned y = static_cast<std::uint16_t>(year);
    const unsigned m = static_cast<std::uint16_t>(month);
    const unsigned d = static_cast<std::uint16_t>(day);
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    return d <= static_cast<unsigned>(DaysInMonth(static_cast<int>(m), IsLeapYear(y)));
}

std::int64_t JulDay(std::int32_t month, std::int32_t day, std::int32_t year)
{
    // 64-bit integers and doubles hold every intermediate value exactly for
    // any 32-bit input, so no sum or product can overflow.
    std::int64_t y = year;
    if (y < 0) y += 1;  // no year 0 between 1 BC and AD 1
    std::int64_t jy = y;
    std::int64_t jm = std::int64_t{month} + 1;
    if (month <= 2) {
        jy = y - 1;
        jm = std::int64_t{month} + 13;
    }
    double jul = std::floor(365.25 * static_cast<double>(jy)) +
                 std::floor(30.6001 * static_cast<double>(jm)) + static_cast<double>(day) + 1720995.0;
    if (day + 31 * (month + 12 * y) >= kGregorianStart) {
        const double ja = std::trunc(0.01 * static_cast<double>(jy));
        jul += 2.0 - ja + std::trunc(0.25 * ja);
    }
    return static_cast<std::int64_t>(jul);
}

CalendarDate DateOfDayNumber(std::int64_t jdn)
{
    if (jdn < kFirstGregorianDayNumber) {
        // Four-year cycles of 1461 days, the leap day at the end of the fourth.
        const std::int64_t days = jdn - kJulianMarchOfYear0;
        const std::int64_t cycle = FloorDiv(days, 1461);
        const std::int64_t dayOfCycle = days - cycle * 1461;
        const std::int64_t yearOfCycle = (dayOfCycle - dayOfCycle / 1460) / 365;
        return DateFromMarchYear(cycle * 4 + yearOfCycle, dayOfCycle - 365 * yearOfCycle);
    }
    return GregorianDateOfDayNumber(jdn);
}

CalendarDate GregorianDateOfDayNumber(std::int64_t jdn)
{
    // Four-hundred-year cycles of 146097 days.
    const std::int64_t days = jdn - kGregorianMarchOfYear0;
    const std::int64_t cycle = FloorDiv(days, 146097);
    const std::int64_t dayOfCycle = days - cycle * 146097;
    const std::int64_t yearOfCycle =
        (dayOfCycle - dayOfCycle / 1460 + dayOfCycle / 36524 - dayOfCycle / 146096) / 365;
    const std::int64_t dayOfYear = dayOfCycle - (365 * yearOfCycle + yearOfCycle / 4 - yearOfCycle / 100);
    return DateFromMarchYear(cycle * 400 + yearOfCycle, dayOfYear);
}

std::int64_t GregorianDayNumber(std::int64_t year, int month, int day)
{
    // Years from 1 March, so that the leap day ends its year; the month
    // lengths from March repeat in a 153-day pattern of five months.
    const std::int64_t marchYear = month <= 2 ? year - 1 : year;
    const std::int64_t monthFromMarch = month <= 2 ? month + 9 : month - 3;
    const std::int64_t cycle = FloorDiv(marchYear, 400);
    const std::int64_t yearOfCycle = marchYear - cycle * 400;
    const std::int64_t dayOfYear = (153 * monthFromMarch + 2) / 5 + day - 1;
    const std::int64_t dayOfCycle = yearOfCycle * 365 + yearOfCycle / 4 - yearOfCycle / 100 + dayOfYear;
    return kGregorianMarchOfYear0 + cycle * 146097 + dayOfCycle;
}

}  // namespace qsez
