/*
 * Joins stretches without data, added in time order, into gaps.
 */
#include "Refinement.h"

namespace qsez {

void AddGap(std::vector<DataGap>& gaps, double from, double to, const std::string& reason)
{
    if (!gaps.empty() && gaps.back().toTjdUt >= from) {
        // The earlier reason stays; max keeps a contained stretch from shortening the gap.
        gaps.back().toTjdUt = std::max(gaps.back().toTjdUt, to);
    } else {
        gaps.push_back({from, to, reason});
    }
}

}  // namespace qsez
