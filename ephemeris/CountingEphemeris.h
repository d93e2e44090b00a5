// Any ephemeris, counting the position calls, the eclipse searches and the
// other eclipse calls (an eclipse's place and attributes) made through it: what a search costs in the library's work, a figure the
// machine's load does not change.
#pragma once

#include <cstdint>

#include "ForwardingEphemeris.h"

namespace qsez {

// Adds one to a counter in each override, then hands the call unchanged to the base class, which
// asks the wrapped ephemeris and brings back its status and results. The totals run for the
// object's whole life, and Close() does not reset them, so the cost of one search is the
// difference between two readings. The counters are plain integers, so threads must not share one
// object without a lock.
class CountingEphemeris final : public ForwardingEphemeris {
public:
    using ForwardingEphemeris::ForwardingEphemeris;

    std::int64_t PositionCalls() const { return positionCalls_; }
    std::int64_t EclipseSearches() const { return eclipseSearches_; }
    std::int64_t EclipseCalls() const { return eclipseCalls_; }

    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        // Counted before the call, so one that fails with a negative status counts too. FixStar is
        // not overridden here, so star positions stay out of this total.
        ++positionCalls_;
        // The base must be named: a plain Calc(...) would call this override again without end.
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
        // Shares its counter with the solar search: two solar searches and one lunar read as 3.
        ++eclipseSearches_;
        return ForwardingEphemeris::LunarEclipseWhen(tjdStartUt, flags, types, backward, tret, errorText);
    }

    std::int32_t SolarEclipseWhere(double tjdUt, std::int32_t flags, EclipsePlace& place, EclipseAttributes& attr,
                                   std::string& errorText) override
    {
        ++eclipseCalls_;
        return ForwardingEphemeris::SolarEclipseWhere(tjdUt, flags, place, attr, errorText);
    }
    std::int32_t LunarEclipseHow(double tjdUt, std::int32_t flags, const EclipsePlace& place,
                                 EclipseAttributes& attr, std::string& errorText) override
    {
        // Kept apart from the searches: finding one lunar eclipse and then its magnitudes adds one
        // to each counter.
        ++eclipseCalls_;
        return ForwardingEphemeris::LunarEclipseHow(tjdUt, flags, place, attr, errorText);
    }

private:
    std::int64_t positionCalls_ = 0;
    std::int64_t eclipseSearches_ = 0;
    std::int64_t eclipseCalls_ = 0;
};

}  // namespace qsez
