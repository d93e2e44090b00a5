// The moments when a body enters a sign or stands still, or the Moon is new
// or full, found on the library's own positions: a body's span is scanned at
// a step that cannot miss an event, the Moon's phases are predicted one after
// the other (events/Phases.h), and each event is refined to a fraction of a
// second. Beside them the almanac's kinds: aspects, quarter Moons,
// eclipses, and retrograde and void-of-course periods.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "AspectPeriods.h"
#include "Aspects.h"
#include "ReportLayout.h"
#include "Eclipses.h"
#include "Ephemeris.h"
#include "Quarters.h"
#include "Retrograde.h"
#include "SearchTracks.h"
#include "VoidOfCourse.h"

namespace qsez {

// The kinds, in the order of their records in the registry
// (kinds/Registry.h), which holds their names and all else about them.
enum class EventKind { Ingress, Station, Lunation, Aspect, Quarter, Eclipse, Retrograde, Void };
inline constexpr std::size_t kEventKindCount = static_cast<std::size_t>(EventKind::Void) + 1;

// Whether a body (library number) has events of a kind, as its record says.
bool HasEvents(std::int32_t body, EventKind kind);

struct Event {
    double tjdUt = 0.0;
    std::size_t body = 0;  // index in kBodies; the Moon for a lunation
    EventKind kind = EventKind::Ingress;
    // Ingress: the sign entered and the one left, 0 (Aries) to 11 (Pisces).
    // Station and lunation: the sign the body is in.
    int sign = 0;
    int fromSign = 0;
    // The body's motion from this moment on: for an ingress the direction
    // in which it crosses into the sign, for a station the one it turns to.
    bool retrograde = false;
    bool full = false;  // lunation: full Moon, else new
    // The body's longitude (degrees) and speed (degrees per day) at the moment.
    double longitude = 0.0;
    double speed = 0.0;
    // The almanac's kinds keep what their search found; for a period
    // (retrograde, void) tjdUt is its start. The kind says which one is set.
    std::variant<std::monostate, Aspect, Quarter, Eclipse, RetrogradePeriod, VoidPeriod> almanac;
    // An aspect's period within the orb asked, when asked and found: the
    // whole period, though it may reach outside the span. The exact moments
    // of one period each have a row; the first of them in the span is the
    // one a calendar writes the period at.
    std::optional<AspectPeriod> aspectPeriod;
    bool firstOfAspectPeriod = false;
};

// A stretch of the span in which a track's events could not be searched,
// because the library gave no position there.
struct SearchGap {
    std::size_t track = 0;  // body index, or kLunationTrack
    // Ingress for a body's track (its stations too), lunation for the
    // lunations'; else the search of another kind: an aspect's pair is
    // track and other, a retrograde body's is track, the rest are the Moon's.
    EventKind kind = EventKind::Ingress;
    std::size_t other = 0;
    double fromTjdUt = 0.0;
    double toTjdUt = 0.0;
    std::string reason;  // the library's error text at the first failure
};

struct EventQuery {
    double fromTjdUt = 0.0;
    double toTjdUt = 0.0;
    ZodiacMode zodiac = ZodiacMode::Tropical;
    // wanted[body index][kind]; only pairs for which HasEvents holds.
    std::array<std::array<bool, kEventKindCount>, kEventBodyCount> wanted{};

    // The aspects asked, between every two bodies that want aspects.
    std::array<bool, kAspectKindCount> aspects = kAllAspects;
    // Void periods reckon Uranus, Neptune and Pluto's aspects too.
    bool voidOuterBodies = false;
    // When set, each exact aspect's period within this orb (degrees) is
    // asked too; the period search takes it from here.
    std::optional<double> orbDegrees;
    // No bodies were named: aspects are between the bodies whose data is
    // installed, those the library has positions for in the span.
    bool aspectsBetweenBodiesWithData = false;

    bool Wants(std::size_t body, EventKind kind) const { return wanted[body][static_cast<std::size_t>(kind)]; }
    bool WantsKind(EventKind kind) const;
};

struct SliceEvents {
    std::vector<Event> events;    // in time order
    std::vector<SearchGap> gaps;  // by track, each track's in time order
};

// The span is searched in slices of equal length that do not depend on the
// threads, so the events are the same however the slices are shared out.
std::int64_t SliceCount(const EventQuery& query);

// Whether a slice must be searched from a fresh library state for its events
// not to depend on what was searched before it on the same thread: near the
// border between two of the library's data files two sources can answer, a
// few nanodegrees apart, and which one does depends on what is open.
bool NeedsFreshLibraryState(const EventQuery& query, std::int64_t slice);


// The events of one slice, with a binding used by this thread alone; its
// data path must be set. Replaces what `found` held.
void SearchSlice(Ephemeris& ephemeris, const EventQuery& query, std::int64_t slice, SliceEvents& found);

}  // namespace qsez
