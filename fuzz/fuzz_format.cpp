// Arbitrary doubles through DegSignMin and the number fields, with the
// invariants every result must keep.
//
// Input layout: eight bytes of a double; then one byte each for the field
// width (0..40), the decimals (0..18) and the separator; the rest is a locale
// decimal-point text for DecimalSeparatorFrom.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "DegSignMin.h"
#include "FuzzCheck.h"
#include "NumberFormat.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string_view TrimLeft(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    return first == std::string_view::npos ? std::string_view{} : text.substr(first);
}

void CheckDegSignMin(double longitude)
{
    const std::string text = qsez::DegSignMin(longitude);
    FUZZ_CHECK(text.size() == 7);
    if (!std::isfinite(longitude)) {
        const std::string_view word = std::isnan(longitude) ? "NAN" : longitude < 0 ? "-INF" : "INF";
        FUZZ_CHECK(TrimLeft(text) == word);
        return;
    }
    FUZZ_CHECK(text[0] == ' ');
    FUZZ_CHECK(text[1] == ' ' || text[1] == '1' || text[1] == '2');
    FUZZ_CHECK(IsDigit(text[2]) && IsDigit(text[5]) && IsDigit(text[6]));
    const int degrees = (text[1] == ' ' ? 0 : text[1] - '0') * 10 + (text[2] - '0');
    const int minutes = (text[5] - '0') * 10 + (text[6] - '0');
    FUZZ_CHECK(minutes < 60);
    const auto abbr = std::find_if(qsez::SignAbbr.begin(), qsez::SignAbbr.end(),
                                   [&](const char* a) { return text.compare(3, 2, a) == 0; });
    FUZZ_CHECK(abbr != qsez::SignAbbr.end());
    const int sign = static_cast<int>(abbr - qsez::SignAbbr.begin());

    // The text is the longitude modulo 360 to the nearest arcminute: at most
    // half a minute away, measured around the circle.
    double reduced = std::fmod(longitude, 360.0);
    if (reduced < 0) reduced += 360.0;
    const double shown = sign * 1800.0 + degrees * 60.0 + minutes;
    double distance = std::fabs(shown - reduced * 60.0);
    distance = std::min(distance, 21600.0 - distance);
    FUZZ_CHECK(distance <= 0.5 + 1e-6);
}

void CheckFormatFixed(double value, int width, int decimals, char separator)
{
    const std::string text = qsez::FormatFixed(value, width, decimals, separator);
    FUZZ_CHECK(static_cast<int>(text.size()) >= width);
    const std::string_view body = TrimLeft(text);
    // Filled to the width and no further.
    FUZZ_CHECK(text.size() == body.size() || static_cast<int>(text.size()) == width);

    if (!std::isfinite(value)) {
        FUZZ_CHECK(body == (std::isnan(value) ? "NAN" : value < 0 ? "-INF" : "INF"));
        return;
    }
    // [-]digits[separator digits], exactly `decimals` digits after the separator.
    const bool negative = body.starts_with('-');
    std::string number(body.substr(negative ? 1 : 0));
    const std::size_t integerDigits = decimals > 0 ? number.size() - decimals - 1 : number.size();
    FUZZ_CHECK(integerDigits >= 1 && integerDigits <= number.size());
    if (decimals > 0) {
        FUZZ_CHECK(number[integerDigits] == separator);
        number[integerDigits] = '.';
    }
    for (std::size_t i = 0; i < number.size(); ++i)
        FUZZ_CHECK(i == integerDigits || IsDigit(number[i]));
    FUZZ_CHECK(integerDigits == 1 || number[0] != '0');
    const bool allZero = number.find_first_not_of("0.") == std::string::npos;
    FUZZ_CHECK(negative == (value < 0 && !allZero));

    // Read back, the text is the value to within half a unit of its last
    // decimal (plus the rounding to 18 significant digits and the reading).
    double parsed = 0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), parsed);
    FUZZ_CHECK(result.ec == std::errc{} && result.ptr == number.data() + number.size());
    if (negative) parsed = -parsed;
    const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-12) + std::fabs(value) * 1e-15;
    FUZZ_CHECK(std::fabs(parsed - value) <= tolerance);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < sizeof(double)) return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    data += sizeof value;
    size -= sizeof value;

    const int width = size > 0 ? data[0] % 41 : 7;
    const int decimals = size > 1 ? data[1] % 19 : 3;
    const char separator = size > 2 ? static_cast<char>(data[2]) : '.';
    const std::string_view localePoint =
        size > 3 ? std::string_view(reinterpret_cast<const char*>(data) + 3, size - 3) : ".";

    CheckDegSignMin(value);
    CheckFormatFixed(value, width, decimals, separator);
    // The row builders' own fields.
    CheckFormatFixed(value, 7, 3, separator);
    CheckFormatFixed(value, 7, 4, separator);

    const char chosen = qsez::DecimalSeparatorFrom(localePoint);
    FUZZ_CHECK(static_cast<unsigned char>(chosen) < 0x80);
    FUZZ_CHECK(chosen == (localePoint.size() == 1 && static_cast<unsigned char>(localePoint[0]) < 0x80
                              ? localePoint[0]
                              : '.'));
    return 0;
}
