/*
 * Supplies two tables of test cases, each built once on the first call and handed out by reference
 * from then on. The field extremes are written out by hand with the notices they should give. The
 * missing-data cases list only a name and files. Their expected rows are worked out by running the
 * Swiss Ephemeris against a folder holding just those files, so the first request for them does
 * real library work.
 */
#include "RobustnessCases.h"

#include <cstdio>

#include <swephexp.h>

#include "DataFolder.h"
#include "ReportLayout.h"

namespace qsez::test {

const std::vector<ExtremeInputCase>& ExtremeInputCases()
{
    // Many values fit a valid date only when cut to 16 bits: 65566 is 65536 + 30, and $7FFF001E
    // ends in $001E, also 30. Where both notices are expected, the accuracy one comes first.
    static const std::vector<ExtremeInputCase> cases = {
        {"Day30Plus65536", {"10", "65566", "1999", "22", "45", "0"}, {}},
        {"DayWithLow16BitsOf30AtTopOfRange", {"10", "$7FFF001E", "1999", "22", "45", "0"}, {}},
        {"NegativeDayWithLow16BitsOf30", {"10", "-65506", "1999", "22", "45", "0"}, {}},
        {"Month10Plus65536", {"65546", "30", "1999", "22", "45", "0"}, {}},
        {"Year2000Plus65536", {"1", "1", "67536", "0", "0", "0"}, {kAccuracyNotice}},
        {"HourIntMax", {"1", "1", "2000", "2147483647", "0", "0"}, {kHourNotice}},
        {"MinuteAndSecondIntMax", {"1", "1", "2000", "0", "2147483647", "2147483647"}, {}},
        {"HourIntMin", {"1", "1", "2000", "-2147483648", "0", "0"}, {kHourNotice}},
        {"MinuteAndSecondIntMin", {"1", "1", "2000", "12", "-2147483648", "-2147483648"}, {}},
        {"MinuteIntMaxSecondIntMin", {"1", "1", "2000", "12", "2147483647", "-2147483648"}, {}},
        {"AllTimeFieldsIntMax", {"1", "1", "2000", "2147483647", "2147483647", "2147483647"}, {kHourNotice}},
        {"HourAllOnesHex", {"1", "1", "2000", "$FFFFFFFF", "0", "0"}, {kHourNotice}},
        {"MinuteAndSecondAllOnesHex", {"1", "1", "2000", "12", "$FFFFFFFF", "0xFFFFFFFF"}, {}},
        {"AllTimeFieldsAllOnesHex", {"1", "1", "2000", "$FFFFFFFF", "$FFFFFFFF", "$FFFFFFFF"}, {kHourNotice}},
        {"Hour25Minute90SecondMinus5", {"10", "30", "1999", "25", "90", "-5"}, {kHourNotice}},
        {"Year1", {"1", "1", "1", "0", "0", "0"}, {kAccuracyNotice}},
        {"Year9999", {"12", "31", "9999", "23", "59", "59"}, {kAccuracyNotice}},
        {"AllFieldsNearIntMaxWithValidLow16Bits",
         {"$7FFF000C", "$7FFF001F", "$7FFF270F", "$7FFFFFFF", "$7FFFFFFF", "$7FFFFFFF"},
         {kAccuracyNotice, kHourNotice}},
        {"AllFieldsNearIntMinWithValidLow16Bits",
         {"$8000000C", "$8000001F", "$8000270F", "$80000000", "$80000000", "$80000000"},
         {kAccuracyNotice, kHourNotice}},
        {"Year1WithHourIntMin", {"1", "1", "1", "-2147483648", "0", "0"}, {kAccuracyNotice, kHourNotice}},
    };
    return cases;
}

namespace {

// The rows whose library call fails with only these Debian files in its
// folder, asked of the library directly at the report's moment.
std::set<std::size_t> Rows(const std::vector<std::string>& files)
{
    std::set<std::size_t> rows;
    // Declared before the library calls, so it outlives swe_close below and the library has
    // released its files by then.
    const DataFolder folder(files);
    swe_set_ephe_path(folder.Path().c_str());
    // 22.75 is 22:45 UT.
    const double jdUt = swe_julday(1999, 10, 30, 22.75, SE_GREG_CAL);
    double xx[6] = {};
    char serr[AS_MAXCH] = "";
    // Only a negative return counts as failure. Falling back to the built-in ephemeris may fill
    // serr yet still succeeds.
    for (const std::int32_t body : kBodies)
        if (swe_calc_ut(jdUt, body, SEFLG_SPEED, xx, serr) < 0) rows.insert(RowOfBody(body));
    for (const char* star : kStars) {
        // The library writes the full star name back into this buffer, hence a fresh, writable,
        // double-sized copy for each star. The row is looked up from the untouched original.
        char name[2 * SE_MAX_STNAME] = {};
        std::snprintf(name, sizeof name, "%s", star);
        if (swe_fixstar_ut(name, jdUt, 0, xx, serr) < 0) rows.insert(RowOfStar(star));
    }
    // The library's state is global to the process: closing it keeps one case's files out of the
    // next.
    swe_close();
    return rows;
}

MissingDataCase Case(const char* name, const std::vector<std::string>& files) { return {name, files, Rows(files)}; }

}  // namespace

// The built-in ephemeris covers the planets, the Moon and the nodes; the
// asteroids need their files and most stars the star file (which bodies and
// stars these are the library says).
const std::vector<MissingDataCase>& MissingDataCases()
{
    // Building this resets the library's data path, so a test that sets its own must do so after
    // the first call.
    static const std::vector<MissingDataCase> cases = {
        Case("EmptyFolder", {}),
        Case("PlanetsAndStarsOnly", {"sepl_18.se1", "sefstars.txt"}),
        Case("MoonAndAsteroidsOnly", {"semo_18.se1", "seas_18.se1"}),
    };
    return cases;
}

}  // namespace qsez::test
