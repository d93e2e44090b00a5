#include "Refinement.h"

namespace qsez {

// An angle in degrees within [0, 360).
double Normalized(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0) angle += 360.0;
    return angle < 360.0 ? angle : 0.0;  // a tiny negative value rounds up to 360
}

// An angle difference in degrees within (-180, 180].
double Wrapped(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180.0) angle -= 360.0;
    if (angle <= -180.0) angle += 360.0;
    return angle;
}

void AddGap(std::vector<DataGap>& gaps, double from, double to, const std::string& reason)
{
    if (!gaps.empty() && gaps.back().toTjdUt >= from) {
        gaps.back().toTjdUt = std::max(gaps.back().toTjdUt, to);
    } else {
        gaps.push_back({from, to, reason});
    }
}

}  // namespace qsez
