// The Ephemeris interface bound to the Swiss Ephemeris C library.
#pragma once

#include "Ephemeris.h"

namespace qsez {

class SwissEphemeris final : public Ephemeris {
public:
    void SetEphePath(const char* path) override;
    double DeltaT(double tjdUt) override;
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override;
    std::string PlanetName(std::int32_t body) override;
    std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags, Position& xx,
                         std::string& errorText) override;
    void Close() override;
};

}  // namespace qsez
