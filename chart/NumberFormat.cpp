#include "NumberFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace qsez {

namespace {

constexpr int kSignificantDigits = 18;

// Adds one unit at the last digit of a run of decimal digits; returns true
// when the carry runs out of the front (999 -> 000).
bool IncrementDigits(char* first, char* last)
{
    while (last != first) {
        --last;
        if (*last != '9') {
            ++*last;
            return false;
        }
        *last = '0';
    }
    return true;
}

}  // namespace

// Built in one string with no temporaries: this runs four times per report
// row, and the report is rebuilt on every keystroke in the window.
std::string FormatFixed(double value, int width, int decimals, char separator)
{
    std::string text;
    if (std::isnan(value)) {
        text = "NAN";
    } else if (std::isinf(value)) {
        text = value < 0 ? "-INF" : "INF";
    } else if (decimals < 0) {
        throw std::invalid_argument("FormatFixed: negative number of decimals");
    } else {
        // 18 significant digits of the magnitude, d.ddd...e±XX.
        char scientific[32];
        const auto result = std::to_chars(scientific, scientific + sizeof scientific, std::fabs(value),
                                          std::chars_format::scientific, kSignificantDigits - 1);
        const char* e = std::find(scientific, result.ptr, 'e');
        int exponent = 0;
        std::from_chars(e + 1 + (e[1] == '+'), result.ptr, exponent);
        char digits[kSignificantDigits];
        const std::size_t digitCount = std::remove_copy(static_cast<const char*>(scientific), e, digits, '.') - digits;

        // All digits shown, integer part first; the decimal string of the
        // magnitude is the significant digits after any leading zeros.
        const std::size_t integerCount = exponent >= 0 ? static_cast<std::size_t>(exponent) + 1 : 1;
        const std::size_t leadingZeros = exponent >= 0 ? 0 : static_cast<std::size_t>(-exponent);
        const std::size_t shown = integerCount + static_cast<std::size_t>(decimals);
        text.reserve(shown + 2);
        text.push_back('-');
        text.append(std::min(leadingZeros, shown), '0');
        text.append(digits, std::min(digitCount, shown - std::min(leadingZeros, shown)));
        text.resize(1 + shown, '0');

        // Half away from zero at the last shown decimal: look at the first
        // digit not shown.
        const std::size_t next = shown;  // index into the decimal string
        const bool roundUp = next >= leadingZeros && next - leadingZeros < digitCount &&
                             digits[next - leadingZeros] >= '5';
        if (roundUp && IncrementDigits(text.data() + 1, text.data() + text.size()))
            text.insert(1, 1, '1');

        const bool isZero = text.find_first_not_of('0', 1) == std::string::npos;
        if (decimals > 0) text.insert(text.size() - static_cast<std::size_t>(decimals), 1, separator);
        if (value >= 0 || isZero) text.erase(0, 1);
    }
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

char DecimalSeparatorFrom(std::string_view localeDecimalPoint)
{
    if (localeDecimalPoint.size() == 1 && static_cast<unsigned char>(localeDecimalPoint[0]) < 0x80)
        return localeDecimalPoint[0];
    return '.';
}

}  // namespace qsez
