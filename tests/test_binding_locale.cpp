// The binding gives the same positions whatever locale the program runs in:
// the library parses its data files with locale-dependent C functions, and a
// comma as the decimal point once moved every fixed star.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <vector>

#include "Chart.h"
#include "SwissEphemeris.h"

namespace {

struct Reading {
    std::string name;
    std::int32_t status;
    qsez::Position position;
};

std::vector<Reading> ReadAll()
{
    qsez::SwissEphemeris ephemeris;
    ephemeris.SetEphePath("");
    const double tjdEt = 2451545.0 + ephemeris.DeltaT(2451545.0);
    std::vector<Reading> readings;
    std::string error;
    for (const std::int32_t body : qsez::kBodies) {
        Reading reading{ephemeris.PlanetName(body), 0, {}};
        reading.status = ephemeris.Calc(tjdEt, body, qsez::kSpeedFlag, reading.position, error);
        readings.push_back(reading);
    }
    for (const char* starName : qsez::kStars) {
        Reading reading{starName, 0, {}};
        reading.status = ephemeris.FixStar(reading.name, tjdEt, 0, reading.position, error);
        readings.push_back(reading);
    }
    // Drops the library's parsed star catalogue, so the next run reads it anew.
    ephemeris.Close();
    return readings;
}

TEST(BindingLocale, CommaLocaleGivesTheSamePositions)
{
    const std::vector<Reading> inC = ReadAll();

    const std::string previous = std::setlocale(LC_ALL, nullptr);
    // scripts/install-deps generates this locale.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr) << "de_DE.UTF-8 is not installed";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    const std::vector<Reading> inGerman = ReadAll();
    std::setlocale(LC_ALL, previous.c_str());

    ASSERT_EQ(inGerman.size(), inC.size());
    for (std::size_t i = 0; i < inC.size(); ++i) {
        SCOPED_TRACE(inC[i].name);
        EXPECT_EQ(inGerman[i].name, inC[i].name);
        EXPECT_EQ(inGerman[i].status, inC[i].status);
        for (std::size_t k = 0; k < inC[i].position.size(); ++k)
            EXPECT_EQ(inGerman[i].position[k], inC[i].position[k]) << "coordinate " << k;
    }
}

}  // namespace
