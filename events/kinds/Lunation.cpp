// Lunations: the Moon's longitude less the Sun's is 0 (new) or 180 degrees
// (full).
#include "KindWords.h"
#include "Registry.h"

namespace qsez {

namespace {

// SearchMoonPhases sets the flag from the phase's number. Calendar also puts this word into the
// entry's UID.
const char* Word(const Event& event)
{
    return event.full ? "full" : "new";
}

constexpr KindField kFields[] = {
    {Column::Sign, EventSign},
    {Column::Motion, EventMotion},
    {Column::Longitude, EventLongitude},
    {Column::Speed, EventSpeed},
};

// "Full Moon in Libra"
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    return EntryAtMoment(event, context, Word(event),
                         std::string(event.full ? "Full" : "New") + " Moon in " + SignNameOf(event.sign),
                         MotionDescription(event, context));
}

std::string GapSubject(const SearchGap&, const RunContext&)
{
    return "lunations: events";
}

}  // namespace

// Without ignoresBodies, lunations depend on the Moon being among the bodies asked, and bodiesNote
// explains a choice without it. The quarters' record gives the same search function, so a slice
// that wants both kinds runs it once.
constinit const KindRecord kLunationRecord{
    .kind = EventKind::Lunation,
    .name = "lunation",
    .plural = "lunations",
    .what = "the Moon is new or full",
    .byDefault = true,
    .hasEvents = IsTheMoon,
    .bodiesNote = kTheMoonsNote,
    .search = SearchMoonPhases,
    .fields = kFields,
    .word = Word,
    .text = InSign,
    .calendar = Calendar,
    .gapSubject = GapSubject,
};

}  // namespace qsez
