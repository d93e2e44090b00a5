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

// An integer modulo a positive one, never negative.
int Modulo(std::int64_t value, int divisor)
{
    return static_cast<int>(((value % divisor) + divisor) % divisor);
}

// Searches one track over one slice.
class TrackSearch {
public:
    TrackSearch(Ephemeris& ephemeris, const EventQuery& query, std::size_t track)
        : query_(query),
          track_(ephemeris, track, query.zodiac),
          index_(track == kLunationTrack ? kMoonIndex : track),
          wantStations_(track != kLunationTrack && query.Wants(track, EventKind::Station)),
          wantCrossings_(track == kLunationTrack ? query.Wants(kMoonIndex, EventKind::Lunation)
                                                 : query.Wants(track, EventKind::Ingress)),
          trackNumber_(track)
    {
    }

    void Run(std::int64_t slice, SliceEvents& found)
    {
        const std::int64_t step = StepHours(trackNumber_);
        const std::int64_t first = slice * kSliceHours;
        const std::int64_t end = first + kSliceHours;
        Sample a;
        bool aGood = track_.Evaluate(GridTime(first), a);
        std::string aReason = track_.Reason();
        for (std::int64_t hour = first + step; hour <= end; hour += step) {
            Sample b;
            const double t = GridTime(hour);
            if (!(t > a.t)) break;  // the span ended at a
            const bool bGood = track_.Evaluate(t, b);
            std::string bReason = track_.Reason();
            stepEvents_.clear();
            if (!aGood) {
                Gap(a.t, b.t, aReason, found);
            } else if (!bGood) {
                Gap(a.t, b.t, bReason, found);
            } else if (!SearchStep(a, b)) {
                Gap(a.t, b.t, track_.Reason(), found);
            } else {
                found.events.insert(found.events.end(), stepEvents_.begin(), stepEvents_.end());
            }
            a = b;
            aGood = bGood;
            aReason = std::move(bReason);
        }
    }

private:
    // Grid point `hour` hours from the start of the span, or its end.
    double GridTime(std::int64_t hour) const
    {
        return std::min(query_.fromTjdUt + static_cast<double>(hour) / 24.0, query_.toTjdUt);
    }

    void Gap(double from, double to, const std::string& reason, SliceEvents& found) const
    {
        if (!found.gaps.empty() && found.gaps.back().track == trackNumber_ && found.gaps.back().toTjdUt == from) {
            found.gaps.back().toTjdUt = to;
        } else {
            found.gaps.push_back({trackNumber_, track_.Lunation() ? EventKind::Lunation : EventKind::Ingress, 0, from, to, reason});
        }
    }

    // The events between a and b into stepEvents_; false when the library
    // failed on the way.
    bool SearchStep(const Sample& a, const Sample& b)
    {
        // A speed of zero counts as direct, so that a station falls into
        // exactly one step even when it lies on the grid.
        const bool aDirect = a.rate >= 0.0;
        if (aDirect == (b.rate >= 0.0)) return Crossings(a, b);
        const std::optional<Sample> station =
            FindZero(track_, a, a.rate, b, b.rate, [](const Sample& s) { return s.rate; });
        if (!station || !Crossings(a, *station)) return false;
        if (wantStations_) {
            Event event = EventAt(*station, EventKind::Station);
            event.sign = SignOf(station->longitude);
            event.retrograde = aDirect;
            stepEvents_.push_back(event);
        }
        return Crossings(*station, b);
    }

    // Each multiple of the period that the angle crosses from p to q, in
    // which it moves one way only (see RefineCrossings).
    bool Crossings(const Sample& p, const Sample& q)
    {
        if (!wantCrossings_) return true;
        return RefineCrossings(
            track_, p, q, [](std::int64_t) { return true; },
            [this](std::int64_t k, bool forwards, const Sample& crossing) {
                if (track_.Lunation()) {
                    Event event = EventAt(crossing, EventKind::Lunation);
                    event.sign = SignOf(crossing.longitude);
                    event.retrograde = crossing.speed < 0.0;
                    event.full = k % 2 != 0;
                    stepEvents_.push_back(event);
                } else {
                    Event event = EventAt(crossing, EventKind::Ingress);
                    event.sign = Modulo(forwards ? k : k - 1, 12);
                    event.fromSign = Modulo(forwards ? k - 1 : k, 12);
                    event.retrograde = !forwards;
                    stepEvents_.push_back(event);
                }
            });
    }

    Event EventAt(const Sample& sample, EventKind kind) const
    {
        Event event;
        event.tjdUt = sample.t;
        event.body = index_;
        event.kind = kind;
        event.longitude = sample.longitude;
        event.speed = sample.speed;
        return event;
    }

    const EventQuery& query_;
    Track track_;
    const std::size_t index_;
    const bool wantStations_;
    const bool wantCrossings_;
    const std::size_t trackNumber_;
    std::vector<Event> stepEvents_;
};

// The slice's stretch of the span. The kinds with searches of their own
// start their grids at the slice's start, which lies on every track's grid,
// so a slice's events do not depend on which thread searched it.
SearchSpan SpanOf(const EventQuery& query, std::int64_t slice)
{
    const auto at = [&query](std::int64_t hours) {
        return std::min(query.fromTjdUt + static_cast<double>(hours) / 24.0, query.toTjdUt);
    };
    return {slice, at(slice * kSliceHours), at((slice + 1) * kSliceHours), slice == 0};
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
    const SearchSpan span = SpanOf(query, slice);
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

void SearchBodyTracks(Ephemeris& ephemeris, const EventQuery& query, std::int64_t slice, SliceEvents& found)
{
    for (std::size_t track = 0; track <= kLunationTrack; ++track) {
        const bool wanted = track == kLunationTrack
                                ? query.Wants(kMoonIndex, EventKind::Lunation)
                                : query.Wants(track, EventKind::Ingress) || query.Wants(track, EventKind::Station);
        if (wanted) TrackSearch(ephemeris, query, track).Run(slice, found);
    }
}

void SearchSlice(Ephemeris& ephemeris, const EventQuery& query, std::int64_t slice, SliceEvents& found)
{
    found.events.clear();
    found.gaps.clear();
    const SearchSpan span = SpanOf(query, slice);
    if (!(span.to > span.from)) return;
    // Each search once, in the registry's order, when any kind it finds is
    // asked: ingresses, stations and lunations share one.
    std::vector<decltype(KindRecord::search)> searched;
    for (const KindRecord* record : EventKinds()) {
        if (!query.WantsKind(record->kind) || std::ranges::find(searched, record->search) != searched.end()) continue;
        searched.push_back(record->search);
        record->search(ephemeris, query, span, found);
    }
    // Each search's events are in time order already; ties between them go
    // in the order of the bodies, lunations after them, then the other
    // kinds in the registry's order.
    std::stable_sort(found.events.begin(), found.events.end(),
                     [](const Event& x, const Event& y) { return x.tjdUt < y.tjdUt; });
}

}  // namespace qsez
