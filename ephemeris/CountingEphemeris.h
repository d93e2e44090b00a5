// Any ephemeris, counting the position calls and the eclipse searches made
// through it: what a search costs in the library's work, a figure the
// machine's load does not change.
#pragma once

#include <cstdint>

#include "Ephemeris.h"

namespace qsez {

class CountingEphemeris final : public Ephemeris {
public:
    explicit CountingEphemeris(Ephemeris& inner) : inner_(inner) {}

    std::int64_t PositionCalls() const { return positionCalls_; }
    std::int64_t EclipseSearches() const { return eclipseSearches_; }

    void SetEphePath(const char* path) override { inner_.SetEphePath(path); }
    double DeltaT(double tjdUt) override { return inner_.DeltaT(tjdUt); }
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        ++positionCalls_;
        return inner_.Calc(tjdEt, body, flags, xx, errorText);
    }
    std::string PlanetName(std::int32_t body) override { return inner_.PlanetName(body); }
    std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags, Position& xx,
                         std::string& errorText) override
    {
        return inner_.FixStar(star, tjdEt, flags, xx, errorText);
    }
    void Close() override { inner_.Close(); }
    std::int32_t SolarEclipseWhenGlobal(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                        EclipseTimes& tret, std::string& errorText) override
    {
        ++eclipseSearches_;
        return inner_.SolarEclipseWhenGlobal(tjdStartUt, flags, types, backward, tret, errorText);
    }
    std::int32_t SolarEclipseWhere(double tjdUt, std::int32_t flags, EclipsePlace& place, EclipseAttributes& attr,
                                   std::string& errorText) override
    {
        return inner_.SolarEclipseWhere(tjdUt, flags, place, attr, errorText);
    }
    std::int32_t LunarEclipseWhen(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                  EclipseTimes& tret, std::string& errorText) override
    {
        ++eclipseSearches_;
        return inner_.LunarEclipseWhen(tjdStartUt, flags, types, backward, tret, errorText);
    }
    std::int32_t LunarEclipseHow(double tjdUt, std::int32_t flags, const EclipsePlace& place,
                                 EclipseAttributes& attr, std::string& errorText) override
    {
        return inner_.LunarEclipseHow(tjdUt, flags, place, attr, errorText);
    }

private:
    Ephemeris& inner_;
    std::int64_t positionCalls_ = 0;
    std::int64_t eclipseSearches_ = 0;
};

}  // namespace qsez
