/*
 * Turns typed moments into Julian days in two stages, refusing a faulty text rather than adjusting
 * it. ReadSixFields and ReadIso8601 each fill a TypedMoment, tag it with the calendar its date is
 * counted in, and pass it to the shared CheckedMoment, which returns either the moment or the
 * first fault found. JulianDayUt then takes the moment through DayNumberOf and CivilJulianDay and
 * removes its UT offset. The later stage checks nothing itself, so it should be given moments that
 * passed the first.
 */
#include "StrictMoment.h"

#include <array>

#include "Calendar.h"
#include "FieldConversion.h"

namespace qsez {

namespace {

constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",   "May",      "June",
                                                     "July",    "August",   "September", "October", "November", "December"};

// The last Julian day before the Gregorian calendar began: the day after
// 4 October 1582 was 15 October 1582.
constexpr std::int32_t kReformYear = 1582;
constexpr std::int32_t kReformMonth = 10;
constexpr std::int32_t kLastJulianDay = 4;
constexpr std::int32_t kFirstGregorianDay = 15;

// The Julian Day Number of 1 January 1970, the system clock's epoch.
constexpr double kUnixEpochJulianDay = 2440587.5;

// Under OfDayNumbers each fourth year before 1582 is a leap year, so 29 February 1500 is accepted
// there but refused in the proleptic Gregorian calendar. Year 0 and negative multiples of 4 also
// leave remainder 0 and count as leap years.
bool IsLeapYearIn(std::int32_t year, DateCalendar calendar)
{
    // 1582 is a common year in both calendars, so the year alone decides.
    if (calendar == DateCalendar::OfDayNumbers && year < kReformYear) return year % 4 == 0;
    return IsLeapYear(year);
}

// Serves the message about a day past the month's end. October 1582 holds days of both calendars
// and is called Gregorian, while September 1582 is still Julian.
const char* CalendarName(DateCalendar calendar, std::int32_t year, std::int32_t month)
{
    if (calendar == DateCalendar::ProlepticGregorian) return "the proleptic Gregorian calendar";
    const bool julian = year < kReformYear || (year == kReformYear && month < kReformMonth);
    return julian ? "the Julian calendar" : "the Gregorian calendar";
}

MomentReading Refused(std::string field, std::string message)
{
    return {std::nullopt, std::move(field), std::move(message)};
}

// The first fault of the fields' values, in the order year, month, day, hour,
// minute, second; empty when there is none.
MomentReading CheckedMoment(const TypedMoment& m)
{
    const auto outside = [](const char* field, std::int32_t value, const char* range) {
        return Refused(field, std::string(field) + " " + std::to_string(value) + " does not exist (" + range + ")");
    };
    if (m.year < kEarliestTypedYear || m.year > kLatestTypedYear)
        return Refused("year", "year " + std::to_string(m.year) + " is outside -9999 to 9999");
    if (m.month < 1 || m.month > 12) return outside("month", m.month, "1 to 12");
    // The month has to be known to lie in 1 to 12 by now, because it indexes the name table here
    // and selects the month length below.
    const std::string monthAndYear = std::string(kMonthNames[static_cast<std::size_t>(m.month - 1)]) + " " +
                                     std::to_string(m.year);
    if (m.day < 1 || m.day > DaysInMonth(m.month, IsLeapYearIn(m.year, m.calendar)))
        return Refused("day", "day " + std::to_string(m.day) + " does not exist in " + monthAndYear + " of " +
                                  CalendarName(m.calendar, m.year, m.month));
    // Days 5 to 14 pass the length test above, October having 31 days, so the gap needs its own
    // test. The proleptic calendar has no gap and keeps these days.
    if (m.calendar == DateCalendar::OfDayNumbers && m.year == kReformYear && m.month == kReformMonth &&
        m.day > kLastJulianDay && m.day < kFirstGregorianDay)
        return Refused("day", "day " + std::to_string(m.day) +
                                  " does not exist in October 1582: the Gregorian calendar follows 4 October "
                                  "with 15 October");
    // Hour 24 and second 60 are refused, so the time of day stays at or below 86399 seconds and
    // never runs into the next day.
    if (m.hour < 0 || m.hour > 23) return outside("hour", m.hour, "0 to 23");
    if (m.minute < 0 || m.minute > 59) return outside("minute", m.minute, "0 to 59");
    if (m.second < 0 || m.second > 59) return outside("second", m.second, "0 to 59");
    return {m, "", ""};
}

// ---------------------------------------------------------------- ISO 8601

// Reads exactly `count` decimal digits from the front of text.
bool TakeDigits(std::string_view& text, std::size_t count, std::int32_t& value)
{
    if (text.size() < count) return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
    }
    text.remove_prefix(count);
    return true;
}

bool TakeChar(std::string_view& text, char c)
{
    if (text.empty() || text.front() != c) return false;
    text.remove_prefix(1);
    return true;
}

// A sign, if the text starts with one: +1 or -1, else 0.
int TakeSign(std::string_view& text)
{
    if (TakeChar(text, '+')) return 1;
    if (TakeChar(text, '-')) return -1;
    return 0;
}

MomentReading NotIsoShaped(std::string_view text)
{
    return Refused("moment", "moment '" + std::string(text) +
                                 "' is not of the form YYYY-MM-DD, YYYY-MM-DDThh:mm or "
                                 "YYYY-MM-DDThh:mm:ss, optionally followed by Z, +hh:mm or -hh:mm");
}

}  // namespace

