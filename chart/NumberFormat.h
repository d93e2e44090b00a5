// Fixed-point number fields of the report rows.
#pragma once

#include <string>
#include <string_view>

namespace qsez {

// The value with exactly `decimals` digits after `separator`, space-filled on
// the left to `width` and never cut. The magnitude is first rounded to 18
// significant digits, then half away from zero at the last decimal; a value
// that rounds to zero carries no sign. INF, -INF and NAN for the others.
std::string FormatFixed(double value, int width, int decimals, char separator);

// The separator to use for a locale's decimal point text: its only character,
// or '.' when the text is empty, longer than one character or not ASCII.
char DecimalSeparatorFrom(std::string_view localeDecimalPoint);

}  // namespace qsez
