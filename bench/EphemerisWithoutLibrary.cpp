// The binding's classes for the start-up benchmark's same-form baseline:
// QuorvaneSEZ.cpp and the real window code linked with this file in place of
// the library binding show the same form with a report of the same 26 lines,
// made from fixed answers. No library is loaded or called, and no warm-up
// thread is started; what remains is the start of the form itself.
#include <map>

#include "NameWarmUp.h"
#include "SwissEphemeris.h"

namespace qsez {

namespace {

const std::map<std::int32_t, std::string> kNames = {
    {0, "Sun"},      {1, "Moon"},    {2, "Mercury"}, {3, "Venus"},      {4, "Mars"},
    {5, "Jupiter"},  {6, "Saturn"},  {7, "Uranus"},  {8, "Neptune"},    {9, "Pluto"},
    {10, "mean Node"}, {15, "Chiron"}, {16, "Pholus"}, {17, "Ceres"},
    {1009001, "999001: not found (asteroid)"},
};

// A position in mid-sign with a slow forward motion, as most rows show.
constexpr Position kPosition = {217.0731, -1.5297, 3.9741, 0.1174, 0.0, 0.0};

}  // namespace

void SwissEphemeris::SetEphePath(const char*) {}

double SwissEphemeris::DeltaT(double)
{
    return 0.00074;
}

std::int32_t SwissEphemeris::Calc(double, std::int32_t, std::int32_t flags, Position& xx,
                                  std::string& errorText)
{
    xx = kPosition;
    errorText.clear();
    return flags;
}

std::string SwissEphemeris::PlanetName(std::int32_t body)
{
    const auto known = kNames.find(body);
    return known != kNames.end() ? known->second : std::to_string(body);
}

std::int32_t SwissEphemeris::FixStar(std::string& star, double, std::int32_t flags, Position& xx,
                                     std::string& errorText)
{
    // The library writes back the name with its catalogue designation.
    while (!star.empty() && star.back() == ' ') star.pop_back();
    star += ",alXxx";
    xx = kPosition;
    errorText.clear();
    return flags;
}

void SwissEphemeris::Close() {}

void SwissEphemeris::KeepNames(Names) {}

NameWarmUp::NameWarmUp(std::span<const std::int32_t>) {}

NameWarmUp::~NameWarmUp() = default;

SwissEphemeris::Names NameWarmUp::Take()
{
    return {};
}

}  // namespace qsez
