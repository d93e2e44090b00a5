// Retrograde periods: from the station where a body turns retrograde to the
// one where it turns direct, each whole.
#include "KindWords.h"
#include "NumberFormat.h"
#include "Registry.h"

namespace qsez {

namespace {

// Handles the wanted bodies one at a time and makes each period found into an event dated at the
// period's start.
void Search(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        if (!query.Wants(body, EventKind::Retrograde)) continue;
        const RetrogradeSearch search = FindRetrogradePeriods(ephemeris, body, span.from, span.to, query.zodiac);
        for (const RetrogradePeriod& period : search.periods) {
            // A period counts for the span that holds its start. One that began earlier and only
            // reaches into the span is skipped, even though the search returned it.
            if (!span.Holds(period.startTjdUt)) continue;
            Event event = KindEvent(period.startTjdUt, body, EventKind::Retrograde);
            event.longitude = period.startLongitude;
            event.sign = SignOf(period.startLongitude);
            event.retrograde = true;
            // The whole period travels with the event, since longitude and sign describe only its
            // start. PeriodOf reads the end back from here.
            event.almanac = period;
            found.events.push_back(std::move(event));
        }
        AddGaps(search.gaps, EventKind::Retrograde, body, 0, found);
    }
}

// Precondition: the event was made by this kind's Search. With another alternative in almanac,
// std::get throws std::bad_variant_access. The reference points into the event and lives no longer
// than it does.
const RetrogradePeriod& PeriodOf(const Event& event)
{
    return std::get<RetrogradePeriod>(event.almanac);
}

const char* Word(const Event&)
{
    return "retrograde";
}

// Equals the event's own moment, because Search dates the event by startTjdUt.
std::optional<FieldValue> Start(const Event& event, const RunContext&)
{
    return MomentValue{PeriodOf(event).startTjdUt};
}
std::optional<FieldValue> End(const Event& event, const RunContext&)
{
    return MomentValue{PeriodOf(event).endTjdUt};
}
std::optional<FieldValue> EndLongitude(const Event& event, const RunContext&)
{
    return PeriodOf(event).endLongitude;
}

constexpr KindField kFields[] = {
    {Column::Sign, EventSign},     {Column::Motion, EventMotion}, {Column::Longitude, EventLongitude},
    {Column::Start, Start, OnlyWhereBrought}, {Column::End, End},            {Column::EndLongitude, EndLongitude},
};

// "retrograde in AR until 2027-04-03T10:00:00Z at 5.1234 in AR"
void Text(const Event& event, const TextLine& line, std::string& out)
{
    // The two signs can differ, since a body moving backwards may cross into the preceding sign:
    // event.sign belongs to the start, the last one is worked out from the end longitude. That
    // longitude is written whole, not within its sign, so an end at 35.5 reads 35.5000.
    const RetrogradePeriod& period = PeriodOf(event);
    out.append(" in ").append(SignAbbrOf(event.sign)).append(" until ").append(MomentAndLocal(period.endTjdUt, line.local));
    out.append(" at ").append(FormatFixed(period.endLongitude, 0, 4, line.context.decimalSeparator));
    out.append(" in ").append(SignAbbrOf(SignOf(period.endLongitude)));
}

// "Mercury retrograde from 21°51′ Aries to 5°12′ Aries", from its start to
// its end.
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    const RetrogradePeriod& period = PeriodOf(event);
    CalendarEntry entry = EntryAtMoment(
        event, context, Word(event),
        context.bodyNames[event.body] + " retrograde from " + PositionInSign(period.startLongitude) + " to " +
            PositionInSign(period.endLongitude),
        ZodiacOpening(context) + "stations at " + Degrees(period.startLongitude) + " and " +
            Degrees(period.endLongitude));
    // The entry was built for the event's moment, which is the start; the end is set here so that
    // it covers the whole period.
    entry.endTjdUt = period.endTjdUt;
    return entry;
}

std::string GapSubject(const SearchGap& gap, const RunContext& context)
{
    return BodyWithNumber(gap.track, context) + ": retrograde periods";
}

}  // namespace

// The extern declaration in Registry.h gives this const object external linkage; without that
// include it would be private to this file and kRecords could not refer to it. RecordOf compares
// .kind with the record's place in kRecords and throws if they disagree.
constinit const KindRecord kRetrogradeRecord{
    .kind = EventKind::Retrograde,
    .name = "retrograde",
    .plural = "retrograde periods",
    .what = "a body's retrograde period, whole",
    .byDefault = false,
    .hasEvents = HasStations,
    .bodiesNote = kStationsNote,
    .search = Search,
    .fields = kFields,
    .word = Word,
    .text = Text,
    .calendar = Calendar,
    .gapSubject = GapSubject,
};

}  // namespace qsez
