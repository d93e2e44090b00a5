// The Ephemeris interface bound to the Swiss Ephemeris C library.
#pragma once

#include <string>
#include <unordered_map>

#include "Ephemeris.h"

namespace qsez {

class SwissEphemeris final : public Ephemeris {
public:
    using Names = std::unordered_map<std::int32_t, std::string>;

    void SetEphePath(const char* path) override;
    double DeltaT(double tjdUt) override;
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override;
    std::string PlanetName(std::int32_t body) override;
    std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags, Position& xx,
                         std::string& errorText) override;
    void Close() override;
    std::optional<DataFile> CurrentDataFile(DataFileKind kind) override;
    std::int32_t SolarEclipseWhenGlobal(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                        EclipseTimes& tret, std::string& errorText) override;
    std::int32_t SolarEclipseWhere(double tjdUt, std::int32_t flags, EclipsePlace& place, EclipseAttributes& attr,
                                   std::string& errorText) override;
    std::int32_t LunarEclipseWhen(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                  EclipseTimes& tret, std::string& errorText) override;
    std::int32_t LunarEclipseHow(double tjdUt, std::int32_t flags, const EclipsePlace& place, EclipseAttributes& attr,
                                 std::string& errorText) override;

    // Keeps names the library gave for these bodies (on another thread, see
    // NameWarmUp) as if they had been looked up here, until Close().
    void KeepNames(Names names);

private:
    // The library's name for a body does not change while the program runs,
    // and a look-up can be slow: for a numbered asteroid without its data
    // file the library scans its whole asteroid-name file on every call. So
    // each body's name is asked once and kept until Close().
    Names names_;
};

}  // namespace qsez
