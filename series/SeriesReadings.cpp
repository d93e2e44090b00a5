/*
 * Turns the UT day into the ET day with delta T, then has the library compute the bodies and after
 * them the stars at that ET day, filling consecutive rows.
 */
#include "SeriesReadings.h"

namespace qsez {

void ReadMoment(Ephemeris& ephemeris, double tjdUt, ZodiacMode zodiac, MomentReadings& readings)
{
    readings.tjdUt = tjdUt;
    readings.deltaT = ephemeris.DeltaT(tjdUt);
    readings.tjdEt = tjdUt + readings.deltaT;
    const std::int32_t bodyFlags = BodyCalcFlags(zodiac);
    const std::int32_t starFlags = StarCalcFlags(zodiac);
    for (std::size_t i = 0; i < kBodyCount; ++i) {
        RowReading& row = readings.rows[i];
        row.status = ephemeris.Calc(readings.tjdEt, kBodies[i], bodyFlags, row.xx, row.error);
    }
    for (std::size_t i = 0; i < kStarCount; ++i) {
        RowReading& row = readings.rows[kBodyCount + i];
        // The call writes the library's name back into row.star, so the name asked is set again
        // for each moment.
        row.star = kStars[i];
        row.status = ephemeris.FixStar(row.star, readings.tjdEt, starFlags, row.xx, row.error);
    }
}

}  // namespace qsez
