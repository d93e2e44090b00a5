// The options of sez-report events that say which events to search.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "EventSearch.h"

namespace qsez {

// A comma-separated list of the report's bodies: numbers or any of the
// names of their records (Bodies.h), whatever their letter case. Gives the
// indices in kBodies, in that order; throws UsageError.
std::vector<std::size_t> ParseBodies(std::string_view text);

// A comma-separated list of ingress, station and lunation; throws UsageError.
std::vector<EventKind> ParseKinds(std::string_view text);

// tropical or sidereal; throws UsageError.
ZodiacMode ParseZodiac(std::string_view text);

// Wants each pair of a body and a kind that has events (see HasEvents);
// throws UsageError when no pair has any.
void SelectEvents(const std::vector<std::size_t>& bodies, const std::vector<EventKind>& kinds, EventQuery& query);

// A calendar file (--format ics) writes the years 0000 to 9999 alone, in the
// proleptic Gregorian calendar: throws UsageError when the span from one UT
// day number to the other starts or ends outside them.
void CheckCalendarYears(double fromTjdUt, double toTjdUt);

}  // namespace qsez
