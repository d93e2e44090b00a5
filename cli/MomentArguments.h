// The moments sez-report is given: `now`, one ISO 8601 argument or the six
// fields, read by StrictMoment's rules for every command (the single report,
// a series' start, the span of events).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "StrictMoment.h"
#include "TimeZone.h"

namespace qsez {

// A moment read: its UT day number and, when it was typed, its date and time
// as typed; or why it is refused, naming the field at fault.
struct MomentArgument {
    std::optional<double> tjdUt;
    std::optional<TypedMoment> typed;  // absent for `now`
    std::string refusal;
    // The zone's offset at the moment is the city's local mean time.
    bool localMeanTime = false;
    // A local time with two readings, when --fold took one: which, as
    // "2027-03-28T02:30:00 is skipped in Europe/Berlin; --fold later took
    // 2027-03-28T01:30:00Z".
    std::string foldTaken;
    // The date and time typed, read in the zone (no offset given): the
    // clock time a calendar step keeps.
    std::optional<CivilTime> clockTyped;
};

// Whether one argument alone is a moment (`now` or ISO-shaped), so that a
// command takes it in place of six fields.
bool IsSingleMomentText(const std::string& text);

// One text (`now` or ISO 8601) or six field texts. A typed moment without an
// offset is read in the zone; a local time with two readings there is
// refused with both in UT unless `fold` picks one.
MomentArgument ReadMomentArgument(const std::vector<std::string>& texts, const TimeZone& zone,
                                  std::optional<Fold> fold);

// A UT day number whose Gregorian year lies outside 1800 to 2399, for which
// the data are not accurate.
bool OutsideAccurateDates(double tjdUt);

}  // namespace qsez
