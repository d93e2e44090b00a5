#include "ReportRows.h"

#include "DegSignMin.h"
#include "NumberFormat.h"
#include "ReportLayout.h"

namespace qsez {

namespace {

constexpr std::size_t kPositionTextLimit = 32;

// Appends to a position text, which keeps only its first 32 characters.
void AppendCut(std::string& positionText, std::string_view gap, std::string_view more = {})
{
    positionText.append(gap).append(more);
    if (positionText.size() > kPositionTextLimit) positionText.resize(kPositionTextLimit);
}

// The fill goes by the length of the name as the library gave it.
std::string NameField(std::string_view name, std::size_t libraryLength)
{
    std::string field(name);
    if (libraryLength < kNameWidth) field.append(kNameWidth - libraryLength, ' ');
    return field;
}

}  // namespace

std::string BodyRowText(std::string_view libraryName, std::int32_t status, const Position& xx,
                        char decimalSeparator)
{
    std::string positionText = status < 0 ? kNoData : DegSignMin(xx[0]);
    if (status >= 0) {
        // NaN is not >= 0, so it marks the row retrograde as well.
        AppendCut(positionText, xx[3] >= 0 ? " " : "R");
        AppendCut(positionText, " ", FormatFixed(xx[1], 7, 3, decimalSeparator));
        AppendCut(positionText, " ", FormatFixed(xx[2], 7, 3, decimalSeparator));
        AppendCut(positionText, " ", FormatFixed(xx[3], 7, 4, decimalSeparator));
    }
    const std::string_view name = libraryName == "2003 UB313" ? "Eris      " : libraryName;
    return NameField(name, libraryName.size()) + positionText;
}

std::string StarRowText(std::string_view starName, std::int32_t status, const Position& xx,
                        char decimalSeparator)
{
    std::string positionText;
    if (status < 0) {
        positionText = kNoData;
    } else {
        positionText = DegSignMin(xx[0]);
        AppendCut(positionText, "  ", FormatFixed(xx[1], 7, 3, decimalSeparator));
    }
    return NameField(starName, starName.size()) + positionText;
}

}  // namespace qsez
