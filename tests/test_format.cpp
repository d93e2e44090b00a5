/*
 * Checks how longitudes and plain numbers become fixed-width text, and the angle reduction beneath
 * such work. Two tables of named cases feed parameterized tests that compare whole strings, so
 * padding, rounding and sign are all pinned at once. Further tests loop over values picked for
 * their edges: sign boundaries, whole turns, tiny negatives and extreme magnitudes. The tests
 * share no mutable state and can run in any order.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Angles.h"
#include "DegSignMin.h"
#include "NumberFormat.h"

namespace {

// One longitude in degrees with its exact expected text. The name also becomes the suffix of the
// generated test's name, so it must be unique within the table and use only letters, digits or
// underscores.
struct PositionCase {
    const char* name;
    double longitude;
    const char* text;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const PositionCase& c, std::ostream* os) { *os << c.name; }

class DegSignMinText : public testing::TestWithParam<PositionCase> {};

TEST_P(DegSignMinText, IsSevenCharacters)
{
    // Compares the whole text: degrees right-aligned in three columns, two letters of sign, two
    // digits of minutes. Non-finite input fills the same seven columns.
    EXPECT_EQ(qsez::DegSignMin(GetParam().longitude), GetParam().text);
}

constexpr double kInf = std::numeric_limits<double>::infinity();

INSTANTIATE_TEST_SUITE_P(
    Longitudes, DegSignMinText,
    testing::Values(PositionCase{"Zero", 0.0, "  0AR00"},
                    PositionCase{"RoundsToNearestMinute", 127.0999, "  7LE06"},
                    PositionCase{"RoundsIntoNextSign", 29.995, "  0TA00"},
                    PositionCase{"LastMinuteOfPisces", 359.99, " 29PI59"},
                    PositionCase{"TwoDigitDegrees", 15.0, " 15AR00"},
                    PositionCase{"Scorpio", 218.512, "  8SC31"},
                    PositionCase{"HalfMinuteBelowFullCircle", 359.9916, " 29PI59"},
                    PositionCase{"FullCircleWrapsToAries", 359.99999, "  0AR00"},
                    PositionCase{"ExactlyFullCircle", 360.0, "  0AR00"},
                    PositionCase{"NegativeIsTakenModulo360", -10.0, " 20PI00"},
                    PositionCase{"TinyNegative", -1e-300, "  0AR00"},
                    PositionCase{"Above360", 725.5, "  5AR30"},
                    PositionCase{"NaN", std::nan(""), "    NAN"},
                    PositionCase{"Infinity", kInf, "    INF"},
                    PositionCase{"MinusInfinity", -kInf, "   -INF"}),
    [](const auto& info) { return std::string(info.param.name); });

// The sign that events, the series' CSV and JSON and the report's text
// all take from a longitude: 0 Aries to 11 Pisces, each 30 degrees wide
// from its first degree, the circle taken modulo 360.
TEST(SignOf, ThirtyDegreesEachFromAries)
{
    // No rounding to minutes happens here: 29.999999 is still sign 0, though DegSignMin already
    // shows 29.995 in the next sign. The value -1e-300 guards the index range, because adding 360
    // gives exactly 360.0, and dividing that by 30 would yield 12.
    const struct {
        double longitude;
        int sign;
    } cases[] = {
        {0.0, 0},   {29.999999, 0}, {30.0, 1},   {59.5, 1},     {180.0, 6},  {329.9999, 10},
        {330.0, 11}, {359.9999999, 11}, {360.0, 0}, {390.0, 1}, {725.5, 0},  {-10.0, 11},
        {-30.0, 11}, {-30.000001, 10}, {-1e-300, 0}, {-360.0, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(qsez::SignOf(c.longitude), c.sign) << c.longitude;
}

TEST(DegSignMin, AnyFiniteLongitudeGivesDegreesSignAndMinutes)
{
    // Magnitudes where a double no longer resolves minutes, or even degrees, so only the shape and
    // ranges of the text are checked, not a particular position.
    for (const double longitude : {1e300, -1e300, 1e17, -7e15, 4.9e-324, 1e-17, 359.9999999999}) {
        const std::string text = qsez::DegSignMin(longitude);
        // Must be an ASSERT: it leaves the test on a wrong length, before the fixed offsets below
        // are read.
        ASSERT_EQ(text.size(), 7u) << longitude;
        EXPECT_EQ(text[0], ' ');
        // The two columns may begin with a space, as in " 0"; stoi skips it.
        const int degrees = std::stoi(text.substr(1, 2));
        EXPECT_TRUE(degrees >= 0 && degrees <= 29) << text;
        // The left side is a std::string, so this compares characters, not pointers.
        EXPECT_NE(std::find_if(qsez::SignAbbr.begin(), qsez::SignAbbr.end(),
                               [&](const char* abbr) { return text.substr(3, 2) == abbr; }),
                  qsez::SignAbbr.end())
            << text;
        const int minutes = std::stoi(text.substr(5, 2));
        EXPECT_TRUE(minutes >= 0 && minutes <= 59) << text;
    }
}

// The width is a minimum, not a limit: longer text is expected in full, never cut.
struct NumberCase {
    const char* name;
    double value;
    int width, decimals;
    const char* text;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const NumberCase& c, std::ostream* os) { *os << c.name; }

class FormatFixedText : public testing::TestWithParam<NumberCase> {};

TEST_P(FormatFixedText, RoundsHalfAwayFromZero)
{
    const NumberCase& c = GetParam();
    // Passes the separator explicitly, so the expected texts don't depend on the locale.
    EXPECT_EQ(qsez::FormatFixed(c.value, c.width, c.decimals, '.'), c.text);
}

INSTANTIATE_TEST_SUITE_P(
    Numbers, FormatFixedText,
    testing::Values(NumberCase{"HalfUp", 0.0625, 7, 3, "  0.063"},
                    NumberCase{"HalfUpNegative", -0.0625, 7, 3, " -0.063"},
                    NumberCase{"HalfUpFourDecimals", 0.03125, 7, 4, " 0.0313"},
                    NumberCase{"Latitude", -1.8764, 7, 3, " -1.876"},
                    NumberCase{"Distance", 0.987654, 7, 3, "  0.988"},
                    NumberCase{"Motion", -0.41234, 7, 4, "-0.4123"},
                    NumberCase{"NegativeRoundsToZeroWithoutSign", -0.0004, 7, 3, "  0.000"},
                    NumberCase{"NegativeJustRoundsAway", -0.0006, 7, 3, " -0.001"},
                    NumberCase{"TinyNegativeMotion", -0.00004, 7, 4, " 0.0000"},
                    NumberCase{"MinusZero", -0.0, 7, 3, "  0.000"},
                    NumberCase{"FillsTheFieldExactly", 13.2, 7, 4, "13.2000"},
                    NumberCase{"WiderThanTheField", -10.0, 7, 4, "-10.0000"},
                    NumberCase{"CarryIntoNewDigit", 9.99999, 7, 3, " 10.000"},
                    NumberCase{"CarryNegative", -99.999951, 7, 4, "-100.0000"},
                    NumberCase{"EighteenSignificantDigitsFirst", 150000000000000.03125, 7, 4,
                               "150000000000000.0310"},
                    NumberCase{"LargeInteger", 123456789012.0, 7, 3, "123456789012.000"},
                    NumberCase{"Huge", 1e20, 7, 3, "100000000000000000000.000"},
                    NumberCase{"Subnormal", 4.9e-324, 7, 3, "  0.000"},
                    NumberCase{"NaN", std::nan(""), 7, 3, "    NAN"},
                    NumberCase{"Infinity", kInf, 7, 4, "    INF"},
                    NumberCase{"MinusInfinity", -kInf, 7, 3, "   -INF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FormatFixed, UsesTheGivenDecimalSeparator)
{
    EXPECT_EQ(qsez::FormatFixed(-1.8764, 7, 3, ','), " -1,876");
}

TEST(FormatFixed, HugeValuesKeepEveryIntegerDigit)
{
    const std::string text = qsez::FormatFixed(-1.7976931348623157e308, 7, 4, '.');
    // Sign, 309 integer digits, separator and four decimals: 315 characters, far beyond what a
    // small fixed buffer would hold.
    EXPECT_EQ(text.size(), 1 + 309 + 1 + 4u);
    // The minus and the first 18 significant digits, the last of them rounded: the exact value
    // continues ...315708, which becomes ...31571.
    EXPECT_EQ(text.substr(0, 19), "-179769313486231571");
    EXPECT_EQ(text.substr(text.size() - 5), ".0000");
}

TEST(DecimalSeparatorFrom, TakesOneAsciiCharacterOrFallsBackToFullStop)
{
    EXPECT_EQ(qsez::DecimalSeparatorFrom(","), ',');
    EXPECT_EQ(qsez::DecimalSeparatorFrom("."), '.');
    EXPECT_EQ(qsez::DecimalSeparatorFrom(""), '.');
    // Two characters are rejected as a whole; the first is not taken on its own.
    EXPECT_EQ(qsez::DecimalSeparatorFrom(",,"), '.');
    EXPECT_EQ(qsez::DecimalSeparatorFrom("\xd9\xab"), '.');  // Arabic decimal separator, two bytes
}

}  // namespace

namespace {

// The one angle normalisation and the signed difference, at the edges where
// a hand-rolled fmod goes wrong: negative angles, whole turns, and a tiny
// negative value whose sum with the period rounds to the period itself.
TEST(Angles, NormalisedIntoTheirRanges)
{
    // Expected results for one input: normalized lies in [0, 360), signedAngle in (-180, 180].
    struct Case {
        double degrees, normalized, signedAngle;
    };
    // The half turn belongs to the positive end, so both 180 and -180 give 180, while 190 gives
    // -170. For -1e-20 the normalized value is 0 but the signed one keeps -1e-20, so it can't be
    // derived from the normalized result without losing it. 1e6 + 0.5 is 2777 turns (999720) plus
    // 280.5, hence -79.5 signed.
    const Case cases[] = {
        {0.0, 0.0, 0.0},          {359.5, 359.5, -0.5},   {360.0, 0.0, 0.0},     {720.25, 0.25, 0.25},
        {-30.0, 330.0, -30.0},    {-360.0, 0.0, 0.0},     {-1e-20, 0.0, -1e-20}, {180.0, 180.0, 180.0},
        {-180.0, 180.0, 180.0},   {190.0, 190.0, -170.0}, {540.0, 180.0, 180.0}, {-190.0, 170.0, 170.0},
        {1e6 + 0.5, 280.5, -79.5},
    };
    for (const Case& c : cases) {
        // Equality is exact, without tolerance, so a change in the order of the arithmetic can
        // fail here. It doesn't tell 0.0 from -0.0.
        EXPECT_EQ(qsez::Normalized(c.degrees), c.normalized) << c.degrees;
        EXPECT_EQ(qsez::SignedAngle(c.degrees), c.signedAngle) << c.degrees;
    }
    // The same edges with a period other than 360: the result stays below the period, and -90
    // comes out as 90.
    EXPECT_EQ(qsez::PositiveModulo(-1e-20, 180.0), 0.0);
    EXPECT_EQ(qsez::PositiveModulo(-90.0, 180.0), 90.0);
    EXPECT_EQ(qsez::PositiveModulo(450.0, 180.0), 90.0);
}

}  // namespace
