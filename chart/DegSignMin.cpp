#include "DegSignMin.h"

#include <algorithm>
#include <cmath>

#include "Angles.h"

namespace qsez {

int SignOf(double longitude)
{
    return std::min(static_cast<int>(Normalized(longitude) / 30.0), 11);
}

std::string DegSignMin(double longitude)
{
    if (!std::isfinite(longitude)) {
        const std::string word = std::isnan(longitude) ? "NAN" : longitude < 0 ? "-INF" : "INF";
        return std::string(7 - word.size(), ' ') + word;
    }
    longitude = Normalized(longitude);

    // Half an arcminute added, so that truncating to whole minutes rounds.
    const double x = longitude + 1.0 / 120.0;
    // x lies below 361 here, so the conversions are in range. The sign is
    // taken from the whole degrees, which keeps degrees in 0..29 even where
    // x / 30 would round up to the next integer; 359 degrees 59.5 minutes
    // and more make 360, which is Aries again.
    const int wholeDegrees = static_cast<int>(std::trunc(x));
    const int degrees = wholeDegrees % 30;
    const int sign = SignOf(wholeDegrees);
    const int minutes = static_cast<int>(std::trunc((x - std::trunc(x)) * 60.0));

    std::string text(7, ' ');
    text[1] = degrees >= 10 ? static_cast<char>('0' + degrees / 10) : ' ';
    text[2] = static_cast<char>('0' + degrees % 10);
    const char* abbr = SignAbbr[static_cast<std::size_t>(sign)];
    text[3] = abbr[0];
    text[4] = abbr[1];
    text[5] = static_cast<char>('0' + minutes / 10);
    text[6] = static_cast<char>('0' + minutes % 10);
    return text;
}

}  // namespace qsez
