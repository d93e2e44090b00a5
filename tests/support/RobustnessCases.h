// The hostile conditions both the chart tests and the window tests go
// through: field values at the edges of what the checks accept, and
// ephemeris data folders that lack some of Debian's files.
#pragma once

#include <array>
#include <cstddef>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace qsez::test {

inline constexpr const char* kAccuracyNotice =
    "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.";
inline constexpr const char* kHourNotice = "The GMT hour should be between 0 and 24.";

// Month, day, year, GMT hour, minute and second as typed, and the notices
// ("Error" boxes) they give, in order. Each gives a full report.
struct ExtremeInputCase {
    const char* name;
    std::array<std::string, 6> fields;
    std::vector<std::string> notices;
};

const std::vector<ExtremeInputCase>& ExtremeInputCases();

// The Debian data files a folder holds, and the report rows that then say
// "no ephemeris data"; the other rows show the positions of the full data.
struct MissingDataCase {
    const char* name;
    std::vector<std::string> files;
    std::set<std::size_t> noDataRows;
};

const std::vector<MissingDataCase>& MissingDataCases();

inline std::ostream& operator<<(std::ostream& out, const ExtremeInputCase& c) { return out << c.name; }
inline std::ostream& operator<<(std::ostream& out, const MissingDataCase& c) { return out << c.name; }

}  // namespace qsez::test
