/*
 * Turns the options of the events command into an EventQuery. The parsers read kinds, aspects and
 * the orb separately; SelectEvents then checks them against each other and the bodies, and marks
 * the wanted pairs of body and kind. Names, defaults, notes and least body counts come from the
 * kind records, so the messages and checks here follow the registry. CheckCalendarYears stands
 * apart and guards the range of moments for a calendar file.
 */
#include "EventOptions.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>
#include <string>

#include "Arguments.h"
#include "AspectPeriods.h"
#include "BodyTexts.h"
#include "DateTime.h"
#include "ICalendar.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

// "a, b or c" of a list of names; "a, b and c" with the word "and".
std::string OneOf(const std::vector<std::string>& names, std::string_view last = " or ")
{
    std::string text;
    // One name stands alone and two are joined by `last` only; commas appear from three names on.
    for (std::size_t i = 0; i < names.size(); ++i)
        text += std::string(i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
    return text;
}

template <std::size_t N>
std::string OneOf(const char* const (&names)[N])
{
    return OneOf(std::vector<std::string>(std::begin(names), std::end(names)));
}

// The items of a list option, each one of the names; throws UsageError
// naming the option and the one unknown.
template <std::size_t N>
std::vector<std::size_t> NamedListItems(std::string_view option, std::string_view what, std::string_view text,
                                    const char* const (&names)[N])
{
    // Indices into `names`, in the order typed and with duplicates kept.
    std::vector<std::size_t> found;
    for (const std::string_view item : ListItems(option, text)) {
        const std::string name = Lower(item);
        // `name` is a std::string, so the comparison is by content and not by pointer.
        const auto* known = std::ranges::find(names, name);
        if (known == std::end(names))
            throw UsageError(std::string(option) + ": unknown " + std::string(what) + " '" + std::string(item) +
                             "'; expected " + OneOf(names));
        found.push_back(static_cast<std::size_t>(known - std::begin(names)));
    }
    return found;
}

bool Asks(const std::vector<EventKind>& kinds, EventKind kind)
{
    return std::ranges::find(kinds, kind) != kinds.end();
}

}  // namespace

std::string KindsIgnoringBodiesText()
{
    std::vector<std::string> kinds;
    for (const KindRecord* record : EventKinds())
        if (record->ignoresBodies) kinds.emplace_back(record->plural);
    return OneOf(kinds, " and ") + " ignore --bodies";
}

std::vector<std::string> KindValues()
{
    std::vector<std::string> names;
    for (const KindRecord* record : EventKinds()) names.emplace_back(record->name);
    // Comes after the real kinds, so a message offers it last.
    names.emplace_back(kAllKinds);
    return names;
}

std::vector<EventKind> ParseKinds(std::string_view text)
{
    std::vector<EventKind> kinds;
    for (const std::string_view item : ListItems("--kinds", text)) {
        const std::string name = Lower(item);
        if (name == kAllKinds) {
            // Nothing removes duplicates, so "all" beside a kind's name lists that kind twice.
            // SelectEvents then sets the same entry twice to the same value.
            for (const KindRecord* record : EventKinds()) kinds.push_back(record->kind);
        } else if (const std::optional<EventKind> kind = KindNamed(name)) {
            kinds.push_back(*kind);
        } else {
            throw UsageError("--kinds: unknown kind '" + std::string(item) + "'; expected " + OneOf(KindValues()));
        }
    }
    return kinds;
}

std::vector<EventKind> DefaultKinds()
{
    std::vector<EventKind> kinds;
    for (const KindRecord* record : EventKinds())
        if (record->byDefault) kinds.push_back(record->kind);
    return kinds;
}

std::string KindBodiesText()
{
    // The kinds for some bodies alone, those with the same bodies together:
    // "stations and retrograde periods are for every body but ...".
    std::vector<std::string> notes;
    // Parallel to `notes`: kinds[i] holds the plural names of the kinds that share notes[i], and
    // the two must grow together.
    std::vector<std::vector<std::string>> kinds;
    for (const KindRecord* record : EventKinds()) {
        // Kinds without a note have nothing to explain, and those that ignore --bodies have their
        // own text in KindsIgnoringBodiesText.
        if (!record->bodiesNote || record->ignoresBodies) continue;
        const auto note = std::ranges::find(notes, record->bodiesNote);
        if (note == notes.end()) {
            notes.emplace_back(record->bodiesNote);
            kinds.push_back({record->plural});
        } else {
            kinds[static_cast<std::size_t>(note - notes.begin())].emplace_back(record->plural);
        }
    }
    std::vector<std::string> parts;
    for (std::size_t i = 0; i < notes.size(); ++i) parts.push_back(OneOf(kinds[i], " and ") + " " + notes[i]);
    std::string text;
    for (const std::string& part : parts) text.append(text.empty() ? "" : "; ").append(part);
    return text;
}

std::array<bool, kAspectKindCount> ParseAspects(std::string_view text)
{
    // The braces set every aspect to false, so only those listed are on, and naming one twice
    // changes nothing.
    std::array<bool, kAspectKindCount> aspects{};
    for (const std::size_t aspect : NamedListItems("--aspects", "aspect", text, kAspectNames)) aspects[aspect] = true;
    return aspects;
}

