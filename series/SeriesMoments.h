// The moments of a series: their step and count, and the day number of each.
#pragma once

#include <cstdint>

namespace qsez {

inline constexpr std::int64_t kMaxCount = 10'000'000;
// The longest span from the first to the last moment, about 2.7 million
// years: far beyond any ephemeris data, and small enough that every moment's
// offset is an exact integer in a double.
inline constexpr std::int64_t kMaxSpanDays = 1'000'000'000;

// N days, hours, minutes or seconds.
struct Step {
    std::int64_t amount = 1;
    std::int64_t unitsPerDay = 1;  // 1, 24, 1440 or 86400
};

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

private:
    double first_;
    Step step_;
    std::int64_t count_;
};

}  // namespace qsez
