#include "EventSearch.h"

#include "Refinement.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <iterator>
#include <optional>

#include "BodyMotion.h"
#include "DateTime.h"
#include "DegSignMin.h"
#include "Phases.h"
#include "SliceSpan.h"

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
// - Lunations, where the phases' search (Phases.cpp) falls back to a scan.
//   The Moon's elongation from the Sun never turns; the step must keep its
//   growth in one step below 30 degrees too, far less than the 90 degrees
//   between two phases.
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

// ---------------------------------------------------------------------------
// The almanac's kinds, searched by their own cores over the slice. Their
// grids start at the slice's start, which lies on every track's grid, so a
// slice's events do not depend on which thread searched it.

SliceSpan SpanOf(const EventQuery& query, std::int64_t slice)
{
    return SliceSpanOf(query.fromTjdUt, query.toTjdUt, kSliceHours, slice);
}

Event AlmanacEvent(double tjdUt, std::size_t body, EventKind kind)
{
    Event event;
    event.tjdUt = tjdUt;
    event.body = body;
    event.kind = kind;
    return event;
}

void AddGaps(const std::vector<DataGap>& gaps, EventKind kind, std::size_t track, std::size_t other,
             SliceEvents& found)
{
    for (const DataGap& gap : gaps) found.gaps.push_back({track, kind, other, gap.fromTjdUt, gap.toTjdUt, gap.reason});
}

// The period within the orb that holds an exact aspect, if found.
const AspectPeriod* PeriodOf(const Aspect& aspect, const std::vector<AspectPeriod>& periods)
{
    for (const AspectPeriod& period : periods) {
        if (period.first == aspect.first && period.second == aspect.second &&
            period.difference == aspect.difference && period.startTjdUt <= aspect.tjdUt &&
            aspect.tjdUt <= period.endTjdUt)
            return &period;
    }
    return nullptr;
}

// Whether an exact aspect is its period's first in the run's span: no exact
// moment of the period lies between the span's start and it. The exacts of
// one aspect of one pair lie far more than a second apart.
bool FirstInSpan(const Aspect& aspect, const AspectPeriod& period, const EventQuery& query)
{
    return std::ranges::none_of(period.exacts, [&](const Aspect& exact) {
        return exact.tjdUt >= query.fromTjdUt && exact.tjdUt < aspect.tjdUt - 1.0 / 86400.0;
    });
}

// An orb of 0 leaves each exact aspect alone in its period.
AspectPeriod PeriodOfItsOwn(const Aspect& aspect)
{
    return AspectPeriod{aspect.first, aspect.second, aspect.kind, aspect.difference, aspect.tjdUt, aspect.tjdUt, {aspect}};
}

