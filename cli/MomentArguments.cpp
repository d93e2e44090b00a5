/*
 * Turns the texts of a moment into a UT day number, or into a refusal that says why not. `now`
 * takes the clock, and a typed moment with its own offset is converted directly; neither consults
 * the zone. Other typed moments go through the zone's readings of their clock time, where a
 * skipped or repeated time needs a fold to settle it. Each refusal returns with tjdUt unset, which
 * is what callers test.
 */
#include "MomentArguments.h"

#include "DateTime.h"
#include "MomentInput.h"

namespace qsez {

bool IsSingleMomentText(const std::string& text)
{
    return IsNow(text) || LooksLikeIso8601(text);
}

namespace {

// The typed moment's local time as the zone reads it: the proleptic
// Gregorian date and time of its civil day number (the six fields may be
// Julian).
CivilTime GregorianCivilOf(const TypedMoment& moment)
{
    // Six fields of 4 October 1582 are Julian and come out as 14 October 1582.
    const std::optional<std::int64_t> seconds = UnixSecondsOfTjd(CivilJulianDay(moment));
    return CivilOfUnixSeconds(seconds.value_or(0));
}

}  // namespace

MomentArgument ReadMomentArgument(const std::vector<std::string>& texts, const TimeZone& zone,
                                  std::optional<Fold> fold)
{
    MomentArgument argument;
    if (texts.size() == 1 && IsNow(texts[0])) {
        argument.tjdUt = NowJulianDayUt();
        return argument;
    }
    const MomentReading reading =
        texts.size() == 1 ? ReadIso8601(texts[0])
                          : ReadSixFields({texts.at(0), texts.at(1), texts.at(2), texts.at(3), texts.at(4), texts.at(5)});
    if (!reading.moment) {
        argument.refusal = reading.message;
        return argument;
    }
    const TypedMoment& typed = *reading.moment;
    argument.typed = typed;
    if (typed.utOffsetSeconds) {
        argument.tjdUt = JulianDayUt(typed, 0);
        return argument;
    }
    const CivilTime local = GregorianCivilOf(typed);
    argument.clockTyped = local;
    LocalReadings readings;
    try {
        readings = zone.Readings(local);
    } catch (const std::out_of_range&) {
        argument.refusal = "moment " + ClockText(local) + " in " + zone.Name() + " lies outside the years -9999 to 9999 in UT";
        return argument;
    }
    if (readings.kind != LocalReadings::Kind::Unique && !fold) {
        argument.refusal = TwoReadingsMessage(zone, local, readings);
        return argument;
    }
    // Without a fold only a unique reading gets this far, so the default decides nothing.
    const std::int64_t instant = readings.Pick(fold.value_or(Fold::Earlier));
    if (readings.kind != LocalReadings::Kind::Unique)
        argument.foldTaken = ClockText(local) +
                             (readings.kind == LocalReadings::Kind::Skipped ? " is skipped in " : " comes twice in ") +
                             zone.Name() + "; " + std::string(kFoldOption) +
                             (*fold == Fold::Later ? " later" : " earlier") + " took " + IsoUtText(instant);
    // The offset the reading took, so that the day number is the typed
    // moment's own, less that offset.
    const std::int64_t civilSeconds = UnixSecondsOfTjd(CivilJulianDay(typed)).value_or(instant);
    // With the typed 02:30 skipped in Berlin and 01:30Z taken, the difference is 3600 seconds,
    // which leads back to 01:30Z.
    argument.tjdUt = JulianDayUt(typed, static_cast<std::int32_t>(civilSeconds - instant));
    argument.localMeanTime = zone.OffsetAt(instant).localMeanTime;
    return argument;
}

bool OutsideAccurateDates(double tjdUt)
{
    return OutsideAccurateYears(DateTimeOfTjd(tjdUt, DateCalendar::ProlepticGregorian).year);
}

}  // namespace qsez
