// sez-report's strict reading of a typed moment: the six fields in the
// calendar they have always been read in, one ISO 8601 argument, or `now`.
// Every date must exist in its calendar and every field lie in its range; a
// refusal names the field at fault. Nothing rolls over, nothing wraps.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Calendar.h"

namespace qsez {

// The years both forms take, in astronomical numbering (0 is 1 BC, -1 is 2 BC).
inline constexpr std::int32_t kEarliestTypedYear = -9999;
inline constexpr std::int32_t kLatestTypedYear = 9999;

// A moment as typed: its civil date and time, the calendar of the date (the
// six fields: OfDayNumbers; ISO 8601: ProlepticGregorian) and, when the text
// gave one, its offset from UT.
struct TypedMoment {
    std::int32_t year = 0;  // astronomical
    std::int32_t month = 0, day = 0, hour = 0, minute = 0, second = 0;
    DateCalendar calendar = DateCalendar::OfDayNumbers;
    // Seconds east of Greenwich; absent: the moment is read in the run's zone.
    std::optional<std::int32_t> utOffsetSeconds;
    bool operator==(const TypedMoment&) const = default;
};

// A reading: the moment, or the field at fault and a message that names it
// ("month 13 does not exist"), to be shown after "sez-report: ".
struct MomentReading {
    std::optional<TypedMoment> moment;
    std::string field;  // "year", "month", "day", "hour", "minute", "second", "offset" or "moment"
    std::string message;
};

// The six field texts in the order sez-report takes them.
struct SixFieldTexts {
    std::string_view month, day, year, hour, minute, second;
};

// Each text an integer as the window's fields take it (StrToInt); the date in
// the Julian calendar before 15 October 1582 and the Gregorian from then, so
// that 5 to 14 October 1582 do not exist; hour 0-23, minute and second 0-59.
MomentReading ReadSixFields(const SixFieldTexts& texts);

// Exactly YYYY-MM-DD, YYYY-MM-DDThh:mm or YYYY-MM-DDThh:mm:ss, each optionally
// followed by Z or +hh:mm / -hh:mm; the year four digits with an optional
// sign. Proleptic Gregorian calendar; 24:00 and :60 are refused, and a year
// of more digits is refused as out of range.
MomentReading ReadIso8601(std::string_view text);

// Whether one argument is meant as an ISO 8601 moment (a year of four or more
// digits, optionally signed, then '-'), so that a command takes it alone rather than
// as the first of six fields. ReadIso8601 still judges it.
bool LooksLikeIso8601(std::string_view text);

// Whether the argument asks for the current instant.
bool IsNow(std::string_view text);

// The Julian Day Number of a date (the day that begins at its noon) in the
// calendar given, for any year of the typed range. The date must exist.
std::int64_t DayNumberOf(std::int32_t year, std::int32_t month, std::int32_t day, DateCalendar calendar);

// The Julian day of the moment's civil date and time as if its clock read UT.
double CivilJulianDay(const TypedMoment& moment);

// The moment's Julian day in UT: its own offset when it has one, else
// zoneOffsetSeconds (seconds east of Greenwich, found by the caller's zone).
double JulianDayUt(const TypedMoment& moment, std::int32_t zoneOffsetSeconds);

// The Julian day UT of an instant of the system clock, whose epoch is
// 1970-01-01T00:00Z and which counts no leap seconds.
double JulianDayOfInstant(std::chrono::system_clock::time_point instant);

// `now`: the current instant in UT, whatever the local zone. Tests hand in a
// clock of their own.
using UtClock = std::chrono::system_clock::time_point (*)();
double NowJulianDayUt(UtClock clock = &std::chrono::system_clock::now);

}  // namespace qsez
