#include "Chart.h"

#include "Calendar.h"
#include "DegSignMin.h"
#include "FieldConversion.h"
#include "NumberFormat.h"

#include <algorithm>

#ifndef QSEZ_WEB_ADDRESS
#define QSEZ_WEB_ADDRESS "www.quorvane.example"
#endif

namespace qsez {

namespace {

// The empty data path: where the data files are is the library's affair.
constexpr char EphePath[81] = {};

constexpr std::size_t kPositionTextLimit = 32;
constexpr std::size_t kNameWidth = 17;

// Appends to a position text, which keeps only its first 32 characters.
void AppendCut(std::string& positionText, std::string_view gap, std::string_view more = {})
{
    positionText.append(gap).append(more);
    if (positionText.size() > kPositionTextLimit) positionText.resize(kPositionTextLimit);
}

}  // namespace

std::string FooterLine()
{
    return std::string(">> ") + QSEZ_WEB_ADDRESS + " * QuorvaneSEZ.exe <<";
}

Chart::Chart(Ephemeris& ephemeris, Report& report, Notices& notices)
    : ephemeris_(ephemeris), report_(report), notices_(notices)
{
}

bool Chart::Calculate(const ChartInput& input)
{
    day_ = StrToInt(input.day);
    month_ = StrToInt(input.month);
    year_ = StrToInt(input.year);
    if (!IsValidDate(year_, month_, day_)) {
        notices_.ShowError("The date entered:" + std::to_string(month_) + "/" + std::to_string(day_) +
                           "/" + std::to_string(year_) + " is not a valid date, cannot proceed.");
        return false;
    }

    ephemeris_.SetEphePath(EphePath);
    report_.Clear();
    if (year_ < 1800 || year_ > 2399)
        notices_.ShowError("The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.");

    hour_ = StrToInt(input.hour);
    if (hour_ < 0 || hour_ > 24) notices_.ShowError("The GMT hour should be between 0 and 24.");
    minute_ = StrToInt(input.minute);
    second_ = StrToInt(input.second);

    const std::int64_t jdn = JulDay(month_, day_, year_);
    tjdUt_ = (hour_ + minute_ / 60.0 + second_ / 3600.0) / 24.0 + (static_cast<double>(jdn) - 0.5);
    tjdEt_ = tjdUt_ + ephemeris_.DeltaT(tjdUt_);

    const bool sidereal = input.zodiac == ZodiacMode::Sidereal;
    report_.Append(sidereal ? kSiderealHeader : kTropicalHeader);
    report_.Append(kColumnHeader);
    report_.Append(kUnitHeader);

    calcFlags_ = sidereal ? SEFLG_SPEED | SEFLG_SIDEREAL : SEFLG_SPEED;
    for (const std::int32_t body : kBodies) PlanetRow(body);
    report_.Append(" ");

    calcFlags_ = sidereal ? SEFLG_SIDEREAL : 0;
    for (const char* star : kStars) StarRow(star);
    report_.Append("");
    report_.Append(FooterLine());
    return true;
}

std::string Chart::NameField(std::string name, std::size_t libraryLength) const
{
    // The fill goes by the length of the name as the library gave it.
    if (libraryLength < kNameWidth) name.append(kNameWidth - libraryLength, ' ');
    return name;
}

void Chart::PlanetRow(std::int32_t body)
{
    try {
        const std::int32_t status = ephemeris_.Calc(tjdEt_, body, calcFlags_, position_, errorText_);
        std::string positionText = status < 0 ? kNoData : DegSignMin(position_[0]);

        const std::string libraryName = ephemeris_.PlanetName(body);
        const std::string name = libraryName == "2003 UB313" ? "Eris      " : libraryName;

        if (status < 0) {
            notices_.LibraryError(errorText_);
        } else {
            // NaN is not >= 0, so it marks the row retrograde as well.
            AppendCut(positionText, position_[3] >= 0 ? " " : "R");
            AppendCut(positionText, " ", FormatFixed(position_[1], 7, 3, decimalSeparator_));
            AppendCut(positionText, " ", FormatFixed(position_[2], 7, 3, decimalSeparator_));
            AppendCut(positionText, " ", FormatFixed(position_[3], 7, 4, decimalSeparator_));
        }
        report_.Append(NameField(name, libraryName.size()) + positionText);
    } catch (const std::exception& failure) {
        notices_.ShowMessage(failure.what());
    }
}

void Chart::StarRow(std::string_view starName)
{
    try {
        std::string star(starName);
        const std::int32_t status = ephemeris_.FixStar(star, tjdEt_, calcFlags_, position_, errorText_);
        std::string positionText;
        if (status < 0) {
            positionText = kNoData;
            notices_.LibraryError(errorText_);
        } else {
            positionText = DegSignMin(position_[0]);
            AppendCut(positionText, "  ", FormatFixed(position_[1], 7, 3, decimalSeparator_));
        }
        report_.Append(NameField(star, star.size()) + positionText);
    } catch (const std::exception& failure) {
        notices_.ShowMessage(failure.what());
    }
}

}  // namespace qsez

namespace qsez {

void FillFromClockText(std::string_view clockText, ChartInput& input)
{
    // Character ranges counted from 1: day 1-2, month 4-5, year 7-10,
    // hour 12-13, minute 15-16, second 18-19. A shorter text gives what it has.
    const auto range = [clockText](std::size_t first, std::size_t last) {
        return std::string(clockText.substr(std::min(first - 1, clockText.size()), last - first + 1));
    };
    input.year = range(7, 10);
    input.month = range(4, 5);
    input.day = range(1, 2);
    input.hour = range(12, 13);
    input.minute = range(15, 16);
    input.second = range(18, 19);
}

}  // namespace qsez
