// Quarter Moons: the Moon's longitude less the Sun's is 90 (first) or 270
// degrees (last).
#include "KindWords.h"
#include "Registry.h"

namespace qsez {

namespace {

const char* Word(const Event& event)
{
    // Holds for quarter events of SearchMoonPhases, which stores a Quarter in almanac; std::get
    // throws for an event with other data.
    return std::get<Quarter>(event.almanac).last ? "last" : "first";
}

// Motion and Speed are left out because the search does not fill those members for a quarter.
constexpr KindField kFields[] = {
    {Column::Sign, EventSign},
    {Column::Longitude, EventLongitude},
};

// "first quarter in CN"
void Text(const Event& event, const TextLine&, std::string& out)
{
    out.append(" quarter in ").append(SignAbbrOf(event.sign));
}

// "First quarter Moon in Cancer"
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    // Both longitudes come from here, as the event's own longitude is the Moon's alone.
    const auto& quarter = std::get<Quarter>(event.almanac);
    return EntryAtMoment(event, context, Word(event),
                         Capitalized(Word(event)) + " quarter Moon in " + SignNameOf(event.sign),
                         ZodiacOpening(context) + "Moon at " + Degrees(quarter.moonLongitude) + ", Sun at " +
                             Degrees(quarter.sunLongitude));
}

std::string GapSubject(const SearchGap&, const RunContext&)
{
    return "quarters: events";
}

}  // namespace

// Unlike lunations, quarters are searched whatever --bodies says, so alsoNamed marks the Sun and
// the Moon, whose names a row or entry may need though neither was asked.
constinit const KindRecord kQuarterRecord{
    .kind = EventKind::Quarter,
    .name = "quarter",
    .plural = "quarters",
    .what = "the Moon's first or last quarter",
    .byDefault = false,
    .hasEvents = IsTheMoon,
    .ignoresBodies = true,
    .alsoNamed = NamesSunAndMoon,
    .search = SearchMoonPhases,
    .fields = kFields,
    .word = Word,
    .text = Text,
    .calendar = Calendar,
    .gapSubject = GapSubject,
};

}  // namespace qsez
