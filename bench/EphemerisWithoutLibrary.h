// The ephemeris of the start-up benchmark's same-form baseline: answers of
// the library's shape, made from fixed values, so that the window shows a
// report of as many lines with no library loaded or called and no
// warm-up thread. What remains is the start of the form itself.
#pragma once

#include <map>
#include <string>

#include "Ephemeris.h"

namespace qsez {

class EphemerisWithoutLibrary final : public Ephemeris {
public:
    void SetEphePath(const char*) override {}
    double DeltaT(double) override { return 0.00074; }

    std::int32_t Calc(double, std::int32_t, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        xx = kPosition;
        errorText.clear();
        return flags;
    }

    std::string PlanetName(std::int32_t body) override
    {
        static const std::map<std::int32_t, std::string> names = {
            {0, "Sun"},        {1, "Moon"},      {2, "Mercury"}, {3, "Venus"},   {4, "Mars"},
            {5, "Jupiter"},    {6, "Saturn"},    {7, "Uranus"},  {8, "Neptune"}, {9, "Pluto"},
            {10, "mean Node"}, {15, "Chiron"},   {16, "Pholus"}, {17, "Ceres"},
            {1009001, "999001: not found (asteroid)"},
        };
        const auto known = names.find(body);
        return known != names.end() ? known->second : std::to_string(body);
    }

    std::int32_t FixStar(std::string& star, double, std::int32_t flags, Position& xx,
                         std::string& errorText) override
    {
        // The library writes back the name with its catalogue designation.
        while (!star.empty() && star.back() == ' ') star.pop_back();
        star += ",alXxx";
        xx = kPosition;
        errorText.clear();
        return flags;
    }

    void Close() override {}

private:
    // A position in mid-sign with a slow forward motion, as most rows show.
    static constexpr Position kPosition = {217.0731, -1.5297, 3.9741, 0.1174, 0.0, 0.0};
};

}  // namespace qsez
