#include "UnixSeconds.h"

#include <cmath>

namespace qsez {

DayAndSecond WholeSecondOfTjd(double tjd)
{
    // A day number's day begins at noon; the calendar day at midnight before it.
    const double fromMidnight = tjd + 0.5;
    const double dayStart = std::floor(fromMidnight);
    DayAndSecond whole{static_cast<std::int64_t>(dayStart), 0};
    // A double less its floor is exact, and so is adding 0.5 below 2^52.
    whole.second = std::llround((fromMidnight - dayStart) * static_cast<double>(kSecondsPerDay));
    if (whole.second >= kSecondsPerDay) {  // rounded up into the next day
        whole.second -= kSecondsPerDay;
        ++whole.dayNumber;
    }
    return whole;
}

std::optional<std::int64_t> UnixSecondsOfTjd(double tjdUt)
{
    // Well outside the years -9999 to 9999 (day numbers -1931000 to
    // 5373485), and a guard for the conversion below.
    if (!std::isfinite(tjdUt) || tjdUt < -2e6 || tjdUt > 6e6) return std::nullopt;
    const DayAndSecond whole = WholeSecondOfTjd(tjdUt);
    const std::int64_t seconds = (whole.dayNumber - kUnixEpochDayNumber) * kSecondsPerDay + whole.second;
    if (seconds < kFirstUnixSecondOfTypedYears || seconds > kLastUnixSecondOfTypedYears) return std::nullopt;
    return seconds;
}

double TjdOfUnixSeconds(std::int64_t unixSeconds)
{
    return static_cast<double>(kUnixEpochDayNumber) - 0.5 +
           static_cast<double>(unixSeconds) / static_cast<double>(kSecondsPerDay);
}

}  // namespace qsez
