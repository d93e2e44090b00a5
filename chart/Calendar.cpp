#include "Calendar.h"

#include <cmath>

namespace qsez {

namespace {

constexpr int kDaysInMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// The first day of the Gregorian calendar, 15 October 1582, in the encoding
// day + 31 * (month + 12 * year).
constexpr std::int64_t kGregorianStart = 588829;

}  // namespace

bool IsLeapYear(unsigned year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

bool IsValidDate(std::int32_t year, std::int32_t month, std::int32_t day)
{
    const unsigned y = static_cast<std::uint16_t>(year);
    const unsigned m = static_cast<std::uint16_t>(month);
    const unsigned d = static_cast<std::uint16_t>(day);
    if (y < 1 || y > 9999 || m < 1 || m > 12 || d < 1) return false;
    const unsigned days = kDaysInMonth[m - 1] + (m == 2 && IsLeapYear(y) ? 1 : 0);
    return d <= days;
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

}  // namespace qsez
