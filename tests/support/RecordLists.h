// The tests' own lists of bodies and stars, kept apart from the records in
// chart/Bodies.h on purpose so that they check them, and the guards such a
// list goes through: when a body or a star is added to the records, the
// guard names the file and the list to extend, where a test would otherwise
// compare against too short a list or read past its end.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "ReportLayout.h"

namespace qsez::test {

// The id of each star row in sez-report's CSV and JSON, in report order:
// the name asked of the library, without the spaces that pad it.
inline constexpr const char* kStarIds[] = {"Arcturus", "Spica", "Aldebaran", "Antares", "Gal. Center"};

// Succeeds when a list of a test's own holds one entry per record; else says
// which list to edit and how.
inline testing::AssertionResult ListHoldsOnePerRecord(const std::string& list, std::size_t entries,
                                                      const std::string& records, std::size_t recordCount,
                                                      const std::string& entry)
{
    if (entries == recordCount) return testing::AssertionSuccess();
    return testing::AssertionFailure() << list << " holds " << entries << " entries, chart/Bodies.h's " << records
                                       << " " << recordCount << ": " << (entries < recordCount ? "add" : "remove")
                                       << " " << entry << " there, in report order";
}

inline testing::AssertionResult StarIdsHoldEveryStar()
{
    return ListHoldsOnePerRecord("tests/support/RecordLists.h's kStarIds", std::size(kStarIds), "kStarRecords",
                                 kStarCount, "the new star's id (its name as asked, without trailing spaces)");
}

// The id of a row in the CSV and JSON: the body's number, or the star's id;
// "(past kStarIds)" for a star the list lacks (StarIdsHoldEveryStar says so).
inline std::string RowId(std::size_t row)
{
    if (row < kBodyCount) return std::to_string(kBodies[row]);
    const std::size_t star = row - kBodyCount;
    return star < std::size(kStarIds) ? kStarIds[star] : "(past kStarIds)";
}

// Succeeds when `listed` and `apart` together hold the body numbers of
// chart/Bodies.h's kBodyRecords, each once; else names each body missing or
// extra and the list to edit. `apart` holds the bodies a test leaves out of
// `listed` on purpose, with the reason in `howToAdd`.
inline testing::AssertionResult ListHoldsEveryBody(const std::string& list, const std::set<std::int32_t>& listed,
                                                   const std::string& howToAdd,
                                                   const std::set<std::int32_t>& apart = {})
{
    std::set<std::int32_t> records(kBodies.begin(), kBodies.end());
    std::string missing;
    std::string extra;
    for (const std::int32_t body : records)
        if (!listed.count(body) && !apart.count(body)) missing += " " + std::to_string(body);
    for (const std::set<std::int32_t>* side : {&listed, &apart})
        for (const std::int32_t body : *side)
            if (!records.count(body) || (side == &apart && listed.count(body))) extra += " " + std::to_string(body);
    if (missing.empty() && extra.empty()) return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    if (!missing.empty())
        failure << list << " lacks the body numbers" << missing << " of chart/Bodies.h's kBodyRecords: " << howToAdd
                << ".";
    if (!extra.empty())
        failure << (missing.empty() ? "" : " ") << list << " holds the body numbers" << extra
                << " that chart/Bodies.h's kBodyRecords lacks or that are listed twice: remove them there.";
    return failure;
}

// Succeeds when a stored report table (tests/data/report-*.txt, its lines)
// has a row per record, counted by its own layout: three header lines, the
// body rows, a line of one space, the star rows, an empty line. Its rows
// come from tests/golden_reports.cpp's own lists.
inline testing::AssertionResult StoredTableHoldsEveryRecord(const std::vector<std::string>& lines,
                                                            const std::string& file)
{
    const auto space = std::find(lines.begin(), lines.end(), " ");
    const auto empty = std::find(space, lines.end(), "");
    const std::size_t bodies = static_cast<std::size_t>(std::max<std::ptrdiff_t>(space - lines.begin() - 3, 0));
    const std::size_t stars = space == lines.end() ? 0 : static_cast<std::size_t>(empty - space - 1);
    if (bodies == kBodyCount && stars == kStarCount) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "tests/data/" << file << " holds " << bodies << " body rows and " << stars
           << " star rows, chart/Bodies.h's records " << kBodyCount << " bodies and " << kStarCount
           << " stars: add each new one to kBodies or kStars in tests/golden_reports.cpp (lists of its own, kept "
              "apart from chart/ on purpose), run tests/data/regenerate-reports BUILD and commit the new tables";
}

}  // namespace qsez::test
