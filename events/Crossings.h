// The moments a track's angle crosses chosen multiples of its period, and
// the moments its motion turns, over a span: the span is sampled at a step,
// each step is split where the angle's rate changes sign, and each crossing
// and turn is refined on the library's positions.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "Refinement.h"

namespace qsez {

struct Crossing {
    Sample sample;              // at the exact moment
    std::int64_t multiple = 0;  // of the period: the angle crossed
    bool forwards = true;       // the angle grows through it (for a touch: up to it)
    // The angle reached the multiple, by less than kTouchDegrees, and turned
    // back: one crossing, at the turn.
    bool touch = false;
};

struct Turn {
    Sample sample;                 // where the angle's rate is zero
    bool retrogradeAfter = false;  // the angle falls after it
};

struct Motion {
    std::vector<Crossing> crossings;  // in time order
    std::vector<Turn> turns;          // in time order
    std::vector<DataGap> gaps;
};

// A pass beyond an angle by less than this that turns back is a touch.
inline constexpr double kTouchDegrees = 1.0 / 3600.0;

// Whether such a pass is one crossing, a touch (Join), or two (Apart).
enum class Touches { Join, Apart };

// The crossings of every multiple k of the track's period for which
// wanted(k) holds, and every turn, in [fromTjdUt, toTjdUt), the track sampled
// every stepDays from fromTjdUt. The step must keep the angle's motion in
// one step below 180 degrees.
//
// With maxRateChange 0 the step must also hold at most one turn (see the
// callers). Otherwise maxRateChange bounds the change of the angle's rate
// (degrees per day per day), and a step is halved while its rates could
// reach zero inside it, down to where two turns in one part would move the
// angle by less than kTouchDegrees between them: no crossing hides there.
Motion FindMotion(Track& track, double fromTjdUt, double toTjdUt, double stepDays,
                  const std::function<bool(std::int64_t)>& wanted, double maxRateChange = 0.0,
                  Touches touches = Touches::Join);

}  // namespace qsez
