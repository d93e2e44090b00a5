// What the report of a moment holds and where: the bodies and stars it
// lists, the flags of their library calls, its fixed texts and the index of
// each of its lines. Every count and offset follows from the records in
// Bodies.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "Bodies.h"

namespace qsez {

enum class ZodiacMode { Tropical, Sidereal };

// A row's name field: this many characters, or the name's own length when
// it is longer; the row's zodiac position starts there at the earliest.
inline constexpr std::size_t kNameWidth = 17;

inline constexpr std::size_t kBodyCount = std::size(kBodyRecords);
inline constexpr std::size_t kStarCount = std::size(kStarRecords);

// The body rows by the library's body number, then the star rows by the
// name asked for (the trailing spaces are part of it), in report order.
inline constexpr std::array<std::int32_t, kBodyCount> kBodies = [] {
    std::array<std::int32_t, kBodyCount> numbers{};
    for (std::size_t i = 0; i < kBodyCount; ++i) numbers[i] = kBodyRecords[i].number;
    return numbers;
}();
inline constexpr std::array<const char*, kStarCount> kStars = [] {
    std::array<const char*, kStarCount> names{};
    for (std::size_t i = 0; i < kStarCount; ++i) names[i] = kStarRecords[i].asked;
    return names;
}();
// A row per body and per star: no record twice.
static_assert([] {
    for (std::size_t i = 0; i < kBodyCount; ++i)
        for (std::size_t j = i + 1; j < kBodyCount; ++j)
            if (kBodies[i] == kBodies[j]) return false;
    for (std::size_t i = 0; i < kStarCount; ++i)
        for (std::size_t j = i + 1; j < kStarCount; ++j)
            if (std::string_view(kStars[i]) == kStars[j]) return false;
    return true;
}());

// Rows count from 0: the bodies first, then the stars.
inline constexpr std::size_t kRowCount = kBodyCount + kStarCount;

// The lines of a full report, by index from 0: three header lines, a row per
// body, a line holding one space, a row per star, an empty line, the footer.
inline constexpr int kFirstBodyLine = 3;
inline constexpr int kSpaceLine = kFirstBodyLine + static_cast<int>(kBodyCount);
inline constexpr int kFirstStarLine = kSpaceLine + 1;
inline constexpr int kEmptyLine = kFirstStarLine + static_cast<int>(kStarCount);
inline constexpr int kFooterLine = kEmptyLine + 1;
inline constexpr int kReportLineCount = kFooterLine + 1;

// The line of a row in a full report.
constexpr int RowLine(std::size_t row)
{
    return row < kBodyCount ? kFirstBodyLine + static_cast<int>(row)
                            : kFirstStarLine + static_cast<int>(row - kBodyCount);
}

// The row of a listed body or star; throws std::out_of_range for another.
constexpr std::size_t RowOfBody(std::int32_t body)
{
    for (std::size_t row = 0; row < kBodyCount; ++row)
        if (kBodies[row] == body) return row;
    throw std::out_of_range("body not in the report");
}
constexpr std::size_t RowOfStar(std::string_view star)
{
    for (std::size_t i = 0; i < kStarCount; ++i)
        if (kStars[i] == star) return kBodyCount + i;
    throw std::out_of_range("star not in the report");
}

// The rows a report lists, each list in report order: every body and star
// unless the command line names fewer. A full selection gives the full
// report's lines; a smaller one the same lines without the rows left out.
struct RowSelection {
    std::vector<std::size_t> bodyRows;  // rows of kBodies
    std::vector<std::size_t> starRows;  // rows from kBodyCount
    bool operator==(const RowSelection&) const = default;

    static const RowSelection& All()
    {
        static const RowSelection all = [] {
            RowSelection rows;
            for (std::size_t row = 0; row < kRowCount; ++row) (row < kBodyCount ? rows.bodyRows : rows.starRows).push_back(row);
            return rows;
        }();
        return all;
    }
};

// Library flag bits the calculation sets.
inline constexpr std::int32_t kSpeedFlag = 256;
inline constexpr std::int32_t kSiderealFlag = 65536;

// Library flag bits of the ephemeris a body's position came from, in the
// status its call returns. The calls ask for none, and the library uses its
// data files; where they do not reach, it falls back on its analytic
// ephemeris and returns kAnalyticEphemerisFlag without kFilesEphemerisFlag.
inline constexpr std::int32_t kFilesEphemerisFlag = 2;
inline constexpr std::int32_t kAnalyticEphemerisFlag = 4;

// The flags of the body calls and of the star calls in a zodiac.
constexpr std::int32_t BodyCalcFlags(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? kSpeedFlag | kSiderealFlag : kSpeedFlag;
}
constexpr std::int32_t StarCalcFlags(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? kSiderealFlag : 0;
}

inline constexpr const char* kTropicalHeader = "Geocentric Tropical Zodiac";
inline constexpr const char* kSiderealHeader = "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)";
inline constexpr const char* kColumnHeader = "Planet/Star        Long      Lat    Dist   Motion";
inline constexpr const char* kUnitHeader = "                  DgSgMn    +N/-S    AU   LoDg/Da";
inline constexpr const char* kNoData = "  no ephemeris data";

}  // namespace qsez
