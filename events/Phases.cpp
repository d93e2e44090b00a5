#include "Phases.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "Crossings.h"
#include "SearchTracks.h"

namespace qsez {

namespace {

// The mean time from one new Moon to the next.
constexpr double kSynodicMonthDays = 29.530588853;

// The elongation never turns and its rate is bounded, so each phase is the
// one zero of SignedAngle(angle - boundary) after the one before it, and one
// sample bounds where it can lie: the elongation short of (or past) the
// boundary by f, growing at a rate within the bounds, reaches it within
// [f / fastest, f / slowest] later (earlier). Newton's step on the sample's
// own rate, kept within those bounds, refines the moment from a guess.
class PhaseRefinement {
public:
    explicit PhaseRefinement(Track& track) : track_(track) {}

    // The moment in [lo, hi] where the elongation reaches `boundary`.
    std::optional<Sample> Refine(double lo, double hi, double boundary, double guess)
    {
        double t = guess > lo && guess < hi ? guess : 0.5 * (lo + hi);
        Sample x;
        for (int probe = 0; probe < kMaxProbes; ++probe) {
            if (!track_.Evaluate(t, x)) return std::nullopt;
            const double f = SignedAngle(x.angle - boundary);
            // Within the tolerance by the slowest rate: x is the moment.
            if (std::fabs(f) <= kSlowestElongationRate * kToleranceDays) return x;
            lo = std::max(lo, t - f / (f < 0.0 ? kFastestElongationRate : kSlowestElongationRate));
            hi = std::min(hi, t - f / (f < 0.0 ? kSlowestElongationRate : kFastestElongationRate));
            if (!(lo <= hi) || !(x.rate > 0.0)) {
                track_.SetReason("the Moon's elongation moved outside the bounds of its rate");
                return std::nullopt;
            }
            t = x.t - f / x.rate;
            if (!(t >= lo && t <= hi)) t = 0.5 * (lo + hi);
        }
        track_.SetReason("the search for the exact moment did not converge");
        return std::nullopt;
    }

private:
    Track& track_;
};

// Where the library fails (or the elongation's rate leaves its bounds), the
// span is scanned as every other track is, so that the stretches the library
// missed are named step by step.
PhaseSearch Scanned(Track& track, double fromTjdUt, double toTjdUt, PhaseKinds which)
{
    const double stepDays = static_cast<double>(kLunationStepHours) / 24.0;
    const Motion motion = FindMotion(track, fromTjdUt, toTjdUt, stepDays, [which](std::int64_t k) {
        return k % 2 == 0 ? which.lunations : which.quarters;
    });
    PhaseSearch result;
    result.gaps = motion.gaps;
    for (const Crossing& c : motion.crossings) result.phases.push_back({c.sample, static_cast<int>(c.multiple)});
    return result;
}

}  // namespace

PhaseSearch FindPhases(Ephemeris& ephemeris, double fromTjdUt, double toTjdUt, ZodiacMode zodiac, PhaseKinds which)
{
    PhaseSearch result;
    if (!(toTjdUt > fromTjdUt) || !(which.lunations || which.quarters)) return result;
    Track track(ephemeris, kMoonNumber, kSunNumber, zodiac, 90.0);
    const auto wanted = [which](std::int64_t k) { return k % 2 == 0 ? which.lunations : which.quarters; };
    Sample start;
    if (!track.Evaluate(fromTjdUt, start)) return Scanned(track, fromTjdUt, toTjdUt, which);
    PhaseRefinement refinement(track);
    // Quarters of the circle counted from the start's: there the elongation
    // is `unwrapped` degrees, in [90 k, 90 (k + 1)).
    std::int64_t k = static_cast<std::int64_t>(std::floor(start.angle / 90.0));
    double lo = fromTjdUt;  // the next phase lies after it
    double unwrapped = start.angle;
    std::array<std::optional<double>, 4> lastOfQuarter;  // the moment each quarter was last found
    std::optional<Sample> end;                           // the elongation at the span's end, once needed
    for (;;) {
        do {
            ++k;
        } while (!wanted(k % 4));
        const int quarter = static_cast<int>(k % 4);
        const double boundary = 90.0 * quarter;
        const double toGo = 90.0 * static_cast<double>(k) - unwrapped;  // degrees from lo
        const double hi = lo + toGo / kSlowestElongationRate;
        // A phase is the span's when the elongation at the span's end has
        // reached it: the sample the next span starts from says the same.
        if (toTjdUt <= lo + toGo / kFastestElongationRate) break;
        if (toTjdUt <= hi) {
            if (!end) {
                end.emplace();
                if (!track.Evaluate(toTjdUt, *end)) return Scanned(track, fromTjdUt, toTjdUt, which);
            }
            if (SignedAngle(end->angle - boundary) < 0.0) break;
        }
        // The guess: a month after the same phase, else the mean share of a
        // month after the last phase, else Newton's step from the start.
        double guess = lo + toGo / start.rate;
        if (lastOfQuarter[quarter]) {
            guess = *lastOfQuarter[quarter] + kSynodicMonthDays;
        } else if (!result.phases.empty()) {
            guess = lo + toGo / 360.0 * kSynodicMonthDays;
        }
        const std::optional<Sample> found = refinement.Refine(lo, hi, boundary, guess);
        if (!found) return Scanned(track, fromTjdUt, toTjdUt, which);
        result.phases.push_back({*found, quarter});
        lastOfQuarter[quarter] = found->t;
        lo = found->t;
        unwrapped = 90.0 * static_cast<double>(k);
    }
    return result;
}

}  // namespace qsez
