#include "SwissEphemeris.h"

#include <swephexp.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qsez {

namespace {

// The library writes error texts of up to AS_MAXCH bytes, body names of up to
// AS_MAXCH bytes and star names of up to 2 * SE_MAX_STNAME bytes; these are
// the buffer sizes its header asks for.
constexpr std::size_t kErrorTextSize = AS_MAXCH;
constexpr std::size_t kBodyNameSize = AS_MAXCH;
constexpr std::size_t kStarNameSize = 2 * SE_MAX_STNAME;

std::string TextOf(const char* buffer, std::size_t size)
{
    return {buffer, strnlen(buffer, size)};
}

}  // namespace

void SwissEphemeris::SetEphePath(const char* path)
{
    swe_set_ephe_path(path);
}

double SwissEphemeris::DeltaT(double tjdUt)
{
    return swe_deltat(tjdUt);
}

std::int32_t SwissEphemeris::Calc(double tjdEt, std::int32_t body, std::int32_t flags,
                                  Position& xx, std::string& errorText)
{
    char serr[kErrorTextSize] = {};
    const std::int32_t status = swe_calc(tjdEt, body, flags, xx.data(), serr);
    errorText = TextOf(serr, sizeof serr);
    return status;
}

std::string SwissEphemeris::PlanetName(std::int32_t body)
{
    const auto known = names_.find(body);
    if (known != names_.end()) return known->second;
    char name[kBodyNameSize] = {};
    swe_get_planet_name(body, name);
    return names_.emplace(body, TextOf(name, sizeof name)).first->second;
}

std::int32_t SwissEphemeris::FixStar(std::string& star, double tjdEt, std::int32_t flags,
                                     Position& xx, std::string& errorText)
{
    // The library reads the name up to its first zero and writes back a
    // longer one ("Spica" becomes "Spica,alVir"), so the buffer gets the room
    // the header asks for and a name that would not fit is cut to it.
    std::vector<char> buffer(kStarNameSize, '\0');
    std::copy_n(star.data(), std::min(star.size(), kStarNameSize - 1), buffer.data());
    char serr[kErrorTextSize] = {};
    const std::int32_t status = swe_fixstar(buffer.data(), tjdEt, flags, xx.data(), serr);
    star = TextOf(buffer.data(), buffer.size());
    errorText = TextOf(serr, sizeof serr);
    return status;
}

void SwissEphemeris::Close()
{
    names_.clear();
    swe_close();
}

}  // namespace qsez
