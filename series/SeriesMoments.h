// The moments of a series: their step and count, and the day number of each.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "TimeZone.h"

namespace qsez {

inline constexpr std::int64_t kMaxCount = 10'000'000;
// The longest span from the first to the last moment, about 2.7 million
// years: far beyond any ephemeris data, and small enough that every moment's
// offset is an exact integer in a double.
inline constexpr std::int64_t kMaxSpanDays = 1'000'000'000;
// The days a month step is taken to span at most, for that limit.
inline constexpr std::int64_t kMaxDaysPerMonth = 31;

// What a step counts: an exact interval of UT, or days or months of the
// calendar, which keep the clock time of the start.
enum class StepCalendar { None, Days, Months };

// N weeks (7N days), days, hours, minutes or seconds; or N years (12N
// months) or months.
struct Step {
    std::int64_t amount = 1;
    std::int64_t unitsPerDay = 1;  // 1, 24, 1440 or 86400; 1 for calendar steps
    // Days (d, w) are exact days of UT unless the series steps on a zone's
    // clock; months (mo, y) always step by the calendar.
    StepCalendar calendar = StepCalendar::None;
};

// A series that steps by the calendar on a zone's clock (UTC's without
// --tz): each moment is the start's clock time on the date the step reaches.
// A clock time the zone skips or repeats there takes the reading `fold` names.
struct ClockSteps {
    const TimeZone* zone = nullptr;  // outlives the series
    Fold fold = Fold::Earlier;
    CivilTime start;                // the start's clock time in the zone
    std::int64_t startSeconds = 0;  // the start in Unix seconds
};

// One moment of a clock-stepped series: its date and time on the clock and
// the instant the reading took.
struct ClockMoment {
    CivilTime local;
    LocalReadings::Kind kind = LocalReadings::Kind::Unique;
    std::int64_t unixSeconds = 0;
};

class MomentSeries {
public:
    MomentSeries(double firstTjdUt, const Step& step, std::int64_t count,
                 std::optional<ClockSteps> clock = std::nullopt)
        : first_(firstTjdUt), step_(step), count_(count), clock_(clock)
    {
    }

    std::int64_t Count() const { return count_; }
    bool OnClock() const { return clock_.has_value(); }

    // Moment i is the first plus i steps, each computed afresh: the offset
    // index * amount is an exact integer, divided once into days and added
    // once, so no rounding error builds up along the series. A clock step
    // adds the exact seconds from the start to the moment's reading.
    double TjdUt(std::int64_t index) const
    {
        if (clock_) return first_ + static_cast<double>(OnClockAt(index).unixSeconds - clock_->startSeconds) / 86'400.0;
        return first_ + static_cast<double>(index * step_.amount) / static_cast<double>(step_.unitsPerDay);
    }

    // Moment i of a clock-stepped series (OnClock()). The date takes the
    // start's day of the month, or the month's last day when it has fewer.
    // Throws std::out_of_range when the date lies beyond the years -9999 to
    // 9999. Thread-safe.
    ClockMoment OnClockAt(std::int64_t index) const;

    // The notice of a clock-stepped series whose moments after the first
    // fall on clock times the zone skips or repeats, naming them and the
    // readings taken (the first kMaxNamedMoments; the rest counted): "--step
    // 1d lands on clock times Europe/Berlin skips or repeats; --fold earlier
    // took 2027-03-28T02:30:00 (skipped) as 2027-03-28T00:30:00Z". Empty when
    // none does. Looks up every moment; throws as OnClockAt.
    std::string TwoReadingsNotice(std::string_view stepText) const;
    static constexpr std::int64_t kMaxNamedMoments = 10;

private:
    double first_;
    Step step_;
    std::int64_t count_;
    std::optional<ClockSteps> clock_;
};

}  // namespace qsez
