#include "NumberFormat.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace qsez {

namespace {

constexpr int kSignificantDigits = 18;

std::string PadLeft(std::string text, int width)
{
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// Adds one unit at the last digit of a string of decimal digits; returns true
// when the carry runs out of the front (999 -> 000).
bool IncrementDigits(std::string& digits)
{
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it != '9') {
            ++*it;
            return false;
        }
        *it = '0';
    }
    return true;
}

}  // namespace

std::string FormatFixed(double value, int width, int decimals, char separator)
{
    if (std::isnan(value)) return PadLeft("NAN", width);
    if (std::isinf(value)) return PadLeft(value < 0 ? "-INF" : "INF", width);

    // 18 significant digits of the magnitude, d.ddd...e±XX.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view scientific(buffer, result.ptr - buffer);
    const std::size_t e = scientific.find('e');
    std::string digits;
    for (const char c : scientific.substr(0, e))
        if (c != '.') digits += c;
    const int exponent = std::atoi(std::string(scientific.substr(e + 1)).c_str());

    // Split into integer digits and fraction digits at the decimal point.
    std::string integerPart;
    std::string fraction;
    if (exponent >= 0) {
        const std::size_t integerCount = static_cast<std::size_t>(exponent) + 1;
        if (digits.size() < integerCount) digits.append(integerCount - digits.size(), '0');
        integerPart = digits.substr(0, integerCount);
        fraction = digits.substr(integerCount);
    } else {
        integerPart = "0";
        fraction = std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    }

    // Half away from zero at the last shown decimal.
    const std::size_t shown = static_cast<std::size_t>(decimals);
    const bool roundUp = fraction.size() > shown && fraction[shown] >= '5';
    fraction.resize(shown, '0');
    if (roundUp && IncrementDigits(fraction) && IncrementDigits(integerPart))
        integerPart.insert(0, 1, '1');

    const bool isZero = integerPart.find_first_not_of('0') == std::string::npos &&
                        fraction.find_first_not_of('0') == std::string::npos;
    std::string text = (value < 0 && !isZero) ? "-" : "";
    text += integerPart;
    if (decimals > 0) {
        text += separator;
        text += fraction;
    }
    return PadLeft(std::move(text), width);
}

char DecimalSeparatorFrom(std::string_view localeDecimalPoint)
{
    if (localeDecimalPoint.size() == 1 && static_cast<unsigned char>(localeDecimalPoint[0]) < 0x80)
        return localeDecimalPoint[0];
    return '.';
}

}  // namespace qsez
