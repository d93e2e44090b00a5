/*
 * Places each moment of a clock-stepped series from the start and its index alone, so moments can
 * be computed in any order. Month arithmetic or day numbers give the date, the start supplies the
 * clock time, and the zone turns both into an instant. The notice repeats that computation, so it
 * names the readings the moments take. Both methods need clock_ to be set.
 */
#include "SeriesMoments.h"

#include <algorithm>
#include <stdexcept>

#include "Calendar.h"

namespace qsez {

namespace {

// The years a zone's clock reads.
constexpr std::int64_t kFirstClockYear = -9999, kLastClockYear = 9999;

// Floor division, for month numbers before year 0.
std::int64_t FloorDivide(std::int64_t value, std::int64_t divisor)
{
    const std::int64_t quotient = value / divisor;
    // Division truncates toward zero, so month number -1 would give year 0; one less gives year
    // -1, and the caller's remainder makes it December.
    return quotient - ((value % divisor != 0 && value < 0) ? 1 : 0);
}

}  // namespace

ClockMoment MomentSeries::OnClockAt(std::int64_t index) const
{
    const CivilTime& start = clock_->start;
    const std::int64_t steps = index * step_.amount;
    CivilTime local = start;
    if (step_.calendar == StepCalendar::Months) {
        // Months count from January of year 0: January 2027 plus one is 24325, which splits into
        // 2027 and February.
        const std::int64_t month = start.year * 12 + (start.month - 1) + steps;
        local.year = FloorDivide(month, 12);
        local.month = static_cast<int>(month - local.year * 12) + 1;
        // Clamps the start's own day, so January 31 gives February 28, then March 31 again.
        local.day = std::min(start.day, DaysInMonth(local.month, IsLeapYear(local.year)));
    } else {
        const CalendarDate date =
            GregorianDateOfDayNumber(GregorianDayNumber(start.year, start.month, start.day) + steps);
        local.year = date.year;
        local.month = date.month;
        local.day = date.day;
    }
    if (local.year < kFirstClockYear || local.year > kLastClockYear)
        throw std::out_of_range(ClockText(local) + " lies beyond the years -9999 to 9999");
    const LocalReadings readings = clock_->zone->Readings(local);
    return {local, readings.kind, readings.Pick(clock_->fold)};
}

std::string MomentSeries::TwoReadingsNotice(std::string_view stepText) const
{
    std::string named;
    std::int64_t found = 0;
    for (std::int64_t index = 1; index < count_; ++index) {
        const ClockMoment moment = OnClockAt(index);
        if (moment.kind == LocalReadings::Kind::Unique) continue;
        // Counting goes on past the limit, for the "more" figure below.
        if (++found > kMaxNamedMoments) continue;
        if (!named.empty()) named += ", ";
        const bool skipped = moment.kind == LocalReadings::Kind::Skipped;
        named += ClockText(moment.local) + (skipped ? " (skipped) as " : " (repeated) as ");
        named += IsoUtText(moment.unixSeconds);
    }
    if (found == 0) return {};
    std::string notice = "--step " + std::string(stepText) + " lands on clock times " +
                         clock_->zone->Name() + " skips or repeats; " + std::string(kFoldOption) +
                         (clock_->fold == Fold::Later ? " later" : " earlier") + " took " + named;
    if (found > kMaxNamedMoments) notice += ", and " + std::to_string(found - kMaxNamedMoments) + " more";
    return notice;
}

}  // namespace qsez
