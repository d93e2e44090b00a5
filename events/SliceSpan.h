// A slice's stretch of an event search's span, and the rule by which the
// slices share out the periods (retrograde, void) that run over their
// borders.
#pragma once

#include <algorithm>
#include <cstdint>

namespace qsez {

struct SliceSpan {
    double from = 0.0;
    double to = 0.0;
    bool first = false;  // the span's first slice
    // A period belongs to the slice that holds its start, a start on a
    // border to the later slice; the first slice takes those that started
    // before the span too. So each is written once.
    bool Holds(double start) const { return start < to && (first || start >= from); }
};

// Slice `slice` of [fromTjdUt, toTjdUt) cut every sliceHours from its start;
// the last ends with the span.
inline SliceSpan SliceSpanOf(double fromTjdUt, double toTjdUt, std::int64_t sliceHours, std::int64_t slice)
{
    const auto at = [=](std::int64_t hours) { return std::min(fromTjdUt + static_cast<double>(hours) / 24.0, toTjdUt); };
    return {at(slice * sliceHours), at((slice + 1) * sliceHours), slice == 0};
}

}  // namespace qsez
