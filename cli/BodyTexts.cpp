/*
 * Writes the lists of names and numbers that usage and error messages show, and looks up typed
 * names in the same record tables, so that the names offered are also names accepted. Bodies and
 * stars share one row numbering: bodies take the rows below kBodyCount and stars follow from
 * kBodyCount on. The lookups compare exactly, so callers lower the name first. CountWord and
 * WordWrapped are plain text helpers that use no records.
 */
#include "BodyTexts.h"

#include <algorithm>

#include "ReportLayout.h"

namespace qsez {

std::string BodyNumbersText()
{
    std::string text;
    for (std::size_t i = 0; i < kBodyCount;) {
        // The run of consecutive numbers from i; four or more read "a to b".
        std::size_t last = i;
        while (last + 1 < kBodyCount && kBodies[last + 1] == kBodies[last] + 1) ++last;
        if (!text.empty()) text += ", ";
        // Four numbers are the shortest run to be joined. For 15, 16, 17 the run is too short, so
        // 15 is written alone and the scan starts again at 16, where the run is shorter still.
        if (last >= i + 3) {
            text += std::to_string(kBodies[i]) + " to " + std::to_string(kBodies[last]);
            i = last + 1;
        } else {
            text += std::to_string(kBodies[i]);
            ++i;
        }
    }
    return text;
}

std::string BodyNamesText()
{
    std::string text;
    for (const BodyRecord& record : kBodyRecords) {
        // A body whose first name is null is left out here.
        if (record.names[0] == nullptr) continue;
        if (!text.empty()) text += ", ";
        text += record.names[0];
    }
    return text;
}

std::optional<std::size_t> RowOfBodyName(std::string_view name)
{
    for (std::size_t row = 0; row < kBodyCount; ++row)
        for (const char* known : kBodyRecords[row].names)
            if (known != nullptr && name == known) return row;
    return std::nullopt;
}

std::string StarNamesText()
{
    std::string text;
    for (const StarRecord& record : kStarRecords) text.append(text.empty() ? "" : ", ").append(record.names[0]);
    return text;
}

std::optional<std::size_t> RowOfStarName(std::string_view name)
{
    for (std::size_t i = 0; i < kStarCount; ++i)
        for (const char* known : kStarRecords[i].names)
            if (known != nullptr && name == known) return kBodyCount + i;
    return std::nullopt;
}

std::string CountWord(std::size_t count)
{
    static constexpr const char* kUnits[] = {
        "zero",    "one",     "two",       "three",    "four",     "five",    "six",
        "seven",   "eight",   "nine",      "ten",      "eleven",   "twelve",  "thirteen",
        "fourteen", "fifteen", "sixteen",  "seventeen", "eighteen", "nineteen"};
    static constexpr const char* kTens[] = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};
    if (count < 20) return kUnits[count];
    if (count >= 100) return std::to_string(count);
    // Counts below 20 have returned already, so the two empty entries of kTens are not reached. 40
    // gives "forty" and 42 "forty-two".
    std::string word = kTens[count / 10];
    if (count % 10 != 0) word += std::string("-") + kUnits[count % 10];
    return word;
}

std::string WordWrapped(std::string_view text, std::string_view first, std::string_view indent, std::size_t width)
{
    std::string out(first);
    // Starts at 0, so `first` counts towards the width of its line.
    std::size_t lineStart = 0;
    // True also right after `first` or `indent`: no space is added there, so both must bring their
    // own spacing.
    bool lineEmpty = true;
    for (std::size_t start = text.find_first_not_of(' '); start != std::string_view::npos;) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        const std::string_view word = text.substr(start, end - start);
        // The 1 is the space before the word. With a width of 10, a line of 5 characters takes a
        // word of 4 but not one of 5. A word too long for any line is still written, because an
        // empty line is never broken.
        if (!lineEmpty && out.size() - lineStart + 1 + word.size() > width) {
            out += '\n';
            // Set before the indent is added, so that the indent counts towards the width.
            lineStart = out.size();
            out += indent;
            lineEmpty = true;
        }
        if (!lineEmpty) out += ' ';
        out += word;
        lineEmpty = false;
        // Skips a whole run of spaces, so several in the text become one in the output.
        start = text.find_first_not_of(' ', end);
    }
    return out + '\n';
}

}  // namespace qsez
