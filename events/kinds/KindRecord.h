// What the program knows of one event kind, in one record: its name, the
// bodies it is for, its search, its columns, its line of text, its calendar
// entry and what a stretch without data is called for it. The registry
// (Registry.h) lists the records; the options, the usage texts and every
// format are written over them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "Ephemeris.h"
#include "EventSearch.h"
#include "LocalTimes.h"
#include "RunContext.h"
#include "SliceSpan.h"

namespace qsez {

// The columns of CSV and JSON after the event's moment, body, kind and
// event word, in the order they are written.
enum class Column : std::size_t {
    Sign,
    FromSign,
    Motion,
    Longitude,
    Speed,
    OtherId,
    OtherBody,
    Aspect,
    Angle,
    OtherLongitude,
    OtherMotion,
    Start,
    End,
    EndLongitude,
    NextSign,
    Eclipse,
    Magnitude,
    UmbralMagnitude,
    PenumbralMagnitude,
    PlaceLongitude,
    PlaceLatitude,
};

// A moment column is three and more fields: its UT moment, its day number
// (name_jd_ut) and under --tz its local time (name_local, name_zone).
enum class ColumnType { Text, Number, Moment };

struct ColumnInfo {
    Column column;
    const char* name;
    ColumnType type;
    // In every run, empty where a kind has no value; else in the runs whose
    // kinds bring it.
    bool everyRun;
};

inline constexpr ColumnInfo kColumns[] = {
    {Column::Sign, "sign", ColumnType::Text, true},
    {Column::FromSign, "from_sign", ColumnType::Text, true},
    {Column::Motion, "motion", ColumnType::Text, true},
    {Column::Longitude, "longitude", ColumnType::Number, true},
    {Column::Speed, "speed", ColumnType::Number, true},
    {Column::OtherId, "other_id", ColumnType::Number, false},
    {Column::OtherBody, "other_body", ColumnType::Text, false},
    {Column::Aspect, "aspect", ColumnType::Text, false},
    {Column::Angle, "angle", ColumnType::Number, false},
    {Column::OtherLongitude, "other_longitude", ColumnType::Number, false},
    {Column::OtherMotion, "other_motion", ColumnType::Text, false},
    {Column::Start, "start", ColumnType::Moment, false},
    {Column::End, "end", ColumnType::Moment, false},
    {Column::EndLongitude, "end_longitude", ColumnType::Number, false},
    {Column::NextSign, "next_sign", ColumnType::Text, false},
    {Column::Eclipse, "eclipse", ColumnType::Text, false},
    {Column::Magnitude, "magnitude", ColumnType::Number, false},
    {Column::UmbralMagnitude, "umbral_magnitude", ColumnType::Number, false},
    {Column::PenumbralMagnitude, "penumbral_magnitude", ColumnType::Number, false},
    {Column::PlaceLongitude, "place_longitude", ColumnType::Number, false},
    {Column::PlaceLatitude, "place_latitude", ColumnType::Number, false},
};
inline constexpr std::size_t kColumnCount = std::size(kColumns);
static_assert([] {
    for (std::size_t i = 0; i < kColumnCount; ++i)
        if (static_cast<std::size_t>(kColumns[i].column) != i) return false;
    return true;
}(), "kColumns in the order of Column");

constexpr const ColumnInfo& InfoOf(Column column)
{
    return kColumns[static_cast<std::size_t>(column)];
}

// A moment, written as a moment column writes it.
struct MomentValue {
    double tjdUt = 0.0;
};
// Text points into a static word or into the run's body names.
using FieldValue = std::variant<std::string_view, double, MomentValue>;

// A kind's value in one column: none where the row has none.
struct KindField {
    Column column;
    std::optional<FieldValue> (*value)(const Event& event, const RunContext& context);
    // Whether this kind brings the column into a run that asks it; null:
    // always. A kind that fills a column only when another brings it
    // answers false.
    bool (*brings)(const EventQuery& query) = nullptr;
};

// The rest of a line of text after the event word, "AR from PI, direct";
// the local times of --tz come from `local`.
struct TextLine {
    const RunContext& context;
    LocalTimes& local;
};

// One entry of a calendar file.
struct CalendarEntry {
    // What its UID is made of besides the kind and the zodiac: the bodies,
    // the happening and the moment (to the minute) that do not move with
    // the span asked.
    std::vector<std::string_view> bodies;
    std::string happening;
    double identityTjdUt = 0.0;
    double startTjdUt = 0.0;
    std::optional<double> endTjdUt;
    std::string summary;
    std::string description;
};

// A record names every member but those whose default it keeps.
struct KindRecord {
    EventKind kind;
    const char* name;  // what --kinds takes and the rows show
    // In the usage texts and messages: the kind in the plural, "ingresses",
    // and what it is, "a body enters a sign".
    const char* plural;
    const char* what;
    bool byDefault;  // searched when --kinds is not given

    // Whether a body (library number) has events of the kind; false for
    // every body when `ignoresBodies`.
    bool (*hasEvents)(std::int32_t body);
    // For which bodies, in the message for a choice without events; null
    // when every body has them.
    const char* bodiesNote = nullptr;
    // The Sun's and the Moon's by nature, searched whatever --bodies says.
    bool ignoresBodies = false;
    // The bodies it needs at least (an aspect is between two), and why.
    std::size_t leastBodies = 1;
    const char* leastBodiesReason = nullptr;
    // The options that shape this kind alone.
    std::span<const char* const> options = {};
    // The bodies whose names a row can show besides those asked.
    void (*alsoNamed)(std::array<bool, kEventBodyCount>& named) = nullptr;

    // Its events and gaps over one slice. Kinds found by the same pass give
    // the same function, which a slice runs once.
    void (*search)(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found);

    // CSV and JSON: its values, by column.
    std::span<const KindField> fields;
    // The event column, and the word that starts the text's last part:
    // "enters", "retrograde", "full", "square", ...
    const char* (*word)(const Event& event);
    void (*text)(const Event& event, const TextLine& line, std::string& out);
    // Its calendar entry; none for a row that has no entry of its own.
    std::optional<CalendarEntry> (*calendar)(const Event& event, const RunContext& context);
    // What a stretch without data is called: "Mars (4): events".
    std::string (*gapSubject)(const SearchGap& gap, const RunContext& context);
};

}  // namespace qsez
