// Void-of-course Moon: from the Moon's last aspect in a sign to its ingress
// into the next.
#include "KindWords.h"
#include "Registry.h"

namespace qsez {

namespace {

// The bodies whose aspects end a void period, with or without --void-bodies.
void NamesAspectBodies(std::array<bool, kEventBodyCount>& named)
{
    NamesSunAndMoon(named);
    // The lists hold body numbers while the flags are indexed by row, hence RowOfBody. The loops
    // only set flags, so a body in both lists does no harm and flags already set by the caller
    // stay.
    for (const std::int32_t number : kVoidBodies) named[RowOfBody(number)] = true;
    for (const std::int32_t number : kVoidExtraBodies) named[RowOfBody(number)] = true;
}

// Needs no loop over bodies, unlike the retrograde search: the periods are the Moon's alone, so
// one call covers the span and each event is filed under kMoonIndex.
void Search(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    const VoidSearch search =
        FindVoidOfCourse(ephemeris, VoidQuery{span.from, span.to, query.zodiac, query.voidOuterBodies});
    for (const VoidPeriod& period : search.periods) {
        // Only the start decides whether a period belongs to this span; its end may lie beyond it.
        if (!span.Holds(period.startTjdUt)) continue;
        Event event = KindEvent(period.startTjdUt, kMoonIndex, EventKind::Void);
        // The sign comes from the period itself. No longitude is set here, and kFields has no
        // longitude column to show one.
        event.sign = period.sign;
        event.almanac = period;
        found.events.push_back(std::move(event));
    }
    AddGaps(search.gaps, EventKind::Void, kMoonIndex, 0, found);
}

// Valid only for events made by Search above, which stores a VoidPeriod; for another alternative
// std::get throws std::bad_variant_access.
const VoidPeriod& PeriodOf(const Event& event)
{
    return std::get<VoidPeriod>(event.almanac);
}

const char* Word(const Event&)
{
    return "void";
}

// The period's last aspect, and the body it is with.
std::optional<FieldValue> OtherId(const Event& event, const RunContext&)
{
    // lastAspectBody is a row, not a body number: the same index picks the number from kBodies
    // here and the name from bodyNames in OtherBody.
    return static_cast<double>(kBodies[PeriodOf(event).lastAspectBody]);
}
std::optional<FieldValue> OtherBody(const Event& event, const RunContext& context)
{
    // The view points at the name held by the context, so the returned value must not outlive the
    // context.
    return std::string_view(context.bodyNames[PeriodOf(event).lastAspectBody]);
}
std::optional<FieldValue> LastAspect(const Event& event, const RunContext&)
{
    return std::string_view(AspectWord(PeriodOf(event).lastAspect));
}
std::optional<FieldValue> Start(const Event& event, const RunContext&)
{
    return MomentValue{PeriodOf(event).startTjdUt};
}
std::optional<FieldValue> End(const Event& event, const RunContext&)
{
    return MomentValue{PeriodOf(event).endTjdUt};
}
std::optional<FieldValue> NextSign(const Event& event, const RunContext&)
{
    return std::string_view(SignAbbrOf(PeriodOf(event).nextSign));
}

constexpr KindField kFields[] = {
    {Column::Sign, EventSign}, {Column::OtherId, OtherId},       {Column::OtherBody, OtherBody},
    {Column::Aspect, LastAspect}, {Column::Start, Start, OnlyWhereBrought}, {Column::End, End},
    {Column::NextSign, NextSign},
};

// "void in CN after trine Saturn, until 2027-01-09T03:04:05Z, enters LE"
void Text(const Event& event, const TextLine& line, std::string& out)
{
    // Begins with a space because it continues a line that already has the kind's word. The sign
    // before "after" is the one the Moon is leaving; the one after "enters" is the period's
    // nextSign.
    const VoidPeriod& period = PeriodOf(event);
    out.append(" in ").append(SignAbbrOf(event.sign)).append(" after ").append(AspectWord(period.lastAspect));
    out.append(" ").append(line.context.bodyNames[period.lastAspectBody]);
    out.append(", until ").append(MomentAndLocal(period.endTjdUt, line.local)).append(", enters ");
    out.append(SignAbbrOf(period.nextSign));
}

// "Moon void of course until it enters Leo", from its start to its end.
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    const VoidPeriod& period = PeriodOf(event);
    CalendarEntry entry =
        EntryAtMoment(event, context, Word(event),
                      context.bodyNames[event.body] + " void of course until it enters " + SignNameOf(period.nextSign),
                      ZodiacOpening(context) + "in " + SignNameOf(period.sign) + " after its " +
                          AspectWord(period.lastAspect) + " to " + context.bodyNames[period.lastAspectBody]);
    // The event itself carries only the Moon as its body, so the partner of the last aspect is
    // added to the entry by hand.
    entry.bodies.push_back(context.bodyNames[period.lastAspectBody]);
    // Turns an entry made for the starting moment into one that lasts until the Moon enters the
    // next sign.
    entry.endTjdUt = period.endTjdUt;
    return entry;
}

// Both parameters go unused: this kind searches one body, so every gap has the same subject.
std::string GapSubject(const SearchGap&, const RunContext&)
{
    return "void-of-course Moon: periods";
}

constexpr const char* kOptions[] = {"--void-bodies"};

}  // namespace

// Events belong to the Moon alone, yet the fields, text and calendar entry also name the last
// aspect's partner; alsoNamed marks those further bodies.
constinit const KindRecord kVoidRecord{
    .kind = EventKind::Void,
    .name = "void",
    .plural = "void periods",
    .what = "the Moon is void of course, from its last aspect in a sign to the next sign",
    .byDefault = false,
    .hasEvents = IsTheMoon,
    .bodiesNote = kTheMoonsNote,
    .options = kOptions,
    .alsoNamed = NamesAspectBodies,
    .search = Search,
    .fields = kFields,
    .word = Word,
    .text = Text,
    .calendar = Calendar,
    .gapSubject = GapSubject,
};

}  // namespace qsez
