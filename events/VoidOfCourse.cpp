#include "VoidOfCourse.h"

#include <algorithm>
#include <optional>

#include "Crossings.h"
#include "DegSignMin.h"

namespace qsez {

namespace {

// The Moon stays two to three days in a sign. The search reaches this far
// beyond the span on either side, and further while the sign it reached
// holds no aspect, so that a period overlapping the span comes out whole.
// The reach is a whole number of the Moon's search steps, the step of each
// of its pairs too (see AllAreBodies): the event run's slices start on one
// grid of those steps, so every slice samples on that grid whatever its
// reach, and a moment found by two slices is the same in both. A period
// that starts at the border between two slices is kept by one of them.
constexpr std::int64_t kMoonStepHours = kBodyRecords[kMoonIndex].searchStepHours;
constexpr double kReachDays = 4 * kMoonStepHours / 24.0;
constexpr int kMaxReaches = 10;

constexpr std::size_t IndexOf(std::int32_t body)
{
    for (std::size_t i = 0; i < kBodyCount; ++i) {
        if (kBodies[i] == body) return i;
    }
    return kBodyCount;
}

// Each body is among kBodies and no faster than the Moon, so that a pair
// with the Moon is sampled at the Moon's step.
constexpr bool AllAreBodies()
{
    const auto fits = [](std::int32_t body) {
        const std::size_t index = IndexOf(body);
        return index < kBodyCount && kBodyRecords[index].number == body &&
               kBodyRecords[index].searchStepHours >= kMoonStepHours;
    };
    return std::ranges::all_of(kVoidBodies, fits) && std::ranges::all_of(kVoidExtraBodies, fits) &&
           kBodyRecords[kMoonIndex].number == kMoonNumber;
}
static_assert(AllAreBodies(), "the void-of-course bodies are among kBodies, none faster than the Moon");

struct Ingress {
    double t;
    int sign;  // entered
};

struct MoonFacts {
    std::vector<Ingress> ingresses;
    std::vector<Aspect> aspects;  // the Moon's, in time order
    std::vector<DataGap> gaps;
};

MoonFacts Gather(Ephemeris& ephemeris, const VoidQuery& query, double from, double to)
{
    MoonFacts facts;
    Track moon(ephemeris, kMoonIndex, query.zodiac);
    const double stepDays = static_cast<double>(SearchStepHours(kMoonIndex)) / 24.0;
    const Motion motion = FindMotion(moon, from, to, stepDays, [](std::int64_t) { return true; });
    facts.gaps = motion.gaps;
    // The Moon never turns: every crossing of a sign's edge enters the sign.
    for (const Crossing& c : motion.crossings) facts.ingresses.push_back({c.sample.t, static_cast<int>(c.multiple)});

    AspectQuery aspects;
    aspects.fromTjdUt = from;
    aspects.toTjdUt = to;
    aspects.zodiac = query.zodiac;
    std::vector<std::int32_t> bodies(std::begin(kVoidBodies), std::end(kVoidBodies));
    if (query.outerBodies) bodies.insert(bodies.end(), std::begin(kVoidExtraBodies), std::end(kVoidExtraBodies));
    for (const std::int32_t body : bodies) {
        const std::size_t index = IndexOf(body);
        const std::size_t first = std::min(index, kMoonIndex);
        const std::size_t second = std::max(index, kMoonIndex);
        const AspectSearch pair = FindPairAspects(ephemeris, aspects, first, second);
        facts.aspects.insert(facts.aspects.end(), pair.aspects.begin(), pair.aspects.end());
        for (const AspectGap& gap : pair.gaps) AddGap(facts.gaps, gap.gap.fromTjdUt, gap.gap.toTjdUt, gap.gap.reason);
    }
    std::stable_sort(facts.aspects.begin(), facts.aspects.end(),
                     [](const Aspect& x, const Aspect& y) { return x.tjdUt < y.tjdUt; });
    return facts;
}

double MoonLongitude(const Aspect& aspect)
{
    return aspect.first == kMoonIndex ? aspect.firstLongitude : aspect.secondLongitude;
}

std::size_t OtherBody(const Aspect& aspect)
{
    return aspect.first == kMoonIndex ? aspect.second : aspect.first;
}

// The stay (from one ingress to the next) an aspect belongs to: the one
// around its moment, or a neighbour where the Moon is already (or still) in
// that one's sign at the aspect's refined moment.
std::optional<std::size_t> StayOf(const Aspect& aspect, const std::vector<Ingress>& ingresses)
{
    const auto after = std::upper_bound(ingresses.begin(), ingresses.end(), aspect.tjdUt,
                                        [](double t, const Ingress& in) { return t < in.t; });
    if (after == ingresses.begin()) return std::nullopt;
    const std::size_t k = static_cast<std::size_t>(after - ingresses.begin()) - 1;
    const int sign = SignOf(MoonLongitude(aspect));
    if (k + 1 < ingresses.size() && ingresses[k].sign == sign) return k;
    if (k + 2 < ingresses.size() && ingresses[k + 1].sign == sign) return k + 1;
    if (k > 0 && ingresses[k - 1].sign == sign) return k - 1;
    return std::nullopt;
}

}  // namespace

VoidSearch FindVoidOfCourse(Ephemeris& ephemeris, const VoidQuery& query)
{
    VoidSearch result;
    for (int reach = 1; reach <= kMaxReaches; ++reach) {
        const double lead = kReachDays * reach;
        const MoonFacts facts = Gather(ephemeris, query, query.fromTjdUt - lead, query.toTjdUt + lead);
        result = VoidSearch{};
        result.gaps = facts.gaps;
        if (!facts.gaps.empty()) return result;
        const std::vector<Ingress>& ingresses = facts.ingresses;
        if (ingresses.size() < 2) break;
        std::vector<std::optional<Aspect>> last(ingresses.size() - 1);  // per stay
        for (const Aspect& aspect : facts.aspects) {
            const std::optional<std::size_t> stay = StayOf(aspect, ingresses);
            if (stay && (!last[*stay] || last[*stay]->tjdUt <= aspect.tjdUt)) last[*stay] = aspect;
        }
        const auto keep = [&](const VoidPeriod& period) {
            if (period.startTjdUt < query.toTjdUt && period.endTjdUt > query.fromTjdUt) result.periods.push_back(period);
        };
        std::optional<VoidPeriod> open;  // its end not yet known
        bool whole = true;
        for (std::size_t k = 0; k < last.size(); ++k) {
            const Ingress& out = ingresses[k + 1];
            if (last[k]) {
                if (open) keep(*open);
                const Aspect& a = *last[k];
                open = VoidPeriod{a.tjdUt, out.t, OtherBody(a), a.kind, ingresses[k].sign, out.sign};
            } else if (open) {
                open->endTjdUt = out.t;  // no aspect in this sign: the period runs on
                open->nextSign = out.sign;
            } else if (out.t > query.fromTjdUt) {
                whole = false;  // a period begun before the reach overlaps the span
            }
        }
        // The last period's end is known only once a later sign shows an aspect.
        if (open && open->startTjdUt < query.toTjdUt) whole = false;
        if (whole) return result;
    }
    result.periods.clear();
    AddGap(result.gaps, query.fromTjdUt, query.toTjdUt, "the Moon made no aspect over many signs");
    return result;
}

}  // namespace qsez
