// An ephemeris that passes every call on to another one: the base of those
// that watch or count the calls of a real binding, overriding the calls they
// look at and calling this class's for the answer.
#pragma once

#include <memory>
#include <utility>

#include "Ephemeris.h"

namespace qsez {

class ForwardingEphemeris : public Ephemeris {
public:
    explicit ForwardingEphemeris(Ephemeris& inner) : inner_(inner) {}
    // Owns the one it passes the calls on to.
    explicit ForwardingEphemeris(std::unique_ptr<Ephemeris> owned) : owned_(std::move(owned)), inner_(*owned_) {}

    void SetEphePath(const char* path) override { inner_.SetEphePath(path); }
    double DeltaT(double tjdUt) override { return inner_.DeltaT(tjdUt); }
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        return inner_.Calc(tjdEt, body, flags, xx, errorText);
    }
    std::string PlanetName(std::int32_t body) override { return inner_.PlanetName(body); }
    std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags, Position& xx,
                         std::string& errorText) override
    {
        return inner_.FixStar(star, tjdEt, flags, xx, errorText);
    }
    void Close() override { inner_.Close(); }
    std::optional<DataFile> CurrentDataFile(DataFileKind kind) override { return inner_.CurrentDataFile(kind); }
    std::int32_t SolarEclipseWhenGlobal(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                        EclipseTimes& tret, std::string& errorText) override
    {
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
        return inner_.LunarEclipseWhen(tjdStartUt, flags, types, backward, tret, errorText);
    }
    std::int32_t LunarEclipseHow(double tjdUt, std::int32_t flags, const EclipsePlace& place,
                                 EclipseAttributes& attr, std::string& errorText) override
    {
        return inner_.LunarEclipseHow(tjdUt, flags, place, attr, errorText);
    }

private:
    std::unique_ptr<Ephemeris> owned_;
    Ephemeris& inner_;
};

}  // namespace qsez
