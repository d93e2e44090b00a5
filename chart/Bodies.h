// The one record of each body and each star the program shows. The report's
// rows, the event search's steps, the command line's body names and every
// count in the usage texts follow from these two lists: a body or a star is
// added here and nowhere else.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace qsez {

struct BodyRecord {
    // The library's body number.
    std::int32_t number;
    // Its names on the command line, the usual one first; empty for a body
    // that goes by number only.
    const char* names[3];
    // The step, in whole hours, at which the event search samples it: the
    // rules it must keep are in events/EventSearch.cpp, and
    // tests/test_search_steps.cpp measures them with the library.
    std::int64_t searchStepHours;
    // Whether its motion ever turns retrograde.
    bool stations;
    // The largest change of its speed, degrees per day per day: the aspect
    // search (events/Aspects.cpp) bounds how fast two bodies' relative speed
    // can turn with it, and tests/test_search_steps.cpp measures it with the
    // library.
    double accelerationDegreesPerDay2;
};

struct StarRecord {
    // The name asked of the library; trailing spaces are part of it (they
    // line the report's rows up as the library pads its own names).
    const char* asked;
    // Its names on the command line (--stars), the usual one first.
    const char* names[2];
};

// In report order.
//
// The search steps keep the rules in events/EventSearch.cpp. Measured with
// the library from 1800 to 2399, the shortest times between two stations
// are: Mercury 19.75 days, Venus 40.75, Mars 59.75, Ceres 91, Jupiter 117.5,
// Chiron 128, Pholus 128.5, Saturn 133.5, Uranus 149, Pluto 156 and Neptune
// 156.25; the steps are at most a quarter of these. At the fastest speeds
// measured (degrees per day), one step moves the Moon 15.40 x 1.5 days =
// 23.1 degrees, Mercury 2.20 x 5 = 11.0, Venus 1.26 x 10 = 12.6, the Sun
// 1.02 x 10 = 10.2, Mars 0.79 x 15 = 11.9, Ceres 0.46 x 20 = 9.2, Jupiter
// 0.24 x 30 = 7.3, and the slower bodies less. The Sun, the Moon and the mean
// node (-0.053 degrees per day) never stand still. Body 1009001 has no data
// file in Debian's data; should one be installed, 10 days suits any
// main-belt asteroid, whose retrograde loops last two months or more (Ceres:
// 91 days between stations at the least).
//
// The accelerations are the largest changes of each body's speed measured
// with the library from speeds sampled every 6 hours (the Sun's every 3,
// 1800 to 2399; the Moon's 1900 to 2099; the others' 1950 to 2049), without
// the Sun's light deflection: within about a degree of the Sun a planet's
// apparent speed spikes for some hours (Uranus's jumps from 0.066 to 0.014
// and back in 1984) while the spike moves it by less than an arc-second.
// Body 1009001 has no data in Debian's; Ceres's figure suits any main-belt
// asteroid's, doubled.
inline constexpr BodyRecord kBodyRecords[] = {
    {0, {"sun"}, 240, false, 0.00068},
    {1, {"moon"}, 36, false, 0.515},
    {2, {"mercury"}, 120, true, 0.199},
    {3, {"venus"}, 240, true, 0.0424},
    {4, {"mars"}, 360, true, 0.0151},
    {5, {"jupiter"}, 720, true, 0.0036},
    {6, {"saturn"}, 720, true, 0.0020},
    {7, {"uranus"}, 720, true, 0.00098},
    {8, {"neptune"}, 720, true, 0.00061},
    {9, {"pluto"}, 720, true, 0.00064},
    {10, {"node", "mean node", "mean-node"}, 720, false, 0.000025},
    {15, {"chiron"}, 720, true, 0.0021},
    {16, {"pholus"}, 720, true, 0.0020},
    {17, {"ceres"}, 480, true, 0.0075},
    // The library names it after its data file, so it has no name here.
    {1009001, {}, 240, true, 0.015},
};

inline constexpr StarRecord kStarRecords[] = {
    {"Arcturus", {"arcturus"}},
    {"Spica", {"spica"}},
    {"Aldebaran  ", {"aldebaran"}},
    {"Antares    ", {"antares"}},
    {"Gal. Center", {"galactic-center", "gal-center"}},
};

// The Sun and the Moon: the event search's lunations are the Moon's
// elongation from the Sun.
inline constexpr std::int32_t kSunNumber = 0;
inline constexpr std::int32_t kMoonNumber = 1;

}  // namespace qsez
