// An ephemeris that passes every call on and notes, in a flag its run
// shares between threads, whether any computation succeeded: a run in which
// the library computed nothing at all ends differently from one that found
// nothing to report.
#pragma once

#include <atomic>
#include <memory>
#include <utility>

#include "ForwardingEphemeris.h"

namespace qsez {

class ComputedWatch final : public ForwardingEphemeris {
public:
    ComputedWatch(std::unique_ptr<Ephemeris> inner, std::atomic<bool>& anyComputed)
        : ForwardingEphemeris(std::move(inner)), anyComputed_(anyComputed)
    {
    }

    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        return Noted(ForwardingEphemeris::Calc(tjdEt, body, flags, xx, errorText));
    }
    std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags, Position& xx,
                         std::string& errorText) override
    {
        return Noted(ForwardingEphemeris::FixStar(star, tjdEt, flags, xx, errorText));
    }
    std::int32_t SolarEclipseWhenGlobal(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                        EclipseTimes& tret, std::string& errorText) override
    {
        return Noted(ForwardingEphemeris::SolarEclipseWhenGlobal(tjdStartUt, flags, types, backward, tret, errorText));
    }
    std::int32_t SolarEclipseWhere(double tjdUt, std::int32_t flags, EclipsePlace& place, EclipseAttributes& attr,
                                   std::string& errorText) override
    {
        return Noted(ForwardingEphemeris::SolarEclipseWhere(tjdUt, flags, place, attr, errorText));
    }
    std::int32_t LunarEclipseWhen(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                  EclipseTimes& tret, std::string& errorText) override
    {
        return Noted(ForwardingEphemeris::LunarEclipseWhen(tjdStartUt, flags, types, backward, tret, errorText));
    }
    std::int32_t LunarEclipseHow(double tjdUt, std::int32_t flags, const EclipsePlace& place,
                                 EclipseAttributes& attr, std::string& errorText) override
    {
        return Noted(ForwardingEphemeris::LunarEclipseHow(tjdUt, flags, place, attr, errorText));
    }

private:
    std::int32_t Noted(std::int32_t status)
    {
        // Read before writing, so that threads do not contend for the flag's
        // cache line once it is set.
        if (status >= 0 && !anyComputed_.load(std::memory_order_relaxed))
            anyComputed_.store(true, std::memory_order_relaxed);
        return status;
    }

    std::atomic<bool>& anyComputed_;
};

}  // namespace qsez