// The exact aspects between the bodies asked. With an orb, each exact row
// carries its period, found whole by the period search over the same
// slice. The exact rows come from the exact search alone, so that a period
// the library could not close still leaves its exacts; the period search's
// gaps hold the exact search's.
void SearchAspects(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    AspectQuery aspects{span.from, span.to, query.zodiac, {}, query.aspects};
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        if (query.Wants(body, EventKind::Aspect)) aspects.bodies.push_back(body);
    }
    if (aspects.bodies.size() < 2) return;
    AspectSearch search = FindAspects(ephemeris, aspects);
    AspectPeriodSearch periods;
    const bool orb = query.orbDegrees && *query.orbDegrees > 0.0;
    // The periods of the pairs with an exact aspect in the slice alone: a
    // slow pair within the orb for decades would otherwise be followed back
    // to the period's start from every slice it spans.
    // A pair is asked for the aspects it makes exactly in the slice only.
    std::vector<std::pair<std::size_t, std::size_t>> exactPairs;
    if (orb) {
        for (const auto& pair : PairsOf(aspects.bodies)) {
            AspectQuery exactAspects = aspects;
            exactAspects.wanted.fill(false);
            for (const Aspect& aspect : search.aspects) {
                if (aspect.first == pair.first && aspect.second == pair.second)
                    exactAspects.wanted[static_cast<std::size_t>(aspect.kind)] = true;
            }
            if (std::ranges::none_of(exactAspects.wanted, [](bool wanted) { return wanted; })) continue;
            exactPairs.push_back(pair);
            AspectPeriodSearch pairPeriods = FindAspectPeriods(ephemeris, exactAspects, {pair}, *query.orbDegrees);
            std::ranges::move(pairPeriods.periods, std::back_inserter(periods.periods));
            std::ranges::move(pairPeriods.gaps, std::back_inserter(periods.gaps));
        }
    }
    for (Aspect& aspect : search.aspects) {
        Event event = AlmanacEvent(aspect.tjdUt, aspect.first, EventKind::Aspect);
        event.longitude = aspect.firstLongitude;
        event.sign = SignOf(aspect.firstLongitude);
        event.retrograde = aspect.firstRetrograde;
        if (query.orbDegrees && !orb) {
            event.aspectPeriod = PeriodOfItsOwn(aspect);
            event.firstOfAspectPeriod = true;
        } else if (const AspectPeriod* period = PeriodOf(aspect, periods.periods)) {
            event.aspectPeriod = *period;
            event.firstOfAspectPeriod = FirstInSpan(aspect, *period, query);
        }
        event.almanac = aspect;
        found.events.push_back(std::move(event));
    }
    // A pair whose periods were searched names the stretches that search
    // missed; the others, those of the exact aspects' search.
    const auto periodsSearched = [&exactPairs](const AspectGap& gap) {
        return std::ranges::find(exactPairs, std::pair(gap.first, gap.second)) != exactPairs.end();
    };
    for (const AspectGap& gap : search.gaps) {
        if (!periodsSearched(gap)) AddGaps({gap.gap}, EventKind::Aspect, gap.first, gap.second, found);
    }
    for (const AspectGap& gap : periods.gaps) AddGaps({gap.gap}, EventKind::Aspect, gap.first, gap.second, found);
}

void AddQuarters(const PhaseSearch& phases, SliceEvents& found)
{
    for (const Phase& phase : phases.phases) {
        if (phase.quarter % 2 == 0) continue;
        const Sample& at = phase.sample;
        Event event = AlmanacEvent(at.t, kMoonIndex, EventKind::Quarter);
        event.longitude = at.longitude;
        event.sign = SignOf(at.longitude);
        event.almanac = QuarterOf(phase);
        found.events.push_back(std::move(event));
    }
    AddGaps(phases.gaps, EventKind::Quarter, kMoonIndex, 0, found);
}

void SearchEclipses(Ephemeris& ephemeris, const SliceSpan& span, SliceEvents& found)
{
    const EclipseSearch search = FindEclipses(ephemeris, span.from, span.to);
    for (const Eclipse& eclipse : search.eclipses) {
        // A solar eclipse is the Sun's; a lunar one the Moon's.
        Event event = AlmanacEvent(eclipse.tjdUt, eclipse.solar ? RowOfBody(kSunNumber) : kMoonIndex,
                                   EventKind::Eclipse);
        event.almanac = eclipse;
        found.events.push_back(std::move(event));
    }
    AddGaps(search.gaps, EventKind::Eclipse, kMoonIndex, 0, found);
}

void SearchRetrograde(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        if (!query.Wants(body, EventKind::Retrograde)) continue;
        const RetrogradeSearch search = FindRetrogradePeriods(ephemeris, body, span.from, span.to, query.zodiac);
        for (const RetrogradePeriod& period : search.periods) {
            if (!span.Holds(period.startTjdUt)) continue;
            Event event = AlmanacEvent(period.startTjdUt, body, EventKind::Retrograde);
            event.longitude = period.startLongitude;
            event.sign = SignOf(period.startLongitude);
            event.retrograde = true;
            event.almanac = period;
            found.events.push_back(std::move(event));
        }
        AddGaps(search.gaps, EventKind::Retrograde, body, 0, found);
    }
}

void SearchVoid(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    const VoidSearch search =
        FindVoidOfCourse(ephemeris, VoidQuery{span.from, span.to, query.zodiac, query.voidOuterBodies});
    for (const VoidPeriod& period : search.periods) {
        if (!span.Holds(period.startTjdUt)) continue;
        Event event = AlmanacEvent(period.startTjdUt, kMoonIndex, EventKind::Void);
        event.sign = period.sign;
        event.almanac = period;
        found.events.push_back(std::move(event));
    }
    AddGaps(search.gaps, EventKind::Void, kMoonIndex, 0, found);
}

