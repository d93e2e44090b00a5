// The search tools every event kind shares: a body's (or a difference of two
// bodies') longitude sampled at any moment, and the refinement of a
// moment where a value of those samples crosses zero.
#pragma once

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Angles.h"
#include "ReportLayout.h"
#include "Ephemeris.h"
#include "SearchTracks.h"

namespace qsez {

// Each event is refined until the crossing lies within this of the moment
// given, so that the moment to the nearest second is less than a second off.
// A station is a zero of the library's speed; near one, that speed carries
// numerical noise of about 1e-8 degrees per day, so for the slowest bodies
// (Saturn outwards), whose speed changes by less than that in a second, its
// sign flips back and forth within a second or two of the station, and the
// zero found is one of those flips.
inline constexpr double kToleranceDays = 0.2 / 86400.0;
// Far more probes than the refinement of any event takes (about ten); a
// refinement that has not converged by then is reported, not trusted.
inline constexpr int kMaxProbes = 200;


inline constexpr std::size_t kMoonIndex = RowOfBody(kMoonNumber);

// What one track sees at one moment.
struct Sample {
    double t = 0.0;      // UT day number
    double angle = 0.0;  // the longitude, or for lunations the elongation
    double rate = 0.0;   // its change, degrees per day
    // The body's own longitude and speed (the Moon's for lunations).
    double longitude = 0.0;
    double speed = 0.0;
    // The other body's, where the angle is a difference (the Sun's for
    // lunations).
    double referenceLongitude = 0.0;
    double referenceSpeed = 0.0;
};

// A body, or the Moon and the Sun for lunations, or any two bodies, at any
// moment of UT, with the flags of the report's body rows in the chosen
// zodiac.
class Track {
public:
    Track(Ephemeris& ephemeris, std::size_t track, ZodiacMode zodiac)
        : ephemeris_(ephemeris),
          lunation_(track == kLunationTrack),
          body_(lunation_ ? kBodies[kMoonIndex] : kBodies[track]),
          reference_(lunation_ ? kSunNumber : kNoReference),
          period_(lunation_ ? 180.0 : 30.0),
          flags_(BodyCalcFlags(zodiac))
    {
    }
    // The angle from the reference body to the body (their difference of
    // longitudes) plus `offset` degrees, whose multiples of `period` are
    // events: with an offset, the moments the difference is that far short
    // of a multiple.
    Track(Ephemeris& ephemeris, std::int32_t body, std::int32_t reference, ZodiacMode zodiac, double period,
          double offset = 0.0)
        : ephemeris_(ephemeris),
          lunation_(false),
          body_(body),
          reference_(reference),
          period_(period),
          offset_(offset),
          flags_(BodyCalcFlags(zodiac))
    {
    }

    bool Lunation() const { return lunation_; }
    // The angle whose multiples are events: a sign, half the circle, or the
    // period asked for.
    double Period() const { return period_; }

