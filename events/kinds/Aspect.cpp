// Aspects: two bodies' longitudes differ by exactly an aspect's angle; with
// --orb, each exact aspect's period within the orb too.
#include <algorithm>
#include <iterator>

#include "KindWords.h"
#include "NumberFormat.h"
#include "Registry.h"

namespace qsez {

namespace {

// The period within the orb that holds an exact aspect, if found.
const AspectPeriod* PeriodOf(const Aspect& aspect, const std::vector<AspectPeriod>& periods)
{
    for (const AspectPeriod& period : periods) {
        if (period.first == aspect.first && period.second == aspect.second &&
            period.difference == aspect.difference && period.startTjdUt <= aspect.tjdUt &&
            aspect.tjdUt <= period.endTjdUt)
            return &period;
    }
    return nullptr;
}

// Whether an exact aspect is its period's first in the run's span: no exact
// moment of the period lies between the span's start and it. The exacts of
// one aspect of one pair lie far more than a second apart.
bool FirstInSpan(const Aspect& aspect, const AspectPeriod& period, const EventQuery& query)
{
    return std::ranges::none_of(period.exacts, [&](const Aspect& exact) {
        return exact.tjdUt >= query.fromTjdUt && exact.tjdUt < aspect.tjdUt - 1.0 / 86400.0;
    });
}

// An orb of 0 leaves each exact aspect alone in its period.
AspectPeriod PeriodOfItsOwn(const Aspect& aspect)
{
    return AspectPeriod{aspect.first, aspect.second, aspect.kind, aspect.difference, aspect.tjdUt, aspect.tjdUt, {aspect}};
}

// The exact aspects between the bodies asked. With an orb, each exact row
// carries its period, found whole by the period search over the same
// slice. The exact rows come from the exact search alone, so that a period
// the library could not close still leaves its exacts; the period search's
// gaps hold the exact search's.
void Search(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    AspectQuery aspects{span.from, span.to, query.zodiac, {}, query.aspects};
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        if (query.Wants(body, EventKind::Aspect)) aspects.bodies.push_back(body);
    }
    if (aspects.bodies.size() < 2) return;
    AspectSearch search = FindAspects(ephemeris, aspects);
    AspectPeriodSearch periods;
    const bool orb = query.orbDegrees && *query.orbDegrees > 0.0;
    // The periods of the pairs with an exact aspect in the slice alone: a
    // slow pair within the orb for decades would otherwise be followed back
    // to the period's start from every slice it spans.
    // A pair is asked for the aspects it makes exactly in the slice only.
    std::vector<std::pair<std::size_t, std::size_t>> exactPairs;
    if (orb) {
        for (const auto& pair : PairsOf(aspects.bodies)) {
            AspectQuery exactAspects = aspects;
            exactAspects.wanted.fill(false);
            for (const Aspect& aspect : search.aspects) {
                if (aspect.first == pair.first && aspect.second == pair.second)
                    exactAspects.wanted[static_cast<std::size_t>(aspect.kind)] = true;
            }
            if (std::ranges::none_of(exactAspects.wanted, [](bool wanted) { return wanted; })) continue;
            exactPairs.push_back(pair);
            AspectPeriodSearch pairPeriods = FindAspectPeriods(ephemeris, exactAspects, {pair}, *query.orbDegrees);
            std::ranges::move(pairPeriods.periods, std::back_inserter(periods.periods));
            std::ranges::move(pairPeriods.gaps, std::back_inserter(periods.gaps));
        }
    }
    for (Aspect& aspect : search.aspects) {
        Event event = KindEvent(aspect.tjdUt, aspect.first, EventKind::Aspect);
        event.longitude = aspect.firstLongitude;
        event.sign = SignOf(aspect.firstLongitude);
        event.retrograde = aspect.firstRetrograde;
        if (query.orbDegrees && !orb) {
            event.aspectPeriod = PeriodOfItsOwn(aspect);
            event.firstOfAspectPeriod = true;
        } else if (const AspectPeriod* period = PeriodOf(aspect, periods.periods)) {
            event.aspectPeriod = *period;
            event.firstOfAspectPeriod = FirstInSpan(aspect, *period, query);
        }
        event.almanac = aspect;
        found.events.push_back(std::move(event));
    }
    // A pair whose periods were searched names the stretches that search
    // missed; the others, those of the exact aspects' search.
    const auto periodsSearched = [&exactPairs](const AspectGap& gap) {
        return std::ranges::find(exactPairs, std::pair(gap.first, gap.second)) != exactPairs.end();
    };
    for (const AspectGap& gap : search.gaps) {
        if (!periodsSearched(gap)) AddGaps({gap.gap}, EventKind::Aspect, gap.first, gap.second, found);
    }
    for (const AspectGap& gap : periods.gaps) AddGaps({gap.gap}, EventKind::Aspect, gap.first, gap.second, found);
}

const Aspect& AspectOf(const Event& event)
{
    return std::get<Aspect>(event.almanac);
}

const char* Word(const Event& event)
{
    return AspectWord(AspectOf(event).kind);
}

std::optional<FieldValue> OtherId(const Event& event, const RunContext&)
{
    return static_cast<double>(kBodies[AspectOf(event).second]);
}
std::optional<FieldValue> OtherBody(const Event& event, const RunContext& context)
{
    return std::string_view(context.bodyNames[AspectOf(event).second]);
}
std::optional<FieldValue> AspectName(const Event& event, const RunContext&)
{
    return std::string_view(Word(event));
}
std::optional<FieldValue> Angle(const Event& event, const RunContext&)
{
    return static_cast<double>(AspectOf(event).difference);
}
std::optional<FieldValue> OtherLongitude(const Event& event, const RunContext&)
{
    return AspectOf(event).secondLongitude;
}
std::optional<FieldValue> OtherMotion(const Event& event, const RunContext&)
{
    return std::string_view(MotionWord(AspectOf(event).secondRetrograde));
}
// The period within the orb, where --orb asks it.
std::optional<FieldValue> Start(const Event& event, const RunContext&)
{
    if (!event.aspectPeriod) return std::nullopt;
    return MomentValue{event.aspectPeriod->startTjdUt};
}
std::optional<FieldValue> End(const Event& event, const RunContext&)
{
    if (!event.aspectPeriod) return std::nullopt;
    return MomentValue{event.aspectPeriod->endTjdUt};
}
bool WithOrb(const EventQuery& query)
{
    return query.orbDegrees.has_value();
}

constexpr KindField kFields[] = {
    {Column::Sign, EventSign},
    {Column::Motion, EventMotion},
    {Column::Longitude, EventLongitude},
    {Column::OtherId, OtherId},
    {Column::OtherBody, OtherBody},
    {Column::Aspect, AspectName},
    {Column::Angle, Angle},
    {Column::OtherLongitude, OtherLongitude},
    {Column::OtherMotion, OtherMotion},
    {Column::Start, Start, WithOrb},
    {Column::End, End, WithOrb},
};

// "square Mars at 196.1234 (angle 270), Sun direct, Mars retrograde", then
// ", within the orb from 2027-01-02T03:04:05Z until 2027-01-09T10:11:12Z"
// where --orb asks the period.
void Text(const Event& event, const TextLine& line, std::string& out)
{
    const Aspect& aspect = AspectOf(event);
    const std::string& first = line.context.bodyNames[aspect.first];
    const std::string& second = line.context.bodyNames[aspect.second];
    out.append(" ").append(second).append(" at ");
    out.append(FormatFixed(aspect.secondLongitude, 0, 4, line.context.decimalSeparator));
    out.append(" (angle ").append(std::to_string(aspect.difference)).append("), ");
    out.append(first).append(" ").append(MotionWord(aspect.firstRetrograde)).append(", ");
    out.append(second).append(" ").append(MotionWord(aspect.secondRetrograde));
    if (aspect.touch) out += ", a touch";
    if (event.aspectPeriod) {
        out.append(", within the orb from ").append(MomentAndLocal(event.aspectPeriod->startTjdUt, line.local));
        out.append(" until ").append(MomentAndLocal(event.aspectPeriod->endTjdUt, line.local));
    }
}

// "Sun square Mars". With --orb one entry a period, from its start to its
// end, at the row of its first exact moment in the span; its UID is that of
// the period's first exact moment, which does not move with the span asked.
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    const Aspect& aspect = AspectOf(event);
    std::string summary = context.bodyNames[event.body] + " " + Word(event) + " " + context.bodyNames[aspect.second];
    if (!event.aspectPeriod) {
        CalendarEntry entry = EntryAtMoment(
            event, context, Word(event), std::move(summary),
            ZodiacOpening(context) + context.bodyNames[aspect.first] + " at " + Degrees(aspect.firstLongitude) + ", " +
                MotionWord(aspect.firstRetrograde) + "; " + context.bodyNames[aspect.second] + " at " +
                Degrees(aspect.secondLongitude) + ", " + MotionWord(aspect.secondRetrograde) + "; angle " +
                std::to_string(aspect.difference) + "\u00b0" + (aspect.touch ? "; a touch" : ""));
        entry.bodies.push_back(context.bodyNames[aspect.second]);
        return entry;
    }
    if (!event.firstOfAspectPeriod) return std::nullopt;
    const AspectPeriod& period = *event.aspectPeriod;
    std::string description = ZodiacOpening(context) + "angle " + std::to_string(period.difference) + "\u00b0; exact at ";
    for (std::size_t i = 0; i < period.exacts.size(); ++i) {
        if (i > 0) description += ", ";
        description += Moment(period.exacts[i].tjdUt);
    }
    // A zero orb's period is its moment alone, which has no end.
    return CalendarEntry{{context.bodyNames[period.first], context.bodyNames[period.second]},
                         std::string(AspectWord(period.kind)) + " period",
                         period.exacts.front().tjdUt,
                         period.startTjdUt,
                         period.endTjdUt > period.startTjdUt ? std::optional(period.endTjdUt) : std::nullopt,
                         std::move(summary),
                         std::move(description)};
}

// "Sun (0) and Moon (1): aspects"
std::string GapSubject(const SearchGap& gap, const RunContext& context)
{
    return BodyWithNumber(gap.track, context) + " and " + BodyWithNumber(gap.other, context) + ": aspects";
}

constexpr const char* kOptions[] = {"--aspects", "--orb"};

}  // namespace

constinit const KindRecord kAspectRecord{
    .kind = EventKind::Aspect,
    .name = "aspect",
    .plural = "aspects",
    .what = "two bodies' exact aspect",
    .byDefault = false,
    .hasEvents = EveryBody,
    .leastBodies = 2,
    .leastBodiesReason = "an aspect is between two",
    .options = kOptions,
    .search = Search,
    .fields = kFields,
    .word = Word,
    .text = Text,
    .calendar = Calendar,
    .gapSubject = GapSubject,
};

}  // namespace qsez