// A body's ingresses and stations, in time order.
void SearchBody(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, std::size_t body,
                SliceEvents& found)
{
    const BodyMotion motion = FindBodyMotion(ephemeris, body, span.from, span.to, query.zodiac,
                                             query.Wants(body, EventKind::Ingress),
                                             query.Wants(body, EventKind::Station));
    const auto eventAt = [body](const Sample& sample, EventKind kind) {
        Event event = AlmanacEvent(sample.t, body, kind);
        event.longitude = sample.longitude;
        event.speed = sample.speed;
        return event;
    };
    const std::size_t first = found.events.size();
    for (const Ingress& ingress : motion.ingresses) {
        Event event = eventAt(ingress.sample, EventKind::Ingress);
        event.sign = ingress.sign;
        event.fromSign = ingress.fromSign;
        event.retrograde = ingress.retrograde;
        found.events.push_back(event);
    }
    for (const Station& station : motion.stations) {
        Event event = eventAt(station.sample, EventKind::Station);
        event.sign = SignOf(station.sample.longitude);
        event.retrograde = station.retrogradeAfter;
        found.events.push_back(event);
    }
    std::stable_sort(found.events.begin() + static_cast<std::ptrdiff_t>(first), found.events.end(),
                     [](const Event& x, const Event& y) { return x.tjdUt < y.tjdUt; });
    AddGaps(motion.gaps, EventKind::Ingress, body, 0, found);
}

void AddLunations(const PhaseSearch& phases, SliceEvents& found)
{
    for (const Phase& phase : phases.phases) {
        if (phase.quarter % 2 != 0) continue;
        const Sample& at = phase.sample;
        Event event = AlmanacEvent(at.t, kMoonIndex, EventKind::Lunation);
        event.longitude = at.longitude;
        event.speed = at.speed;
        event.sign = SignOf(at.longitude);
        event.retrograde = at.speed < 0.0;
        event.full = phase.quarter == 2;
        found.events.push_back(event);
    }
    AddGaps(phases.gaps, EventKind::Lunation, kLunationTrack, 0, found);
}

void SearchAlmanac(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, const PhaseSearch& phases,
                   SliceEvents& found)
{
    if (!(span.to > span.from)) return;
    if (query.WantsKind(EventKind::Aspect)) SearchAspects(ephemeris, query, span, found);
    if (query.WantsKind(EventKind::Quarter)) AddQuarters(phases, found);
    if (query.WantsKind(EventKind::Eclipse)) SearchEclipses(ephemeris, span, found);
    if (query.WantsKind(EventKind::Retrograde)) SearchRetrograde(ephemeris, query, span, found);
    if (query.WantsKind(EventKind::Void)) SearchVoid(ephemeris, query, span, found);
}

}  // namespace

bool HasEvents(std::int32_t body, EventKind kind)
{
    switch (kind) {
    case EventKind::Ingress:
    case EventKind::Aspect: return true;
    case EventKind::Station:
    case EventKind::Retrograde: return std::ranges::any_of(kBodyRecords, [body](const BodyRecord& record) {
            return record.number == body && record.stations;
        });
    case EventKind::Lunation:
    case EventKind::Quarter:
    case EventKind::Eclipse:
    case EventKind::Void: return body == kMoonNumber;
    }
    return false;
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
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        if (query.Wants(body, EventKind::Ingress) || query.Wants(body, EventKind::Station))
            SearchBody(ephemeris, query, span, body, found);
    }
    // The lunations and the quarters are one search of the Moon's elongation.
    const PhaseSearch phases =
        FindPhases(ephemeris, span.from, span.to, query.zodiac,
                   {query.Wants(kMoonIndex, EventKind::Lunation), query.Wants(kMoonIndex, EventKind::Quarter)});
    AddLunations(phases, found);
    SearchAlmanac(ephemeris, query, span, phases, found);
    // Each search's events are in time order already; ties between them go
    // in the order of the bodies, lunations after them, then the almanac's
    // kinds in the order of their names.
    std::stable_sort(found.events.begin(), found.events.end(),
                     [](const Event& x, const Event& y) { return x.tjdUt < y.tjdUt; });
}

}  // namespace qsez
