// Solar and lunar eclipses at their greatest, by the eclipse search.
#include <cmath>

#include "KindWords.h"
#include "NumberFormat.h"
#include "Registry.h"

namespace qsez {

namespace {

// Indexed by the value of EclipseType, so the words must stand in the enumerators' order. The
// assertion checks the count, taking Penumbral as the last: a type added before it without a word
// stops the build, while two swapped words still pass.
constexpr const char* kEclipseTypeWords[] = {"total", "annular", "hybrid", "partial", "penumbral"};
static_assert(std::size(kEclipseTypeWords) == static_cast<std::size_t>(EclipseType::Penumbral) + 1);

// The query marks eclipses the Moon's.
void Search(Ephemeris& ephemeris, const EventQuery&, const SliceSpan& span, SliceEvents& found)
{
    const EclipseSearch search = FindEclipses(ephemeris, span.from, span.to);
    for (const Eclipse& eclipse : search.eclipses) {
        // A solar eclipse is the Sun's; a lunar one the Moon's.
        Event event = KindEvent(eclipse.tjdUt, eclipse.solar ? RowOfBody(kSunNumber) : kMoonIndex, EventKind::Eclipse);
        // The readers below take the eclipse back out of almanac, so it is stored before the event
        // moves into the slice.
        event.almanac = eclipse;
        found.events.push_back(std::move(event));
    }
    // The gaps go under the Moon's row for solar and lunar eclipses alike, since one search covers
    // both.
    AddGaps(search.gaps, EventKind::Eclipse, kMoonIndex, 0, found);
}

// Holds for events that Search made: std::get throws std::bad_variant_access when almanac carries
// another kind's data. The reference points into the event and lasts no longer than it.
const Eclipse& EclipseOf(const Event& event)
{
    return std::get<Eclipse>(event.almanac);
}

// The eclipse's type.
const char* Word(const Event& event)
{
    return kEclipseTypeWords[static_cast<std::size_t>(EclipseOf(event).type)];
}

std::optional<FieldValue> SolarOrLunar(const Event& event, const RunContext&)
{
    return std::string_view(EclipseOf(event).solar ? "solar" : "lunar");
}
// A solar eclipse's magnitude; a lunar one's is its umbral magnitude.
std::optional<FieldValue> Magnitude(const Event& event, const RunContext&)
{
    const Eclipse& eclipse = EclipseOf(event);
    // One member serves two columns, and the solar flag picks which. A lunar eclipse of 0.08
    // leaves this column empty and gives 0.08 to UmbralMagnitude; a solar one of 1.0566 does the
    // reverse.
    return eclipse.solar ? std::optional<FieldValue>(eclipse.magnitude) : std::nullopt;
}
std::optional<FieldValue> UmbralMagnitude(const Event& event, const RunContext&)
{
    const Eclipse& eclipse = EclipseOf(event);
    return eclipse.solar ? std::nullopt : std::optional<FieldValue>(eclipse.magnitude);
}
std::optional<FieldValue> PenumbralMagnitude(const Event& event, const RunContext&)
{
    const Eclipse& eclipse = EclipseOf(event);
    return eclipse.solar ? std::nullopt : std::optional<FieldValue>(eclipse.penumbralMagnitude);
}
// Where a solar eclipse is greatest.
std::optional<FieldValue> PlaceLongitude(const Event& event, const RunContext&)
{
    const Eclipse& eclipse = EclipseOf(event);
    // Signed degrees, east positive, as Text reads them.
    return eclipse.solar ? std::optional<FieldValue>(eclipse.longitude) : std::nullopt;
}
std::optional<FieldValue> PlaceLatitude(const Event& event, const RunContext&)
{
    const Eclipse& eclipse = EclipseOf(event);
    return eclipse.solar ? std::optional<FieldValue>(eclipse.latitude) : std::nullopt;
}

constexpr KindField kFields[] = {
    {Column::Eclipse, SolarOrLunar},
    {Column::Magnitude, Magnitude},
    {Column::UmbralMagnitude, UmbralMagnitude},
    {Column::PenumbralMagnitude, PenumbralMagnitude},
    {Column::PlaceLongitude, PlaceLongitude},
    {Column::PlaceLatitude, PlaceLatitude},
};

// "total solar, magnitude 1.0566 at 104.1345 E 25.2867 N", "partial lunar,
// umbral magnitude 0.0800, penumbral 1.0100"
void Text(const Event& event, const TextLine& line, std::string& out)
{
    const Eclipse& eclipse = EclipseOf(event);
    const char separator = line.context.decimalSeparator;
    out.append(eclipse.solar ? " solar" : " lunar");
    out.append(eclipse.solar ? ", magnitude " : ", umbral magnitude ")
        .append(FormatFixed(eclipse.magnitude, 0, 4, separator));
    if (eclipse.solar) {
        // The hemisphere letter carries the sign, so the number is written without it: a latitude
        // of -33.5 becomes 33.5000 S. Exactly zero counts as E and N.
        out.append(" at ").append(FormatFixed(std::abs(eclipse.longitude), 0, 4, separator));
        out.append(eclipse.longitude < 0.0 ? " W " : " E ");
        out.append(FormatFixed(std::abs(eclipse.latitude), 0, 4, separator));
        out.append(eclipse.latitude < 0.0 ? " S" : " N");
    } else {
        out.append(", penumbral ").append(FormatFixed(eclipse.penumbralMagnitude, 0, 4, separator));
    }
}

// "Total lunar eclipse"; its magnitudes, and where a solar one is greatest,
// in the description.
std::optional<CalendarEntry> Calendar(const Event& event, const RunContext& context)
{
    const Eclipse& eclipse = EclipseOf(event);
    // Coordinates keep their sign here, where Text splits it into a letter, and the decimal sign
    // is '.' whatever the run's separator.
    std::string description =
        eclipse.solar ? "magnitude " + FormatFixed(eclipse.magnitude, 0, 4, '.') + "; greatest eclipse at longitude " +
                            Degrees(eclipse.longitude) + ", latitude " + Degrees(eclipse.latitude)
                      : "umbral magnitude " + FormatFixed(eclipse.magnitude, 0, 4, '.') + ", penumbral magnitude " +
                            FormatFixed(eclipse.penumbralMagnitude, 0, 4, '.');
    // The type word and the body's name go into the entry's UID, so rewording a type gives the
    // same eclipse a new UID.
    return EntryAtMoment(event, context, Word(event),
                         Capitalized(Word(event)) + (eclipse.solar ? " solar" : " lunar") + " eclipse",
                         std::move(description));
}

std::string GapSubject(const SearchGap&, const RunContext&)
{
    return "eclipses: events";
}

}  // namespace

// The search does not depend on --bodies, so a row can name a Sun or Moon that was not asked;
// alsoNamed marks both for that. constinit has the record ready before any dynamic initialization
// runs.
constinit const KindRecord kEclipseRecord{
    .kind = EventKind::Eclipse,
    .name = "eclipse",
    .plural = "eclipses",
    .what = "a solar or lunar eclipse",
    .byDefault = false,
    .hasEvents = IsTheMoon,
    .ignoresBodies = true,
    .alsoNamed = NamesSunAndMoon,
    .search = Search,
    .fields = kFields,
    .word = Word,
    .text = Text,
    .calendar = Calendar,
    .gapSubject = GapSubject,
};

}  // namespace qsez
