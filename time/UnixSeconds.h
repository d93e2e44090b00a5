// Day numbers and Unix seconds (UT counted from 1970-01-01T00:00Z, without
// leap seconds), and the one rule by which a day number becomes a whole
// second: the UT columns, the ISO 8601 text and the zones' instants all
// round through WholeSecondOfTjd, so they agree to the second.
#pragma once

#include <cstdint>
#include <optional>

namespace qsez {

inline constexpr std::int64_t kSecondsPerDay = 86'400;

// The day number of 1 January 1970, whose day begins at 2440587.5.
inline constexpr std::int64_t kUnixEpochDayNumber = 2'440'588;

// The instants of the years -9999 to 9999 in UT: -9999-01-01T00:00:00Z to
// 9999-12-31T23:59:59Z.
inline constexpr std::int64_t kFirstUnixSecondOfTypedYears = -377'705'116'800;
inline constexpr std::int64_t kLastUnixSecondOfTypedYears = 253'402'300'799;

// A day number to the nearest second: the day number of its calendar day
// (the day that begins at the midnight before it) and the second of that
// day, 0 to 86399; a fraction that rounds up to a whole day is second 0 of
// the next day. For finite day numbers of magnitude at most 1e15.
struct DayAndSecond {
    std::int64_t dayNumber = 0;
    std::int64_t second = 0;
    bool operator==(const DayAndSecond&) const = default;
};
DayAndSecond WholeSecondOfTjd(double tjd);

// The Unix second of a day number in UT, rounded by WholeSecondOfTjd;
// nothing when it is not finite or outside the years -9999 to 9999.
std::optional<std::int64_t> UnixSecondsOfTjd(double tjdUt);
double TjdOfUnixSeconds(std::int64_t unixSeconds);

}  // namespace qsez
