// The tracks an event search samples: one a body, and the lunations'.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "ReportLayout.h"

namespace qsez {

inline constexpr std::size_t kEventBodyCount = std::size(kBodies);

// The lunations are searched as a track of their own beside the bodies'
// (events/Phases.h); where the library fails it is scanned at a step of its
// own (the rules of a step: EventSearch.cpp).
inline constexpr std::size_t kLunationTrack = kEventBodyCount;
inline constexpr std::int64_t kLunationStepHours = 36;

// The step (hours) at which a track is sampled; for a body it cannot hide a
// station, nor an ingress, and its motion over one is less than 30 degrees
// (the Moon's elongation's, for lunations).
std::int64_t SearchStepHours(std::size_t track);

}  // namespace qsez
