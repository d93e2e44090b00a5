// Any ephemeris, counting the position calls and the eclipse searches made
// through it: what a search costs in the library's work, a figure the
// machine's load does not change.
#pragma once

#include <cstdint>

#include "ForwardingEphemeris.h"

namespace qsez {

class CountingEphemeris final : public ForwardingEphemeris {
public:
    using ForwardingEphemeris::ForwardingEphemeris;

    std::int64_t PositionCalls() const { return positionCalls_; }
    std::int64_t EclipseSearches() const { return eclipseSearches_; }

    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        ++positionCalls_;
        return ForwardingEphemeris::Calc(tjdEt, body, flags, xx, errorText);
    }
    std::int32_t SolarEclipseWhenGlobal(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                        EclipseTimes& tret, std::string& errorText) override
    {
        ++eclipseSearches_;
        return ForwardingEphemeris::SolarEclipseWhenGlobal(tjdStartUt, flags, types, backward, tret, errorText);
    }
    std::int32_t LunarEclipseWhen(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                  EclipseTimes& tret, std::string& errorText) override
    {
        ++eclipseSearches_;
        return ForwardingEphemeris::LunarEclipseWhen(tjdStartUt, flags, types, backward, tret, errorText);
    }

private:
    std::int64_t positionCalls_ = 0;
    std::int64_t eclipseSearches_ = 0;
};

}  // namespace qsez
