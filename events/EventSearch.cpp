#include "EventSearch.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <optional>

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

// Each event is refined until the crossing lies within this of the moment
// given, so that the moment to the nearest second is less than a second off.
// A station is a zero of the library's speed; near one, that speed carries
// numerical noise of about 1e-8 degrees per day, so for the slowest bodies
// (Saturn outwards), whose speed changes by less than that in a second, its
// sign flips back and forth within a second or two of the station, and the
// zero found is one of those flips.
constexpr double kToleranceDays = 0.2 / 86400.0;
// Far more probes than the refinement of any event takes (about ten); a
// refinement that has not converged by then is reported, not trusted.
constexpr int kMaxProbes = 200;

constexpr std::size_t kMoonIndex = RowOfBody(kMoonNumber);

std::int64_t StepHours(std::size_t track)
{
    return track == kLunationTrack ? kLunationStepHours : kBodyRecords[track].searchStepHours;
}

// An angle in degrees within [0, 360).
double Normalized(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle < 0.0) angle += 360.0;
    return angle < 360.0 ? angle : 0.0;  // a tiny negative value rounds up to 360
}

// An angle difference in degrees within (-180, 180].
double Wrapped(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180.0) angle -= 360.0;
    if (angle <= -180.0) angle += 360.0;
    return angle;
}

// An integer modulo a positive one, never negative.
int Modulo(std::int64_t value, int divisor)
{
    return static_cast<int>(((value % divisor) + divisor) % divisor);
}

// What one track sees at one moment.
struct Sample {
    double t = 0.0;      // UT day number
    double angle = 0.0;  // the longitude, or for lunations the elongation
    double rate = 0.0;   // its change, degrees per day
    // The body's own longitude and speed (the Moon's for lunations).
    double longitude = 0.0;
    double speed = 0.0;
};

// A body, or the Moon and the Sun for lunations, at any moment of UT, with
// the flags of the report's body rows in the chosen zodiac.
class Track {
public:
    Track(Ephemeris& ephemeris, std::size_t track, ZodiacMode zodiac)
        : ephemeris_(ephemeris),
          lunation_(track == kLunationTrack),
          body_(lunation_ ? kBodies[kMoonIndex] : kBodies[track]),
          flags_(BodyCalcFlags(zodiac))
    {
    }

    bool Lunation() const { return lunation_; }
    // The angle whose multiples are events: a sign, or half the circle.
    double Period() const { return lunation_ ? 180.0 : 30.0; }

    // False when the library gives no position; Reason() then says why.
    bool Evaluate(double tjdUt, Sample& sample)
    {
        sample.t = tjdUt;
        const double tjdEt = tjdUt + ephemeris_.DeltaT(tjdUt);
        if (!Read(tjdEt, body_, sample.longitude, sample.speed)) return false;
        if (!lunation_) {
            sample.angle = sample.longitude;
            sample.rate = sample.speed;
            return true;
        }
        double sunLongitude = 0.0;
        double sunSpeed = 0.0;
        if (!Read(tjdEt, kSunNumber, sunLongitude, sunSpeed)) return false;
        sample.angle = Normalized(sample.longitude - sunLongitude);
        sample.rate = sample.speed - sunSpeed;
        return true;
    }

    const std::string& Reason() const { return reason_; }
    void SetReason(std::string reason) { reason_ = std::move(reason); }

private:
    bool Read(double tjdEt, std::int32_t body, double& longitude, double& speed)
    {
        reason_.clear();
        if (ephemeris_.Calc(tjdEt, body, flags_, xx_, reason_) < 0) return false;
        if (!std::isfinite(xx_[0]) || !std::isfinite(xx_[3])) {
            reason_ = "the library gave a position that is not a finite number";
            return false;
        }
        longitude = Normalized(xx_[0]);
        speed = xx_[3];
        return true;
    }

    Ephemeris& ephemeris_;
    const bool lunation_;
    const std::int32_t body_;
    const std::int32_t flags_;
    Position xx_{};
    std::string reason_;
};

