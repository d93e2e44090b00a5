// Stations: a body's speed in longitude changes sign, and it turns
// retrograde or direct.
#include "KindWords.h"
#include "Registry.h"

namespace qsez {

namespace {

// The motion the body turns to.
const char* Word(const Event& event)
{
    return MotionWord(event.retrograde);
}

constexpr KindField kFields[] = {
    {Column::Sign, EventSign},
    {Column::Motion, EventMotion},
    {Column::Longitude, EventLongitude},
    {Column::Speed, EventSpeed},
};

// "Mercury turns retrograde at 21°51′ Aries"
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    return EntryAtMoment(event, context, Word(event),
                         context.bodyNames[event.body] + " turns " + Word(event) + " at " +
                             PositionInSign(event.longitude),
                         MotionDescription(event, context));
}

}  // namespace

constinit const KindRecord kStationRecord{
    .kind = EventKind::Station,
    .name = "station",
    .plural = "stations",
    .what = "a body stands still and turns retrograde or direct",
    .byDefault = true,
    .hasEvents = HasStations,
    .bodiesNote = kStationsNote,
    .search = SearchBodyMotion,
    .fields = kFields,
    .word = Word,
    .text = InSign,
    .calendar = Calendar,
    .gapSubject = BodyEventsGap,  // searched on the body's track with its ingresses
};

}  // namespace qsez
