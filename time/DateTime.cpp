/*
 * Turns a UT day number into calendar fields and ISO 8601 text. IsoDateTime formats what
 * DateTimeOfTjd returns; there the date and the clock time come from one DayAndSecond, so the two
 * belong to the same rounded second.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>

#include "Calendar.h"
#include "UnixSeconds.h"

namespace qsez {

UtDateTime DateTimeOfTjd(double tjdUt, DateCalendar calendar)
{
    // The zero date has month 0 and day 0, which no real date shares; IsoDateTime shows it as
    // 0000-00-00T00:00:00Z.
    if (!std::isfinite(tjdUt) || std::fabs(tjdUt) > kMaxDateTimeTjd) return {};
    const DayAndSecond whole = WholeSecondOfTjd(tjdUt);
    const std::int64_t seconds = whole.second;
    const CalendarDate date = calendar == DateCalendar::ProlepticGregorian ? GregorianDateOfDayNumber(whole.dayNumber)
                                                                           : DateOfDayNumber(whole.dayNumber);
    return {date.year,
            date.month,
            date.day,
            static_cast<int>(seconds / 3600),
            static_cast<int>(seconds / 60 % 60),
            static_cast<int>(seconds % 60)};
}

std::string IsoDateTime(double tjdUt, DateCalendar calendar)
{
    const UtDateTime t = DateTimeOfTjd(tjdUt, calendar);
    char text[64];
    // The sign is printed apart from the number because %04lld would count a minus in its width:
    // year -1 must give -0001, not -001.
    const char* sign = t.year < 0 ? "-" : t.year > 9999 ? "+" : "";
    const long long magnitude = t.year < 0 ? -static_cast<long long>(t.year) : static_cast<long long>(t.year);
    const int length = std::snprintf(text, sizeof text, "%s%04lld-%02d-%02dT%02d:%02d:%02dZ", sign, magnitude,
                                     t.month, t.day, t.hour, t.minute, t.second);
    return {text, static_cast<std::size_t>(length)};
}

}  // namespace qsez
