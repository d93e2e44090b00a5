// Texts about the bodies and stars for usage and messages, made from their
// records (Bodies.h) so that they name and count what the program shows.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace qsez {

// The body numbers, runs of consecutive ones joined: "0 to 10, 15, 16, 17,
// 1009001".
std::string BodyNumbersText();

// The usual command-line name of each body that has one: "sun, moon, ...".
std::string BodyNamesText();

// The row of the body with this command-line name, any of its names, in
// lower case; nothing for another.
std::optional<std::size_t> RowOfBodyName(std::string_view name);

// The usual command-line name of each star: "arcturus, spica, ...".
std::string StarNamesText();

// The row (from kBodyCount) of the star with this command-line name, any of
// its names, in lower case; nothing for another.
std::optional<std::size_t> RowOfStarName(std::string_view name);

// A count in English words, "fifteen"; digits from 100 on.
std::string CountWord(std::size_t count);

// `text` filled into lines of at most `width` characters (longer words stand
// alone), the first line after `first`, the others after `indent`; each line
// ends with a newline.
std::string WordWrapped(std::string_view text, std::string_view first, std::string_view indent, std::size_t width);

}  // namespace qsez
