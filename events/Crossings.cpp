#include "Crossings.h"

#include <cmath>
#include <optional>
#include <string>

namespace qsez {

namespace {

class MotionSearch {
public:
    MotionSearch(Track& track, const std::function<bool(std::int64_t)>& wanted, double maxRateChange)
        : track_(track),
          wanted_(wanted),
          maxRateChange_(maxRateChange),
          // Between two zeros of the rate at most s apart, the rate stays
          // below maxRateChange * s / 2 and the angle moves by less than
          // maxRateChange * s * s / 4.
          shortestPart_(maxRateChange > 0.0 ? std::sqrt(4.0 * kTouchDegrees / maxRateChange) : 0.0)
    {
    }

    // The crossings and turns between a and b into Found(); false when the
    // library failed on the way.
    bool Step(const Sample& a, const Sample& b)
    {
        step_ = Motion{};
        return Part(a, b);
    }

    Motion& Found() { return step_; }

private:
    // The rate can reach zero between a and b only where it can fall from
    // both ends' values to zero within the part.
    bool MayTurnInside(const Sample& a, const Sample& b) const
    {
        const double length = b.t - a.t;
        return maxRateChange_ > 0.0 && length > shortestPart_ &&
               std::fabs(a.rate) + std::fabs(b.rate) <= maxRateChange_ * length;
    }

    bool Part(const Sample& a, const Sample& b)
    {
        if (MayTurnInside(a, b)) {
            Sample middle;
            if (!track_.Evaluate(0.5 * (a.t + b.t), middle)) return false;
            return Part(a, middle) && Part(middle, b);
        }
        // A rate of zero counts as forwards, so that a turn falls into
        // exactly one step even when it lies on the grid.
        const bool aForwards = a.rate >= 0.0;
        if (aForwards == (b.rate >= 0.0)) return Crossings(a, b);
        const std::optional<Sample> turn =
            FindZero(track_, a, a.rate, b, b.rate, [](const Sample& s) { return s.rate; });
        if (!turn || !Crossings(a, *turn)) return false;
        step_.turns.push_back({*turn, aForwards});
        return Crossings(*turn, b);
    }

    // Each wanted multiple of the period that the angle crosses from p to q
    // (see RefineCrossings), by its multiple within the circle.
    bool Crossings(const Sample& p, const Sample& q)
    {
        const auto multiples = static_cast<std::int64_t>(std::llround(360.0 / track_.Period()));
        const auto inCircle = [multiples](std::int64_t k) { return ((k % multiples) + multiples) % multiples; };
        return RefineCrossings(
            track_, p, q, [&](std::int64_t k) { return wanted_(inCircle(k)); },
            [&](std::int64_t k, bool forwards, const Sample& crossing) {
                step_.crossings.push_back({crossing, inCircle(k), forwards, false});
            });
    }

    Track& track_;
    const std::function<bool(std::int64_t)>& wanted_;
    const double maxRateChange_;
    const double shortestPart_;
    Motion step_;
};

// Where the angle crossed a multiple just before a turn and crossed it back
// just after it, by less than kTouchDegrees, the two are one touch, at the
// turn. The crossings and turns are in time order.
void JoinTouches(Motion& motion, double period)
{
    std::vector<Crossing>& c = motion.crossings;
    std::size_t next = 0;  // the first crossing after the turn
    for (const Turn& turn : motion.turns) {
        while (next < c.size() && c[next].sample.t <= turn.sample.t) ++next;
        if (next == 0 || next >= c.size()) continue;
        const Crossing& in = c[next - 1];
        const Crossing& out = c[next];
        if (in.touch || in.multiple != out.multiple) continue;
        const double boundary = static_cast<double>(in.multiple) * period;
        if (std::fabs(SignedAngle(turn.sample.angle - boundary)) >= kTouchDegrees) continue;
        c[next - 1] = Crossing{turn.sample, in.multiple, in.forwards, true};
        c.erase(c.begin() + static_cast<std::ptrdiff_t>(next));
    }
}

template <typename Item>
void KeepWithin(std::vector<Item>& items, double from, double to)
{
    std::erase_if(items, [from, to](const Item& item) { return !(item.sample.t >= from && item.sample.t < to); });
}

}  // namespace

Motion FindMotion(Track& track, double fromTjdUt, double toTjdUt, double stepDays,
                  const std::function<bool(std::int64_t)>& wanted, double maxRateChange, Touches touches)
{
    Motion motion;
    MotionSearch search(track, wanted, maxRateChange);
    Sample a;
    bool aGood = track.Evaluate(fromTjdUt, a);
    std::string aReason = track.Reason();
    // Grid points counted in whole steps, so that long spans gather no
    // rounding; the last is the span's end.
    for (std::int64_t n = 1; a.t < toTjdUt; ++n) {
        const double t = std::min(fromTjdUt + static_cast<double>(n) * stepDays, toTjdUt);
        Sample b;
        const bool bGood = track.Evaluate(t, b);
        std::string bReason = track.Reason();
        if (!aGood) {
            AddGap(motion.gaps, a.t, t, aReason);
        } else if (!bGood) {
            AddGap(motion.gaps, a.t, t, bReason);
        } else if (!search.Step(a, b)) {
            AddGap(motion.gaps, a.t, t, track.Reason());
        } else {
            const Motion& step = search.Found();
            motion.crossings.insert(motion.crossings.end(), step.crossings.begin(), step.crossings.end());
            motion.turns.insert(motion.turns.end(), step.turns.begin(), step.turns.end());
        }
        a = b;
        a.t = t;
        aGood = bGood;
        aReason = std::move(bReason);
    }
    if (touches == Touches::Join) JoinTouches(motion, track.Period());
    KeepWithin(motion.crossings, fromTjdUt, toTjdUt);
    KeepWithin(motion.turns, fromTjdUt, toTjdUt);
    return motion;
}

}  // namespace qsez