// Brent's method: the moment where value() of the track's samples is zero,
// between a and b whose values fa and fb lie on either side of it (or one of
// them is zero). Each probe is a sample of the library's own positions. The
// zero lies within kToleranceDays of the sample returned; nothing when a
// probe fails or the refinement does not converge.
template <typename Value>
std::optional<Sample> FindZero(Track& track, Sample a, double fa, Sample b, double fb, const Value& value)
{
    Sample c = a;
    double fc = fa;
    double d = b.t - a.t;
    double e = d;
    for (int probe = 0; probe < kMaxProbes; ++probe) {
        if ((fb > 0.0 && fc > 0.0) || (fb < 0.0 && fc < 0.0)) {
            // b and c on the same side: a, the last point on the other, is c.
            c = a;
            fc = fa;
            d = e = b.t - a.t;
        }
        if (std::fabs(fc) < std::fabs(fb)) {  // b is always the best point
            a = b;
            fa = fb;
            b = c;
            fb = fc;
            c = a;
            fc = fa;
        }
        const double tolerance = 2.0 * DBL_EPSILON * std::fabs(b.t) + 0.5 * kToleranceDays;
        const double half = 0.5 * (c.t - b.t);
        if (std::fabs(half) <= tolerance || fb == 0.0) return b;
        if (std::fabs(e) >= tolerance && std::fabs(fa) > std::fabs(fb)) {
            // Secant, or inverse quadratic interpolation through a, b and c.
            const double s = fb / fa;
            double p = 0.0;
            double q = 0.0;
            if (a.t == c.t) {
                p = 2.0 * half * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * half * qa * (qa - r) - (b.t - a.t) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0) {
                q = -q;
            } else {
                p = -p;
            }
            if (2.0 * p < std::min(3.0 * half * q - std::fabs(tolerance * q), std::fabs(e * q))) {
                e = d;
                d = p / q;
            } else {  // bisection, when interpolation converges too slowly
                d = half;
                e = d;
            }
        } else {
            d = half;
            e = d;
        }
        a = b;
        fa = fb;
        const double next = b.t + (std::fabs(d) > tolerance ? d : (half > 0.0 ? tolerance : -tolerance));
        if (!track.Evaluate(next, b)) return std::nullopt;
        fb = value(b);
    }
    track.SetReason("the search for the exact moment did not converge");
    return std::nullopt;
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
            found.gaps.push_back({trackNumber_, from, to, reason});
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
    // which it moves one way only. The angle is in a sign [30k, 30k + 30)
    // (or a half [180k, 180k + 180)), so a crossing at 30k moving forwards
    // is counted when the angle reaches it, and moving backwards when it
    // leaves it: a boundary on the grid falls into exactly one step.
    bool Crossings(const Sample& p, const Sample& q)
    {
        if (!wantCrossings_) return true;
        const double period = track_.Period();
        const double from = p.angle;
        const double to = from + Wrapped(q.angle - from);
        const auto kFrom = static_cast<std::int64_t>(std::floor(from / period));
        const auto kTo = static_cast<std::int64_t>(std::floor(to / period));
        const bool forwards = to >= from;
        for (std::int64_t k = forwards ? kFrom + 1 : kFrom; forwards ? k <= kTo : k > kTo; k += forwards ? 1 : -1) {
            const double boundary = static_cast<double>(k) * period;
            const std::optional<Sample> crossing =
                FindZero(track_, p, from - boundary, q, to - boundary,
                         [boundary](const Sample& s) { return Wrapped(s.angle - boundary); });
            if (!crossing) return false;
            if (track_.Lunation()) {
                Event event = EventAt(*crossing, EventKind::Lunation);
                event.sign = SignOf(crossing->longitude);
                event.retrograde = crossing->speed < 0.0;
                event.full = k % 2 != 0;
                stepEvents_.push_back(event);
            } else {
                Event event = EventAt(*crossing, EventKind::Ingress);
                event.sign = Modulo(forwards ? k : k - 1, 12);
                event.fromSign = Modulo(forwards ? k - 1 : k, 12);
                event.retrograde = !forwards;
                stepEvents_.push_back(event);
            }
        }
        return true;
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

}  // namespace

bool HasEvents(std::int32_t body, EventKind kind)
{
    switch (kind) {
    case EventKind::Ingress: return true;
    case EventKind::Station: return std::ranges::any_of(kBodyRecords, [body](const BodyRecord& record) {
            return record.number == body && record.stations;
        });
    case EventKind::Lunation: return body == kMoonNumber;
    }
    return false;
}

std::int64_t SliceCount(const EventQuery& query)
{
    // The command limits the span to 1000 years; the bound here only keeps
    // any other span from overflowing the count.
    const double hours = std::min((query.toTjdUt - query.fromTjdUt) * 24.0, 1e15);
    if (!(hours > 0.0)) return 1;
    return static_cast<std::int64_t>(std::ceil(hours / kSliceHours));
}

int SignOf(double longitude)
{
    return std::min(static_cast<int>(Normalized(longitude) / 30.0), 11);
}

void SearchSlice(Ephemeris& ephemeris, const EventQuery& query, std::int64_t slice, SliceEvents& found)
{
    found.events.clear();
    found.gaps.clear();
    for (std::size_t track = 0; track <= kLunationTrack; ++track) {
        const bool wanted = track == kLunationTrack
                                ? query.Wants(kMoonIndex, EventKind::Lunation)
                                : query.Wants(track, EventKind::Ingress) || query.Wants(track, EventKind::Station);
        if (wanted) TrackSearch(ephemeris, query, track).Run(slice, found);
    }
    // Each track's events are in time order already; ties between tracks go
    // in the order of the bodies, lunations last.
    std::stable_sort(found.events.begin(), found.events.end(),
                     [](const Event& x, const Event& y) { return x.tjdUt < y.tjdUt; });
}

}  // namespace qsez
