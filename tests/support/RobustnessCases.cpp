#include "RobustnessCases.h"

#include <initializer_list>

#include "ReportLayout.h"

namespace qsez::test {

const std::vector<ExtremeInputCase>& ExtremeInputCases()
{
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

std::set<std::size_t> Rows(std::initializer_list<std::int32_t> bodies, std::initializer_list<const char*> stars)
{
    std::set<std::size_t> rows;
    for (const std::int32_t body : bodies) rows.insert(RowOfBody(body));
    for (const char* star : stars) rows.insert(RowOfStar(star));
    return rows;
}

}  // namespace

// The built-in ephemeris covers the planets, the Moon and the nodes; Chiron,
// Pholus, Ceres (15-17) and 1009001 need asteroid files; of the stars the
// library knows Spica without its star file.
const std::vector<MissingDataCase>& MissingDataCases()
{
    const std::initializer_list<const char*> catalogueStars = {"Arcturus", "Aldebaran  ", "Antares    ",
                                                               "Gal. Center"};
    static const std::vector<MissingDataCase> cases = {
        {"EmptyFolder", {}, Rows({15, 16, 17, 1009001}, catalogueStars)},
        {"PlanetsAndStarsOnly", {"sepl_18.se1", "sefstars.txt"}, Rows({15, 16, 17, 1009001}, {})},
        {"MoonAndAsteroidsOnly", {"semo_18.se1", "seas_18.se1"}, Rows({1009001}, catalogueStars)},
    };
    return cases;
}

}  // namespace qsez::test
