// The zodiac sign of a longitude and its position text.
#pragma once

#include <array>
#include <string>

namespace qsez {

// Two-letter abbreviations of the signs, one for each 30 degrees from 0.
inline constexpr std::array<const char*, 12> SignAbbr = {"AR", "TA", "GE", "CN", "LE", "VI",
                                                         "LI", "SC", "SA", "CP", "AQ", "PI"};

// The signs' names, in the same order.
inline constexpr std::array<const char*, 12> SignName = {"Aries", "Taurus",  "Gemini",      "Cancer",
                                                         "Leo",   "Virgo",   "Libra",       "Scorpio",
                                                         "Sagittarius", "Capricorn", "Aquarius", "Pisces"};
static_assert(SignName.size() == SignAbbr.size());

// The sign of a longitude in degrees, 0 (Aries) to 11 (Pisces); any finite
// value is taken modulo 360.
int SignOf(double longitude);

// Seven characters: degrees within the sign right-justified in 3, the sign's
// abbreviation, then arcminutes in 2 digits, rounded to the nearest minute.
// Longitudes outside 0..360 are taken modulo 360; a non-finite one gives
// NAN, INF or -INF right-justified in 7.
std::string DegSignMin(double longitude);

}  // namespace qsez
