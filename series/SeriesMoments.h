// The moments of a series: the options that set them, the day number of each
// moment, and the UT date and time of a day number.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "Calendar.h"

namespace qsez {

// An option that cannot be used, with the one-line reason.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::int64_t kMaxCount = 10'000'000;
// The longest span from the first to the last moment, about 2.7 million
// years: far beyond any ephemeris data, and small enough that every moment's
// offset is an exact integer in a double.
inline constexpr std::int64_t kMaxSpanDays = 1'000'000'000;
inline constexpr int kMaxThreads = 256;

// N days, hours, minutes or seconds.
struct Step {
    std::int64_t amount = 1;
    std::int64_t unitsPerDay = 1;  // 1, 24, 1440 or 86400
};

// "N" followed by d, h, m or s, N a whole number of at least 1.
Step ParseStep(std::string_view text);
// A whole number from 1 to kMaxCount.
std::int64_t ParseCount(std::string_view text);
// A whole number from 1 to kMaxThreads.
int ParseThreads(std::string_view text);
// Throws when the step, or the whole series, spans more than kMaxSpanDays.
void CheckSpan(std::string_view stepText, const Step& step, std::int64_t count);

class MomentSeries {
public:
    MomentSeries(double firstTjdUt, const Step& step, std::int64_t count)
        : first_(firstTjdUt), step_(step), count_(count)
    {
    }

    std::int64_t Count() const { return count_; }

    // Moment i is the first plus i steps, each computed afresh: the offset
    // index * amount is an exact integer, divided once into days and added
    // once, so no rounding error builds up along the series.
    double TjdUt(std::int64_t index) const
    {
        return first_ + static_cast<double>(index * step_.amount) / static_cast<double>(step_.unitsPerDay);
    }

    // Whether any moment's UT date lies outside 1800 to 2399.
    bool LeavesAccurateYears() const;

private:
    double first_;
    Step step_;
    std::int64_t count_;
};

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
