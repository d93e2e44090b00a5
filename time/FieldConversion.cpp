/*
 * Converts field text to 32-bit integers and words the failures. StrToInt strips spaces, sign and
 * hexadecimal prefix, then leaves the digits to ReadDigits; a false from there becomes a
 * ConversionError that quotes the text as given. FailureMessage gets that message back from a
 * caught exception, and WithFullStop finishes a message for display.
 */
#include "FieldConversion.h"

namespace qsez {

namespace {

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Reads the rest of the text as digits of the base into magnitude; fails on
// an empty rest, a foreign character or a value above limit.
bool ReadDigits(std::string_view digits, unsigned base, std::uint64_t limit,
                std::uint64_t& magnitude)
{
    if (digits.empty()) return false;
    magnitude = 0;
    for (const char c : digits) {
        const int value = HexDigitValue(c);
        if (value < 0 || static_cast<unsigned>(value) >= base) return false;
        magnitude = magnitude * base + static_cast<unsigned>(value);
        // Checked after each digit, so magnitude is within limit before the next multiplication
        // and long input cannot overflow 64 bits.
        if (magnitude > limit) return false;
    }
    return true;
}

}  // namespace

namespace {

std::string NotAnIntegerMessage(std::string_view text)
{
    std::string message;
    message.reserve(text.size() + 32);
    message.append(1, '\'').append(text).append("' is not a valid integer value");
    return message;
}

}  // namespace

ConversionError::ConversionError(std::string_view text, std::optional<MomentField> field)
    : std::runtime_error(NotAnIntegerMessage(text)), message_(NotAnIntegerMessage(text)), field_(field)
{
}

std::string FailureMessage(const std::exception& failure)
{
    // what() would cut the message at a zero character in the field, so the stored string is used
    // instead.
    if (const auto* conversion = dynamic_cast<const ConversionError*>(&failure)) return conversion->Message();
    return failure.what();
}

std::int32_t StrToInt(std::string_view text, std::optional<MomentField> field)
{
    std::string_view rest = text;
    while (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);

    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    std::uint64_t magnitude = 0;
    // The sign comes before the prefix, so -$10 gives -16, while $FFFFFFFF without a sign gives
    // -1.
    if (!rest.empty() && (rest.front() == '$' || rest.front() == 'x' || rest.front() == 'X')) {
        rest.remove_prefix(1);
        if (!ReadDigits(rest, 16, 0xFFFFFFFFu, magnitude)) throw ConversionError(text, field);
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        rest.remove_prefix(2);
        if (!ReadDigits(rest, 16, 0xFFFFFFFFu, magnitude)) throw ConversionError(text, field);
    } else {
        // A negative number may reach one further, since -2147483648 has no positive counterpart
        // in 32 bits.
        const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
        if (!ReadDigits(rest, 10, limit, magnitude)) throw ConversionError(text, field);
    }

    // Unsigned arithmetic keeps the 32-bit pattern and the negation defined
    // for every value, -2147483648 and -$80000000 included.
    std::uint32_t pattern = static_cast<std::uint32_t>(magnitude);
    if (negative) pattern = 0u - pattern;
    return static_cast<std::int32_t>(pattern);
}

std::string WithFullStop(std::string message)
{
    // The cast makes bytes above 127 count as above '.', also where char is signed. A final '?'
    // gets a full stop, a final '!' does not.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') message += '.';
    return message;
}

}  // namespace qsez
