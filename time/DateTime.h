// The UT date and time of a day number, and its ISO 8601 text.
#pragma once

#include <cstdint>
#include <string>

#include "Calendar.h"

namespace qsez {

struct UtDateTime {
    std::int64_t year = 0;  // astronomical: 0 is 1 BC
    int month = 0, day = 0, hour = 0, minute = 0, second = 0;
    bool operator==(const UtDateTime&) const = default;
};

// The largest magnitude of a day number that DateTimeOfTjd accepts; every
// moment of a series lies well within it.
inline constexpr double kMaxDateTimeTjd = 1e15;

// The UT date and time of a day number, to the nearest second. A day number
// that is not finite or beyond kMaxDateTimeTjd gives the zero date.
UtDateTime DateTimeOfTjd(double tjdUt, DateCalendar calendar = DateCalendar::OfDayNumbers);

// ISO 8601 extended form in UT, for example 1999-10-30T22:45:00Z. Years 0 to
// 9999 take four digits; others a sign and at least four digits
// (-0001-12-31T00:00:00Z is 2 BC, +10000-01-01T00:00:00Z).
std::string IsoDateTime(double tjdUt, DateCalendar calendar = DateCalendar::OfDayNumbers);

}  // namespace qsez
