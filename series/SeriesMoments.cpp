#include "SeriesMoments.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "Calendar.h"
#include "MomentInput.h"

namespace qsez {

namespace {

// Decimal digits only, at most `limit`; false for anything else.
bool ParseWhole(std::string_view text, std::int64_t limit, std::int64_t& value)
{
    if (text.empty()) return false;
    value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        value = value * 10 + (c - '0');
        if (value > limit) return false;
    }
    return true;
}

std::string Quoted(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    return quoted.append(1, '\'').append(text).append(1, '\'');
}

}  // namespace

Step ParseStep(std::string_view text)
{
    const std::string reason = "--step " + Quoted(text) +
                               ": expected a whole number of at least 1 followed by d, h, m or s "
                               "(for example 1d or 6h)";
    if (text.empty()) throw UsageError(reason);
    Step step;
    switch (text.back()) {
    case 'd': step.unitsPerDay = 1; break;
    case 'h': step.unitsPerDay = 24; break;
    case 'm': step.unitsPerDay = 24 * 60; break;
    case 's': step.unitsPerDay = 24 * 60 * 60; break;
    default: throw UsageError(reason);
    }
    const std::string_view digits = text.substr(0, text.size() - 1);
    // Larger amounts fail the span check; this bound only keeps the digits
    // from overflowing.
    if (!ParseWhole(digits, kMaxSpanDays * 86400 + 1, step.amount)) {
        if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos)
            throw UsageError("--step " + Quoted(text) + " is longer than " + std::to_string(kMaxSpanDays) +
                             " days");
        throw UsageError(reason);
    }
    if (step.amount == 0) throw UsageError("--step " + Quoted(text) + ": the step must be at least 1");
    return step;
}

std::int64_t ParseCount(std::string_view text)
{
    std::int64_t count = 0;
    if (!ParseWhole(text, kMaxCount, count) || count < 1)
        throw UsageError("--count " + Quoted(text) + ": expected a whole number from 1 to " +
                         std::to_string(kMaxCount));
    return count;
}

int ParseThreads(std::string_view text)
{
    std::int64_t threads = 0;
    if (!ParseWhole(text, kMaxThreads, threads) || threads < 1)
        throw UsageError("--threads " + Quoted(text) + ": expected a whole number from 1 to " +
                         std::to_string(kMaxThreads));
    return static_cast<int>(threads);
}

void CheckSpan(std::string_view stepText, const Step& step, std::int64_t count)
{
    // amount <= kMaxSpanDays * 86400 + 1 and count <= kMaxCount: the product
    // stays far below 2^63.
    const std::int64_t limit = kMaxSpanDays * step.unitsPerDay;
    if (step.amount > limit)
        throw UsageError("--step " + Quoted(stepText) + " is longer than " + std::to_string(kMaxSpanDays) +
                         " days");
    if (count > 1 && step.amount > limit / (count - 1))
        throw UsageError("--step " + Quoted(stepText) + " with --count " + std::to_string(count) +
                         " spans more than " + std::to_string(kMaxSpanDays) + " days");
}

bool MomentSeries::LeavesAccurateYears() const
{
    // The moments only grow, so the first and the last bound all years.
    return OutsideAccurateYears(DateTimeOfTjd(TjdUt(0)).year) ||
           OutsideAccurateYears(DateTimeOfTjd(TjdUt(count_ - 1)).year);
}

UtDateTime DateTimeOfTjd(double tjdUt, DateCalendar calendar)
{
    if (!std::isfinite(tjdUt) || std::fabs(tjdUt) > kMaxDateTimeTjd) return {};
    // A day number's day begins at noon; the calendar day at midnight before it.
    const double fromMidnight = tjdUt + 0.5;
    const double dayStart = std::floor(fromMidnight);
    std::int64_t jdn = static_cast<std::int64_t>(dayStart);
    // A double less its floor is exact, and so is adding 0.5 below 2^52.
    std::int64_t seconds = std::llround((fromMidnight - dayStart) * 86400.0);
    if (seconds >= 86400) {  // rounded up into the next day
        seconds -= 86400;
        ++jdn;
    }
    const CalendarDate date =
        calendar == DateCalendar::ProlepticGregorian ? GregorianDateOfDayNumber(jdn) : DateOfDayNumber(jdn);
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
    const char* sign = t.year < 0 ? "-" : t.year > 9999 ? "+" : "";
    const long long magnitude = t.year < 0 ? -static_cast<long long>(t.year) : static_cast<long long>(t.year);
    const int length = std::snprintf(text, sizeof text, "%s%04lld-%02d-%02dT%02d:%02d:%02dZ", sign, magnitude,
                                     t.month, t.day, t.hour, t.minute, t.second);
    return {text, static_cast<std::size_t>(length)};
}

}  // namespace qsez
