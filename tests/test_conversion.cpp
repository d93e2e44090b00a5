/*
 * Checks how field text becomes a 32-bit integer and how an error message gets its closing full
 * stop. Two tables drive the parsing tests: one pairs each text with its value, the other lists
 * texts that must throw ConversionError with the text quoted in the message. Two plain tests cover
 * what the tables leave out, a NUL inside the text and the rule for adding the full stop.
 */
#include <gtest/gtest.h>

#include <ostream>

#include <climits>

#include "FieldConversion.h"

namespace {

struct Accepted {
    // Becomes part of the test's name, so it must be unique within its table and hold only
    // letters, digits or underscores.
    const char* name;
    const char* text;
    std::int32_t value;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const Accepted& c, std::ostream* os) { *os << c.name; }

class StrToIntAccepts : public testing::TestWithParam<Accepted> {};

TEST_P(StrToIntAccepts, GivesTheValue)
{
    EXPECT_EQ(qsez::StrToInt(GetParam().text), GetParam().value);
}

// Decimal text must fit the signed range, but hexadecimal may fill all 32 bits and is read as
// two's complement: $FFFFFFFF is -1. A minus sign then negates that value, so -$FFFFFFFF gives 1,
// and -$80000000 wraps back to INT_MIN.
INSTANTIATE_TEST_SUITE_P(
    Fields, StrToIntAccepts,
    testing::Values(Accepted{"Zero", "0", 0}, Accepted{"LeadingZeros", "0007", 7},
                    Accepted{"LeadingSpaces", "   12", 12}, Accepted{"PlusSign", "+7", 7},
                    Accepted{"SpacesThenSign", "  -5", -5}, Accepted{"MinusZero", "-0", 0},
                    Accepted{"Largest", "2147483647", INT_MAX},
                    Accepted{"Smallest", "-2147483648", INT_MIN},
                    Accepted{"DollarAllOnesIsMinusOne", "$FFFFFFFF", -1},
                    Accepted{"NegatedHex", "-$10", -16}, Accepted{"LowerX", "x1a", 26},
                    Accepted{"UpperX", "X1A", 26}, Accepted{"ZeroX", "0x10", 16},
                    Accepted{"ZeroUpperX", "0XfF", 255}, Accepted{"HexTopBit", "$80000000", INT_MIN},
                    Accepted{"NegatedHexTopBit", "-$80000000", INT_MIN},
                    Accepted{"NegatedHexMinusOne", "-$FFFFFFFF", 1},
                    Accepted{"HexLeadingZeros", "$0000000001", 1},
                    Accepted{"SpacesSignHex", " +$7FFFFFFF", INT_MAX}),
    [](const auto& info) { return std::string(info.param.name); });

struct Rejected {
    const char* name;
    const char* text;
};

// Listed by name, not by bytes, in test output.
void PrintTo(const Rejected& c, std::ostream* os) { *os << c.name; }

class StrToIntRejects : public testing::TestWithParam<Rejected> {};

TEST_P(StrToIntRejects, WithTheFieldTextInTheMessage)
{
    const std::string text = GetParam().text;
    try {
        qsez::StrToInt(text);
        // Reached only if nothing was thrown. An exception of another type passes the catch below
        // and fails the test as well.
        FAIL() << "accepted '" << text << "'";
    } catch (const qsez::ConversionError& error) {
        EXPECT_EQ(std::string(error.what()), "'" + text + "' is not a valid integer value");
    }
}

// Leading spaces are allowed, but a tab, a trailing space or a space after the sign is not. The
// range cases lie one step outside: 2147483648 is INT_MAX + 1, and $100000000 needs a 33rd bit.
INSTANTIATE_TEST_SUITE_P(
    Fields, StrToIntRejects,
    testing::Values(Rejected{"Empty", ""}, Rejected{"SpacesOnly", "   "}, Rejected{"SignOnly", "-"},
                    Rejected{"DollarOnly", "$"}, Rejected{"ZeroXOnly", "0x"},
                    Rejected{"SignThenPrefixOnly", "-x"}, Rejected{"SpaceAfterSign", "- 5"},
                    Rejected{"TrailingSpace", "5 "}, Rejected{"TrailingLetter", "12a"},
                    Rejected{"Tab", "\t5"}, Rejected{"TwoSigns", "+-5"},
                    Rejected{"Decimal", "1.5"}, Rejected{"AboveRange", "2147483648"},
                    Rejected{"BelowRange", "-2147483649"}, Rejected{"Huge", "99999999999999999999"},
                    Rejected{"HexOver32Bits", "$100000000"}, Rejected{"HexBadDigit", "$1G"},
                    Rejected{"SignAfterPrefix", "0x-1"}, Rejected{"ArabicDigit", "\xd9\xa3"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StrToInt, EmbeddedNulIsNotTheEndOfTheText)
{
    // The length of 4 takes in the NUL and the 3; without it the view would end at "12", a valid
    // number. The literal is split because "\03" would be read as a single octal escape.
    EXPECT_THROW(qsez::StrToInt(std::string_view("12\0" "3", 4)), qsez::ConversionError);
}

// The last character is compared with the full stop by its code: a slash, the very next code, gets
// one added, while a hyphen, comma, bracket or space sorts below it and does not. Empty text stays
// empty.
TEST(WithFullStop, AddsAFullStopOnlyAfterCharactersAboveIt)
{
    const std::pair<std::string, std::string> cases[] = {
        {"'12a' is not a valid integer value", "'12a' is not a valid integer value."},
        {"Ends in a full stop.", "Ends in a full stop."},
        {"Ends in a space ", "Ends in a space "},
        {"Bang!", "Bang!"},
        {"(paren)", "(paren)"},
        {"comma,", "comma,"},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"digit 7", "digit 7."},
        {"", ""},
    };
    for (const auto& [message, shown] : cases) EXPECT_EQ(qsez::WithFullStop(message), shown) << message;
}

}  // namespace
