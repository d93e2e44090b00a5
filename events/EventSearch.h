// The moments when a body enters a sign or stands still, or the Moon is new
// or full, found on the library's own positions: the span is scanned at a
// step that cannot miss an event, and each event is refined to a fraction of
// a second.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "Chart.h"
#include "Ephemeris.h"

namespace qsez {

enum class EventKind { Ingress, Station, Lunation };
inline constexpr std::size_t kEventKindCount = 3;
inline constexpr std::size_t kEventBodyCount = std::size(kBodies);

// Ingresses for every body; stations for all but the Sun, the Moon and the
// mean node, whose motion never turns; lunations for the Moon.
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
};

// The lunations are searched as a track of their own beside the bodies',
// at a step of their own (the rules of a step: EventSearch.cpp).
inline constexpr std::size_t kLunationTrack = kEventBodyCount;
inline constexpr std::int64_t kLunationStepHours = 36;

// A stretch of the span in which a track's events could not be searched,
// because the library gave no position there.
struct SearchGap {
    std::size_t track = 0;  // body index, or kLunationTrack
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

    bool Wants(std::size_t body, EventKind kind) const { return wanted[body][static_cast<std::size_t>(kind)]; }
};

struct SliceEvents {
    std::vector<Event> events;    // in time order
    std::vector<SearchGap> gaps;  // by track, each track's in time order
};

// The span is searched in slices of equal length that do not depend on the
// threads, so the events are the same however the slices are shared out.
std::int64_t SliceCount(const EventQuery& query);

// The events of one slice, with a binding used by this thread alone; its
// data path must be set. Replaces what `found` held.
void SearchSlice(Ephemeris& ephemeris, const EventQuery& query, std::int64_t slice, SliceEvents& found);

// The step (hours) at which a track is sampled; for a body it cannot hide a
// station, nor an ingress, and its motion over one is less than 30 degrees
// (the Moon's elongation's, for lunations).
std::int64_t SearchStepHours(std::size_t track);

}  // namespace qsez
