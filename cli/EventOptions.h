// The options of sez-report events that say which events to search.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "EventSearch.h"

namespace qsez {

// A comma-separated list of the kinds' names (their records'), or all for
// every kind; throws UsageError.
std::vector<EventKind> ParseKinds(std::string_view text);
// The kinds searched when --kinds is not given.
std::vector<EventKind> DefaultKinds();
// What --kinds takes: every kind's name, then all.
std::vector<std::string> KindValues();
// Which kinds are for which bodies alone: "stations and retrograde periods
// are for every body but ...; lunations and void periods are the Moon's".
std::string KindBodiesText();
// "quarters and eclipses ignore --bodies".
std::string KindsIgnoringBodiesText();

// A comma-separated list of the aspects' names (kAspectNames); throws
// UsageError.
std::array<bool, kAspectKindCount> ParseAspects(std::string_view text);

// An orb in degrees, 0 to 15; throws UsageError.
double ParseOrb(std::string_view text);

// The options that shape the almanac's kinds, as given.
struct AlmanacOptions {
    std::optional<std::array<bool, kAspectKindCount>> aspects;  // --aspects
    bool voidOuterBodies = false;                               // --void-bodies
    std::optional<double> orbDegrees;                           // --orb
};

// Wants each pair of a body and a kind that has events (see HasEvents);
// the kinds whose records ignore the bodies whatever they are. Throws
// UsageError when no pair has any, when a kind is asked with fewer bodies
// than it needs, or when an option of one kind comes without it.
void SelectEvents(const std::vector<std::size_t>& bodies, const std::vector<EventKind>& kinds, EventQuery& query,
                  const AlmanacOptions& almanac = {});

// A calendar file (--format ics) writes the years 0000 to 9999 alone, in the
// proleptic Gregorian calendar: throws UsageError when the span from one UT
// day number to the other starts or ends outside them.
void CheckCalendarYears(double fromTjdUt, double toTjdUt);

}  // namespace qsez
