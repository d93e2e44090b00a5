// The void-of-course Moon: from the Moon's last exact Ptolemaic aspect to
// one of the chosen bodies before it leaves a sign, to its entry into the
// next sign; where the Moon makes no such aspect in that sign either, the
// period runs on to the following ingress, as one period.
#pragma once

#include <vector>

#include "Aspects.h"
#include "ReportLayout.h"
#include "Ephemeris.h"
#include "Refinement.h"

namespace qsez {

// The bodies aspected by default: the Sun, Mercury, Venus, Mars, Jupiter and
// Saturn (body numbers); Uranus, Neptune and Pluto may be added.
inline constexpr std::int32_t kVoidBodies[] = {0, 2, 3, 4, 5, 6};
inline constexpr std::int32_t kVoidExtraBodies[] = {7, 8, 9};

struct VoidPeriod {
    double startTjdUt = 0.0;  // the last aspect
    double endTjdUt = 0.0;    // the ingress that ends it
    std::size_t lastAspectBody = 0;  // index in kBodies
    AspectKind lastAspect = AspectKind::Conjunction;
    int sign = 0;      // the Moon's sign at the start, 0 (Aries) to 11
    int nextSign = 0;  // the sign it enters at the end
};

struct VoidQuery {
    double fromTjdUt = 0.0;
    double toTjdUt = 0.0;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    bool outerBodies = false;  // Uranus, Neptune and Pluto too
};

struct VoidSearch {
    std::vector<VoidPeriod> periods;  // in time order
    std::vector<DataGap> gaps;
};

// The void periods that overlap [fromTjdUt, toTjdUt), each whole.
VoidSearch FindVoidOfCourse(Ephemeris& ephemeris, const VoidQuery& query);

}  // namespace qsez
