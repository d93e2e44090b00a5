#include "ReportPipeline.h"

#include "ReportRows.h"

#ifndef QSEZ_WEB_ADDRESS
#define QSEZ_WEB_ADDRESS "www.quorvane.example"
#endif

namespace qsez {

namespace {

// The row routines of one moment: each makes its row's library call at the
// moment's tjdEt and the current CalcFlags and hands the answer on. A failure
// in either is the row's alone.
class MomentRows {
public:
    MomentRows(Ephemeris& ephemeris, MomentVisitor& visitor, double tjdEt)
        : ephemeris_(ephemeris), visitor_(visitor), tjdEt_(tjdEt)
    {
    }

    void SetCalcFlags(std::int32_t flags) { calcFlags_ = flags; }

    void PlanetRow(std::size_t row)
    {
        try {
            reading_.status = ephemeris_.Calc(tjdEt_, kBodies[row], calcFlags_, reading_.xx, reading_.error);
            visitor_.Row(row, reading_);
        } catch (const std::exception& failure) {
            visitor_.RowFailed(failure);
        }
    }

    void StarRow(std::size_t row)
    {
        try {
            reading_.star = kStars[row - kBodyCount];
            reading_.status = ephemeris_.FixStar(reading_.star, tjdEt_, calcFlags_, reading_.xx, reading_.error);
            visitor_.Row(row, reading_);
        } catch (const std::exception& failure) {
            visitor_.RowFailed(failure);
        }
    }

private:
    Ephemeris& ephemeris_;
    MomentVisitor& visitor_;
    const double tjdEt_;
    std::int32_t calcFlags_ = 0;
    RowReading reading_;
};

}  // namespace

RowSource SourceOf(const RowReading& reading)
{
    // A body call marks the fallback in its status. A star call never sets
    // the bit, although its position needs the Earth's: it says so only in
    // its text, the one the body calls give with the bit.
    constexpr std::string_view kAnalyticFallbackText = "using Moshier eph.";
    const bool marked =
        (reading.status & kAnalyticEphemerisFlag) != 0 && (reading.status & kFilesEphemerisFlag) == 0;
    return marked || reading.error.find(kAnalyticFallbackText) != std::string::npos ? RowSource::Analytic
                                                                                     : RowSource::Files;
}

MomentTimes ReadMoment(Ephemeris& ephemeris, double tjdUt, ZodiacMode zodiac, MomentVisitor& visitor,
                       const RowSelection& selected)
{
    MomentTimes times{tjdUt, ephemeris.DeltaT(tjdUt)};
    times.tjdEt = tjdUt + times.deltaT;
    visitor.Times(times);

    MomentRows rows(ephemeris, visitor, times.tjdEt);
    rows.SetCalcFlags(BodyCalcFlags(zodiac));
    for (const std::size_t row : selected.bodyRows) rows.PlanetRow(row);
    visitor.StarsNext();
    rows.SetCalcFlags(StarCalcFlags(zodiac));
    for (const std::size_t row : selected.starRows) rows.StarRow(row);
    visitor.End();
    return times;
}

std::string FooterLine()
{
    return std::string(">> ") + QSEZ_WEB_ADDRESS + " * QuorvaneSEZ.exe <<";
}

void ReportLineMaker::Times(const MomentTimes& /*times*/)
{
    Line(zodiac_ == ZodiacMode::Sidereal ? kSiderealHeader : kTropicalHeader);
    Line(kColumnHeader);
    Line(kUnitHeader);
}

void ReportLineMaker::Row(std::size_t row, const RowReading& reading)
{
    if (row < kBodyCount) {
        const std::string name = BodyName(row);
        if (reading.status < 0) LibraryError(reading.error);
        Line(BodyRowText(name, reading.status, reading.xx, decimalSeparator_));
    } else {
        if (reading.status < 0) LibraryError(reading.error);
        Line(StarRowText(reading.star, reading.status, reading.xx, decimalSeparator_));
    }
}

void ReportLineMaker::StarsNext()
{
    Line(" ");
}

void ReportLineMaker::End()
{
    Line("");
    Line(FooterLine());
}

}  // namespace qsez
