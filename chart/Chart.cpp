#include "Chart.h"

#include "MomentInput.h"
#include "ReportRows.h"

#include <algorithm>

#ifndef QSEZ_WEB_ADDRESS
#define QSEZ_WEB_ADDRESS "www.quorvane.example"
#endif

namespace qsez {

namespace {

// The empty data path: where the data files are is the library's affair.
constexpr char EphePath[81] = {};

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
    if (!ConvertDate(input, notices_, fields_)) return false;

    ephemeris_.SetEphePath(EphePath);
    report_.Clear();
    if (OutsideAccurateYears(fields_.year)) notices_.ShowError(kAccuracyNotice);

    ConvertTime(input, notices_, fields_);
    tjdUt_ = TjdUtOf(fields_);
    tjdEt_ = tjdUt_ + ephemeris_.DeltaT(tjdUt_);

    const bool sidereal = input.zodiac == ZodiacMode::Sidereal;
    report_.Append(sidereal ? kSiderealHeader : kTropicalHeader);
    report_.Append(kColumnHeader);
    report_.Append(kUnitHeader);

    calcFlags_ = BodyCalcFlags(input.zodiac);
    for (const std::int32_t body : kBodies) PlanetRow(body);
    report_.Append(" ");

    calcFlags_ = StarCalcFlags(input.zodiac);
    for (const char* star : kStars) StarRow(star);
    report_.Append("");
    report_.Append(FooterLine());
    return true;
}

void Chart::PlanetRow(std::int32_t body)
{
    try {
        const std::int32_t status = ephemeris_.Calc(tjdEt_, body, calcFlags_, position_, errorText_);
        const std::string libraryName = ephemeris_.PlanetName(body);
        if (status < 0) notices_.LibraryError(errorText_);
        report_.Append(BodyRowText(libraryName, status, position_, decimalSeparator_));
    } catch (const std::exception& failure) {
        notices_.ShowMessage(failure.what());
    }
}

void Chart::StarRow(std::string_view starName)
{
    try {
        std::string star(starName);
        const std::int32_t status = ephemeris_.FixStar(star, tjdEt_, calcFlags_, position_, errorText_);
        if (status < 0) notices_.LibraryError(errorText_);
        report_.Append(StarRowText(star, status, position_, decimalSeparator_));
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
