// Ingresses: a body's longitude crosses a multiple of 30 degrees, either way.
#include "KindWords.h"
#include "Registry.h"

namespace qsez {

namespace {

const char* Word(const Event&)
{
    return "enters";
}

std::optional<FieldValue> FromSign(const Event& event, const RunContext&)
{
    return std::string_view(SignAbbrOf(event.fromSign));
}

constexpr KindField kFields[] = {
    {Column::Sign, EventSign},         {Column::FromSign, FromSign}, {Column::Motion, EventMotion},
    {Column::Longitude, EventLongitude}, {Column::Speed, EventSpeed},
};

// "enters AR from PI, direct"
void Text(const Event& event, const TextLine&, std::string& out)
{
    out.append(" ").append(SignAbbrOf(event.sign)).append(" from ").append(SignAbbrOf(event.fromSign));
    out.append(", ").append(MotionWord(event.retrograde));
}

// "Sun enters Aries", "Mercury enters Pisces (retrograde)"
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    const std::string sign = SignNameOf(event.sign);
    return EntryAtMoment(event, context, "enters " + sign,
                         context.bodyNames[event.body] + " enters " + sign + (event.retrograde ? " (retrograde)" : ""),
                         MotionDescription(event, context));
}

}  // namespace

constinit const KindRecord kIngressRecord{
    .kind = EventKind::Ingress,
    .name = "ingress",
    .plural = "ingresses",
    .what = "a body enters a sign",
    .byDefault = true,
    .hasEvents = EveryBody,
    .search = SearchBodyMotion,
    .fields = kFields,
    .word = Word,
    .text = Text,
    .calendar = Calendar,
    .gapSubject = BodyEventsGap,  // the track of a body holds both its ingresses and its stations
};

}  // namespace qsez
