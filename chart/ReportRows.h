// The text of one body row or star row, from what the library answered.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "Ephemeris.h"

namespace qsez {

// The name field and position text of a body row. A negative status gives
// the "no ephemeris data" text in place of the numbers; the library's name
// "2003 UB313" is shown as Eris.
std::string BodyRowText(std::string_view libraryName, std::int32_t status, const Position& xx,
                        char decimalSeparator);

// A star row, with the name the library wrote back.
std::string StarRowText(std::string_view starName, std::int32_t status, const Position& xx,
                        char decimalSeparator);

}  // namespace qsez
