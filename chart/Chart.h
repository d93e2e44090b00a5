// The Calculate action: from six field texts and a zodiac choice to the
// report of fifteen bodies and five fixed stars.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Ephemeris.h"
#include "Report.h"

namespace qsez {

enum class ZodiacMode { Tropical, Sidereal };

struct ChartInput {
    std::string month;
    std::string day;
    std::string year;
    std::string hour;
    std::string minute;
    std::string second;
    ZodiacMode zodiac = ZodiacMode::Tropical;
};

// The six fields once converted.
struct MomentFields {
    std::int32_t day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
};

// Library flag bits the calculation sets.
inline constexpr std::int32_t SEFLG_SPEED = 256;
inline constexpr std::int32_t SEFLG_SIDEREAL = 65536;

// The flags of the body calls and of the star calls in a zodiac.
constexpr std::int32_t BodyCalcFlags(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? SEFLG_SPEED | SEFLG_SIDEREAL : SEFLG_SPEED;
}
constexpr std::int32_t StarCalcFlags(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? SEFLG_SIDEREAL : 0;
}

inline constexpr std::int32_t kBodies[15] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17, 1009001};
inline constexpr const char* kStars[5] = {"Arcturus", "Spica", "Aldebaran  ", "Antares    ",
                                          "Gal. Center"};

inline constexpr const char* kTropicalHeader = "Geocentric Tropical Zodiac";
inline constexpr const char* kSiderealHeader = "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)";
inline constexpr const char* kColumnHeader = "Planet/Star        Long      Lat    Dist   Motion";
inline constexpr const char* kUnitHeader = "                  DgSgMn    +N/-S    AU   LoDg/Da";
inline constexpr const char* kNoData = "  no ephemeris data";

std::string FooterLine();

// The state of the last calculation and the routines that build the report.
// One object lives as long as its window or command-line run.
class Chart {
public:
    Chart(Ephemeris& ephemeris, Report& report, Notices& notices);

    // Rewrites the report for the input. Returns false when the date is
    // rejected (the report keeps its lines); throws ConversionError when a
    // field is not an integer.
    bool Calculate(const ChartInput& input);

    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
    char DecimalSeparator() const { return decimalSeparator_; }

    // One body row or one star row, at the current tjdEt and CalcFlags.
    void PlanetRow(std::int32_t body);
    void StarRow(std::string_view starName);

    double TjdUt() const { return tjdUt_; }
    double TjdEt() const { return tjdEt_; }
    std::int32_t CalcFlags() const { return calcFlags_; }

private:
    Ephemeris& ephemeris_;
    Report& report_;
    Notices& notices_;
    char decimalSeparator_ = '.';

    MomentFields fields_;
    double tjdUt_ = 0.0;
    double tjdEt_ = 0.0;
    std::int32_t calcFlags_ = 0;
    Position position_{};
    std::string errorText_;
};

}  // namespace qsez

namespace qsez {

// Fills the six date and time fields from a clock reading formatted as
// "dd.mm.yyyy hh.nn.ss" (day, month, four-digit year, 24-hour time): the
// fields keep the leading zeros. The zodiac choice is left as it is.
void FillFromClockText(std::string_view clockText, ChartInput& input);

}  // namespace qsez
