#include "EventOptions.h"

#include <algorithm>
#include <optional>
#include <string>

#include "Arguments.h"
#include "BodyTexts.h"
#include "DateTime.h"
#include "ICalendar.h"

namespace qsez {

namespace {

constexpr const char* kKindNames[kEventKindCount] = {"ingress", "station", "lunation"};

std::string Lower(std::string_view text)
{
    std::string lower(text);
    std::ranges::transform(lower, lower.begin(), [](char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; });
    return lower;
}

std::string_view Trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The items of a comma-separated list, each without spaces around it;
// throws when one is empty.
std::vector<std::string_view> Items(std::string_view option, std::string_view text)
{
    std::vector<std::string_view> items;
    for (std::size_t start = 0;;) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = Trimmed(text.substr(start, comma - start));
        if (item.empty()) throw UsageError(std::string(option) + " '" + std::string(text) + "': an empty item");
        items.push_back(item);
        if (comma == std::string_view::npos) return items;
        start = comma + 1;
    }
}

std::size_t BodyIndex(std::int32_t body)
{
    return static_cast<std::size_t>(std::ranges::find(kBodies, body) - std::begin(kBodies));
}

}  // namespace

std::vector<std::size_t> ParseBodies(std::string_view text)
{
    std::vector<std::size_t> bodies;
    for (const std::string_view item : Items("--bodies", text)) {
        const std::string name = Lower(item);
        std::size_t index = kEventBodyCount;
        if (const std::optional<std::size_t> row = RowOfBodyName(name)) {
            index = *row;
        } else if (name.size() <= 7 && name.find_first_not_of("0123456789") == std::string::npos) {
            index = BodyIndex(std::stoi(name));
        }
        if (index == kEventBodyCount)
            throw UsageError("--bodies: unknown body '" + std::string(item) + "'; expected " + BodyNumbersText() +
                             " or " + BodyNamesText());
        if (std::ranges::find(bodies, index) == bodies.end()) bodies.push_back(index);
    }
    std::ranges::sort(bodies);
    return bodies;
}

std::vector<EventKind> ParseKinds(std::string_view text)
{
    std::vector<EventKind> kinds;
    for (const std::string_view item : Items("--kinds", text)) {
        const std::string name = Lower(item);
        const auto* known = std::ranges::find(kKindNames, name);
        if (known == std::end(kKindNames))
            throw UsageError("--kinds: unknown kind '" + std::string(item) + "'; expected ingress, station or lunation");
        kinds.push_back(static_cast<EventKind>(known - std::begin(kKindNames)));
    }
    return kinds;
}

ZodiacMode ParseZodiac(std::string_view text)
{
    const std::string name = Lower(text);
    if (name == "tropical") return ZodiacMode::Tropical;
    if (name == "sidereal") return ZodiacMode::Sidereal;
    throw UsageError("--zodiac '" + std::string(text) + "': expected tropical or sidereal");
}

void SelectEvents(const std::vector<std::size_t>& bodies, const std::vector<EventKind>& kinds, EventQuery& query)
{
    bool any = false;
    for (const std::size_t body : bodies) {
        for (const EventKind kind : kinds) {
            const bool has = HasEvents(kBodies[body], kind);
            query.wanted[body][static_cast<std::size_t>(kind)] = has;
            any = any || has;
        }
    }
    if (!any)
        throw UsageError(
            "none of the bodies asked has events of the kinds asked: the Sun, the Moon and the mean node have no "
            "stations, and lunations are the Moon's");
}

void CheckCalendarYears(double fromTjdUt, double toTjdUt)
{
    for (const double moment : {fromTjdUt, toTjdUt}) {
        if (!ical::WritableYear(DateTimeOfTjd(moment, DateCalendar::ProlepticGregorian).year))
            throw UsageError("--format ics: a calendar file holds the years 0000 to 9999 alone, and " +
                             IsoDateTime(moment, DateCalendar::ProlepticGregorian) + " lies outside them");
    }
}

}  // namespace qsez