MomentReading ReadSixFields(const SixFieldTexts& texts)
{
    TypedMoment moment;
    moment.calendar = DateCalendar::OfDayNumbers;
    struct Field {
        const char* name;
        std::string_view text;
        std::int32_t* value;
    };
    const std::array<Field, 6> fields = {{
        {"month", texts.month, &moment.month},
        {"day", texts.day, &moment.day},
        {"year", texts.year, &moment.year},
        {"hour", texts.hour, &moment.hour},
        {"minute", texts.minute, &moment.minute},
        {"second", texts.second, &moment.second},
    }};
    // Every text is converted before any range is checked, so an unreadable second is reported
    // ahead of a month 13. Conversion faults come in the order of this table, range faults in the
    // order of CheckedMoment.
    for (const Field& field : fields) {
        try {
            *field.value = StrToInt(field.text);
        } catch (const ConversionError& error) {
            return Refused(field.name, std::string(field.name) + ": " + error.Message());
        }
    }
    return CheckedMoment(moment);
}

// Consumes rest from the left while text stays whole for the error message. The sign, the time,
// the seconds and the offset are each optional, and a date alone may still carry an offset.
MomentReading ReadIso8601(std::string_view text)
{
    std::string_view rest = text;
    TypedMoment moment;
    moment.calendar = DateCalendar::ProlepticGregorian;
    const int yearSign = TakeSign(rest);
    if (!TakeDigits(rest, 4, moment.year) || !TakeChar(rest, '-') || !TakeDigits(rest, 2, moment.month) ||
        !TakeChar(rest, '-') || !TakeDigits(rest, 2, moment.day))
        return NotIsoShaped(text);
    if (yearSign < 0) moment.year = -moment.year;
    if (TakeChar(rest, 'T')) {
        if (!TakeDigits(rest, 2, moment.hour) || !TakeChar(rest, ':') || !TakeDigits(rest, 2, moment.minute))
            return NotIsoShaped(text);
        // A colon after the minutes commits to seconds: "12:30" is accepted, "12:30:" is not.
        if (TakeChar(rest, ':') && !TakeDigits(rest, 2, moment.second)) return NotIsoShaped(text);
    }
    if (TakeChar(rest, 'Z')) {
        moment.utOffsetSeconds = 0;
    } else if (const std::string_view offsetText = rest; const int offsetSign = TakeSign(rest)) {
        std::int32_t hours = 0, minutes = 0;
        if (!TakeDigits(rest, 2, hours) || !TakeChar(rest, ':') || !TakeDigits(rest, 2, minutes) || !rest.empty())
            return NotIsoShaped(text);
        // The shape, including the end of the text, is settled first, so offsetText holds just the
        // sign and the offset when it is quoted.
        if (hours > 23 || minutes > 59)
            return Refused("offset", "offset " + std::string(offsetText) +
                                         " does not exist (hours 00 to 23, minutes 00 to 59)");
        // The sign is kept apart from the hours so that it survives zero hours: "-00:30" gives
        // -1800, and "+05:30" gives 19800.
        moment.utOffsetSeconds = offsetSign * (hours * 3600 + minutes * 60);
    }
    if (!rest.empty()) return NotIsoShaped(text);
    return CheckedMoment(moment);
}

// Tests only the start, an optional sign, four digits and a hyphen, so a match can still be
// refused by ReadIso8601. The view is a copy, and the caller's text is not consumed.
bool LooksLikeIso8601(std::string_view text)
{
    std::int32_t year = 0;
    TakeSign(text);
    return TakeDigits(text, 4, year) && TakeChar(text, '-');
}

bool IsNow(std::string_view text)
{
    return text == "now";
}

// Typed years include a year 0, so for JulDay year 0 becomes -1 and -43 becomes -44.
// GregorianDayNumber takes the year unchanged.
std::int64_t DayNumberOf(std::int32_t year, std::int32_t month, std::int32_t day, DateCalendar calendar)
{
    // JulDay counts years historically, without a year 0.
    if (calendar == DateCalendar::OfDayNumbers) return JulDay(month, day, year <= 0 ? year - 1 : year);
    return GregorianDayNumber(year, month, day);
}

// Julian days begin at noon, so half a day is taken off to reach the midnight that starts the
// date. Day number 2440588 at 06:00 gives 2440588 - 0.5 + 0.25 = 2440587.75. The offset is not
// applied here.
double CivilJulianDay(const TypedMoment& moment)
{
    const std::int64_t seconds =
        std::int64_t{moment.hour} * 3600 + std::int64_t{moment.minute} * 60 + std::int64_t{moment.second};
    return static_cast<double>(DayNumberOf(moment.year, moment.month, moment.day, moment.calendar)) - 0.5 +
           static_cast<double>(seconds) / 86400.0;
}

double JulianDayUt(const TypedMoment& moment, std::int32_t zoneOffsetSeconds)
{
    // An offset typed with the moment wins over the zone's, even the zero set by "Z"; only a
    // moment without one uses zoneOffsetSeconds.
    const std::int32_t offset = moment.utOffsetSeconds.value_or(zoneOffsetSeconds);
    // Clocks east of Greenwich run ahead of UT, hence the subtraction: at +06:00, 21600 seconds
    // take off 0.25 day.
    return CivilJulianDay(moment) - static_cast<double>(offset) / 86400.0;
}

double JulianDayOfInstant(std::chrono::system_clock::time_point instant)
{
    // Converting to a floating-point count of days keeps the fraction, and instants before 1970
    // come out negative.
    const std::chrono::duration<double, std::ratio<86400>> days = instant.time_since_epoch();
    return kUnixEpochJulianDay + days.count();
}

double NowJulianDayUt(UtClock clock)
{
    return JulianDayOfInstant(clock());
}

}  // namespace qsez