    // False when the library gives no position; Reason() then says why.
    bool Evaluate(double tjdUt, Sample& sample)
    {
        sample.t = tjdUt;
        const double tjdEt = tjdUt + ephemeris_.DeltaT(tjdUt);
        if (!Read(tjdEt, body_, sample.longitude, sample.speed)) return false;
        if (reference_ == kNoReference) {
            sample.angle = sample.longitude;
            sample.rate = sample.speed;
            return true;
        }
        if (!Read(tjdEt, reference_, sample.referenceLongitude, sample.referenceSpeed)) return false;
        sample.angle = Normalized(sample.longitude - sample.referenceLongitude + offset_);
        sample.rate = sample.speed - sample.referenceSpeed;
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

    static constexpr std::int32_t kNoReference = -1;

    Ephemeris& ephemeris_;
    const bool lunation_;
    const std::int32_t body_;
    const std::int32_t reference_;
    const double period_;
    const double offset_ = 0.0;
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

// Newton's method on the angle, whose slope is the rate each sample carries:
// the moment where SignedAngle(angle - boundary) is zero, between a and b whose
// values fa and fb lie on either side of it (or one of them is zero). Each
// step starts from the last sample; one that would leave the bracket, or one
// not half the step two probes before (convergence gone slow), is a
// bisection instead, so the search never leaves [a, b]. The zero lies
// within kToleranceDays of the sample returned; nothing when a probe fails
// or the search does not converge.
inline std::optional<Sample> FindCrossingMoment(Track& track, Sample a, double fa, Sample b, double fb,
                                                double boundary)
{
    if (fa == 0.0) return a;
    if (fb == 0.0) return b;
    const bool rising = fa < 0.0;  // the value grows from a to b
    const auto newtonStep = [](double f, const Sample& s) { return s.rate != 0.0 ? -f / s.rate : HUGE_VAL; };
    // From the end that Newton's step puts nearer the zero.
    const bool fromA = std::fabs(newtonStep(fa, a)) <= std::fabs(newtonStep(fb, b));
    Sample x = fromA ? a : b;
    double fx = fromA ? fa : fb;
    double lastStep = HUGE_VAL;
    double stepBefore = HUGE_VAL;
    for (int probe = 0; probe < kMaxProbes; ++probe) {
        const double lo = std::min(a.t, b.t);
        const double hi = std::max(a.t, b.t);
        const double step = newtonStep(fx, x);
        // Newton's step is the distance to the zero but for a term of its
        // square: within half the tolerance, x is the moment.
        if (std::fabs(step) <= 0.5 * kToleranceDays) return x;
        if (hi - lo <= kToleranceDays) return std::fabs(fa) <= std::fabs(fb) ? a : b;
        double next = x.t + step;
        if (!(next > lo && next < hi) || !(std::fabs(step) <= 0.5 * stepBefore)) next = 0.5 * (lo + hi);
        stepBefore = lastStep;
        lastStep = std::fabs(next - x.t);
        if (!track.Evaluate(next, x)) return std::nullopt;
        fx = SignedAngle(x.angle - boundary);
        if (fx == 0.0) return x;
        if ((fx < 0.0) == rising) {
            a = x;
            fa = fx;
        } else {
            b = x;
            fb = fx;
        }
    }
    track.SetReason("the search for the exact moment did not converge");
    return std::nullopt;
}

// Each multiple k of the track's period that the angle crosses from p to q,
// in which it moves one way only, in the order crossed: where wanted(k)
// holds, refined and handed to found(k, forwards, sample). The angle is in
// [k * period, (k + 1) * period), so a multiple is counted where the angle
// reaches it moving forwards and where it leaves it moving backwards: one on
// the grid falls into exactly one step. False when a refinement fails.
template <typename Wanted, typename Found>
bool RefineCrossings(Track& track, const Sample& p, const Sample& q, const Wanted& wanted, const Found& found)
{
    const double period = track.Period();
    const double from = p.angle;
    const double to = from + SignedAngle(q.angle - from);
    const auto kFrom = static_cast<std::int64_t>(std::floor(from / period));
    const auto kTo = static_cast<std::int64_t>(std::floor(to / period));
    const bool forwards = to >= from;
    for (std::int64_t k = forwards ? kFrom + 1 : kFrom; forwards ? k <= kTo : k > kTo; k += forwards ? 1 : -1) {
        if (!wanted(k)) continue;
        const double boundary = static_cast<double>(k) * period;
        const std::optional<Sample> crossing = FindCrossingMoment(track, p, from - boundary, q, to - boundary, boundary);
        if (!crossing) return false;
        found(k, forwards, *crossing);
    }
    return true;
}

// A stretch in which a search could not run, because the library gave no
// position (or no answer) there.
struct DataGap {
    double fromTjdUt = 0.0;
    double toTjdUt = 0.0;
    std::string reason;  // the library's error text at the first failure
};

// Adds [from, to] to the gaps, joined to the last one where they meet.
void AddGap(std::vector<DataGap>& gaps, double from, double to, const std::string& reason);

}  // namespace qsez
