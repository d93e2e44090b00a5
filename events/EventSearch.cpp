#include "EventSearch.h"

#include "Refinement.h"
#include "kinds/Registry.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <optional>

#include "DateTime.h"
#include "DegSignMin.h"

namespace qsez {

namespace {

// ---------------------------------------------------------------------------
// The scanning steps.
//
// Each body (and the lunations) is sampled on a grid of its own from the
// start of the span, at the step in whole hours its record in Bodies.h
// gives. Every step is searched for the events inside it; the step must be
// such that none can hide there:
//
// - Stations. The speed's sign at the two ends of a step shows a station
//   only when the step cannot hold two of them, so the step must be shorter
//   than the shortest time between two stations of the body.
// - Ingresses. Between the ends of a step and a station inside it, the
//   longitude moves one way only, so it crosses every multiple of 30 degrees
//   between its values at the two ends exactly once, and no other. The step
//   must also keep the motion in one step below 30 degrees, so that one step
//   holds at most one ingress on each side of a station. That is far below
//   the 180 degrees within which the change of longitude over a step is read
//   unambiguously.
// - Lunations. The Moon's elongation from the Sun never turns; the step must
//   keep its growth in one step below 30 degrees too, far less than the 180
//   degrees between new and full Moon.
//
// tests/test_search_steps.cpp measures every body's fastest motion and
// shortest time between stations with the library over its data's range
// and holds each step to these rules; the figures measured are next to the
// records.
// 180 days, a whole number of every step, so that the slices start on every
// track's grid and each step lies in one slice.
constexpr std::int64_t kSliceHours = 4320;
static_assert(kSliceHours % kLunationStepHours == 0);
static_assert([] {
    for (const BodyRecord& record : kBodyRecords)
        if (record.searchStepHours <= 0 || kSliceHours % record.searchStepHours != 0) return false;
    return true;
}());

std::int64_t StepHours(std::size_t track)
{
    return track == kLunationTrack ? kLunationStepHours : kBodyRecords[track].searchStepHours;
}

// The slice's stretch of the span. The kinds with searches of their own
// start their grids at the slice's start, which lies on every track's grid,
// so a slice's events do not depend on which thread searched it.
SliceSpan SpanOf(const EventQuery& query, std::int64_t slice)
{
    return SliceSpanOf(query.fromTjdUt, query.toTjdUt, kSliceHours, slice);
}

}  // namespace

bool HasEvents(std::int32_t body, EventKind kind)
{
    return RecordOf(kind).hasEvents(body);
}

bool NeedsFreshLibraryState(const EventQuery& query, std::int64_t slice)
{
    // Each data file covers 600 years from a year divisible by 600 (sepl_18:
    // 1800 to 2400); beyond the files the library's analytic ephemeris
    // answers. Away from those borders one source alone answers. A slice's
    // searches reach past its ends by less than the margin (a retrograde or
    // void period's stations and ingresses, a season of eclipses); the
    // periods of aspects within an orb reach back without such a bound.
    constexpr double kFileYears = 600.0;
    constexpr double kMarginYears = 5.0;
    if (query.orbDegrees) return true;
    const SliceSpan span = SpanOf(query, slice);
    constexpr double kMarginDays = kMarginYears * 365.25;
    const auto block = [](double tjdUt) {
        return std::floor(DateTimeOfTjd(tjdUt, DateCalendar::ProlepticGregorian).year / kFileYears);
    };
    return block(span.from - kMarginDays) != block(span.to + kMarginDays);
}

bool EventQuery::WantsKind(EventKind kind) const
{
    return std::ranges::any_of(wanted, [kind](const auto& kinds) { return kinds[static_cast<std::size_t>(kind)]; });
}

std::int64_t SliceCount(const EventQuery& query)
{
    // The command limits the span to 1000 years; the bound here only keeps
    // any other span from overflowing the count.
    const double hours = std::min((query.toTjdUt - query.fromTjdUt) * 24.0, 1e15);
    if (!(hours > 0.0)) return 1;
    return static_cast<std::int64_t>(std::ceil(hours / kSliceHours));
}

std::int64_t SearchStepHours(std::size_t track)
{
    return StepHours(track);
}

void SearchSlice(Ephemeris& ephemeris, const EventQuery& query, std::int64_t slice, SliceEvents& found)
{
    found.events.clear();
    found.gaps.clear();
    const SliceSpan span = SpanOf(query, slice);
    if (!(span.to > span.from)) return;
    // Each search once, in the registry's order, when any kind it finds is
    // asked: ingresses and stations share one, lunations and quarters another.
    std::vector<decltype(KindRecord::search)> searched;
    for (const KindRecord* record : EventKinds()) {
        if (!query.WantsKind(record->kind) || std::ranges::find(searched, record->search) != searched.end()) continue;
        searched.push_back(record->search);
        record->search(ephemeris, query, span, found);
    }
    // Each search's events are in time order already; ties between them go
    // in the order of the bodies, then the other kinds in the registry's
    // order.
    std::stable_sort(found.events.begin(), found.events.end(),
                     [](const Event& x, const Event& y) { return x.tjdUt < y.tjdUt; });
}

}  // namespace qsez