double ParseOrb(std::string_view text)
{
    // Decimal degrees, "8" or "2.5", read here rather than by the C
    // library's strtod (which follows the locale's decimal point) or
    // std::from_chars (whose floating-point half brings a memory resource
    // into the program's start-up).
    double degrees = 0.0;
    double scale = 1.0;
    // A second point finds this set and falls through to the refusal. `digits` refuses an empty
    // text and a lone ".", while ".5" and "8." are accepted.
    bool point = false;
    bool digits = false;
    for (const char c : text) {
        if (c == '.' && !point) {
            point = true;
        } else if (c >= '0' && c <= '9' && degrees <= kLargestOrbDegrees) {
            digits = true;
            if (point) {
                // For "2.5" the value is 2 at the point; the scale then drops to 0.1 and 5 * 0.1
                // is added.
                scale /= 10.0;
                degrees += (c - '0') * scale;
            } else {
                degrees = degrees * 10.0 + (c - '0');
            }
        } else {
            // Once above the limit the value stays there: later digits fail the test above and
            // come back to this branch, so a bad character cannot be undone by what follows.
            degrees = kLargestOrbDegrees + 1.0;  // not a number: refused below
        }
    }
    if (!digits || degrees > kLargestOrbDegrees)
        throw UsageError("--orb '" + std::string(text) + "': expected degrees from 0 to " +
                         std::to_string(static_cast<int>(kLargestOrbDegrees)));
    return degrees;
}

// Checks first and fills second: an option without its kind, or too few bodies, throws before the
// query is touched. Only the last check, that some pair is wanted, comes after the query has been
// written.
void SelectEvents(const std::vector<std::size_t>& bodies, const std::vector<EventKind>& kinds, EventQuery& query,
                  const AlmanacOptions& almanac)
{
    // The options that shape one kind alone come with that kind.
    const std::pair<bool, std::string_view> options[] = {{almanac.aspects.has_value(), "--aspects"},
                                                         {almanac.orbDegrees.has_value(), "--orb"},
                                                         {almanac.voidOuterBodies, "--void-bodies"}};
    for (const auto& [given, option] : options) {
        if (!given) continue;
        const std::span<const KindRecord* const> records = EventKinds();
        const auto owner = std::ranges::find_if(records, [option](const KindRecord* record) {
            return std::ranges::find(record->options, option) != record->options.end();
        });
        // Not a UsageError, because no command line can cause it: the table above names an option
        // that no kind's record lists, so the two must be changed together.
        if (owner == records.end()) throw std::logic_error(std::string(option) + " belongs to no kind's record");
        if (!Asks(kinds, (*owner)->kind))
            throw UsageError(std::string(option) + " goes with --kinds " + (*owner)->name);
    }
    for (const EventKind kind : kinds) {
        const KindRecord& record = RecordOf(kind);
        if (bodies.size() < record.leastBodies)
            throw UsageError("--kinds " + std::string(record.name) + " needs " + CountWord(record.leastBodies) +
                             " bodies or more in --bodies: " + record.leastBodiesReason);
    }
    // Without --aspects the selection already in the query stays.
    if (almanac.aspects) query.aspects = *almanac.aspects;
    query.voidOuterBodies = almanac.voidOuterBodies;
    query.orbDegrees = almanac.orbDegrees;

    bool any = false;
    for (const std::size_t body : bodies) {
        for (const EventKind kind : kinds) {
            const bool has = HasEvents(kBodies[body], kind);
            // Written for each pair asked, false included; pairs not asked keep what the query
            // held. The row is the index in kBodies, as ParseBodies gives it.
            query.wanted[body][static_cast<std::size_t>(kind)] = has;
            any = any || has;
        }
    }
    for (const EventKind kind : kinds) {
        // A kind that ignores --bodies is kept in the Moon's row, even when the Moon was not asked
        // for. This has to follow the loop above, which may have written false to the same entry.
        // The chained assignment also sets `any`, so such a kind alone is enough to pass the check
        // below.
        if (RecordOf(kind).ignoresBodies) query.wanted[kMoonIndex][static_cast<std::size_t>(kind)] = any = true;
    }
    if (!any) throw UsageError("none of the bodies asked has events of the kinds asked: " + KindBodiesText());
}

void CheckCalendarYears(double fromTjdUt, double toTjdUt)
{
    // Testing the two ends is enough, since the writable years are one unbroken range.
    for (const double moment : {fromTjdUt, toTjdUt}) {
        // The test and the message use the same calendar, so the date shown has the year that was
        // refused.
        if (!ical::WritableYear(DateTimeOfTjd(moment, DateCalendar::ProlepticGregorian).year))
            throw UsageError("--format ics: a calendar file holds the years 0000 to 9999 alone, and " +
                             IsoDateTime(moment, DateCalendar::ProlepticGregorian) + " lies outside them");
    }
}

}  // namespace qsez
