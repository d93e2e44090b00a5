// The calendar rules of a calculation: which dates are accepted and their
// Julian Day Numbers.
#pragma once

#include <cstdint>

namespace qsez {

// The calendar a date is read or written in: that of the day numbers, as
// JulDay counts them (Julian before 15 October 1582, Gregorian from then), or
// the proleptic Gregorian calendar of ISO 8601 at every date.
enum class DateCalendar { OfDayNumbers, ProlepticGregorian };

// The calendar reform the day numbers follow: the Julian calendar's
// 4 October 1582 was followed by the Gregorian calendar's 15 October 1582.
inline constexpr std::int32_t kReformYear = 1582;
inline constexpr std::int32_t kReformMonth = 10;
inline constexpr std::int32_t kLastJulianDayOfReform = 4;
inline constexpr std::int32_t kFirstGregorianDayOfReform = 15;
// The day number of 15 October 1582, the first Gregorian day.
inline constexpr std::int64_t kFirstGregorianDayNumber = 2'299'161;

// Gregorian leap-year rule, applied to every year (astronomical numbering).
bool IsLeapYear(std::int64_t year);

// The days of a month, 1 to 12, in a common or a leap year.
int DaysInMonth(int month, bool leapYear);

// Tests the low 16 bits of each value: 1 <= year <= 9999, 1 <= month <= 12,
// 1 <= day <= days of that month (Gregorian rule for every year).
bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day);

// Julian Day Number of the date (the day beginning at noon), Julian calendar
// before 15 October 1582 and Gregorian from then on. Any 32-bit values are
// accepted; dates far outside the calendar's range give day numbers beyond
// 32 bits, hence the 64-bit result.
std::int64_t JulDay(std::int32_t month, std::int32_t day, std::int32_t year);

// A date with an astronomical year number: year 0 is 1 BC, -1 is 2 BC.
struct CalendarDate {
    std::int64_t year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDate&) const = default;
};

// The date of a Julian Day Number in the calendars JulDay counts in: Julian
// before day 2299161 (15 October 1582), Gregorian from then on. Exact for
// day numbers within +-2^60.
CalendarDate DateOfDayNumber(std::int64_t jdn);

// The date of a Julian Day Number in the proleptic Gregorian calendar, the
// calendar of ISO 8601, at every date. Exact for day numbers within +-2^60.
CalendarDate GregorianDateOfDayNumber(std::int64_t jdn);

// The Julian Day Number of a proleptic Gregorian date, its inverse, for
// months 1 to 12 and any year whose day numbers fit 64 bits.
std::int64_t GregorianDayNumber(std::int64_t year, int month, int day);

}  // namespace qsez
