// The ephemeris library as the chart code sees it: the six calls a
// calculation makes, with plain C++ types. The real binding lives in
// SwissEphemeris; tests substitute their own where the real data cannot
// produce a case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qsez {

using Position = std::array<double, 6>;

class Ephemeris {
public:
    virtual ~Ephemeris() = default;

    // An empty path leaves the data files' location to the library.
    virtual void SetEphePath(const char* path) = 0;
    // Delta T in days for a Universal Time day number.
    virtual double DeltaT(double tjdUt) = 0;
    // Position of a body; negative status on failure, errorText says why.
    virtual std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags,
                              Position& xx, std::string& errorText) = 0;
    // The library's name for a body, whole.
    virtual std::string PlanetName(std::int32_t body) = 0;
    // Position of a fixed star; star holds the name asked for and, after the
    // call, the name the library writes back.
    virtual std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags,
                                 Position& xx, std::string& errorText) = 0;
    // Releases the library's files and caches.
    virtual void Close() = 0;
};

}  // namespace qsez
