#include "AspectPeriods.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <string>

namespace qsez {

namespace {

// A period open at an end of the span is followed past it, this far first,
// then twice as far each time. The slowest pairs stay within an orb for
// generations (Neptune and Pluto within 15 degrees of a sextile from 1932 to
// 2046, with 49 exact moments), so the reach ends only where the library
// fails or at a thousand years.
constexpr double kFirstReachDays = 400.0;
constexpr double kLongestReachDays = 1000.0 * 365.25;

constexpr std::size_t kMultiples = 12;  // of 30 degrees in the circle

enum class EdgeKind { Enter, Exact, Leave };

// A moment a period of one aspect (by its multiple of 30 degrees) begins,
// has an exact aspect, or ends.
struct Edge {
    double tjdUt = 0.0;
    std::size_t multiple = 0;
    EdgeKind kind = EdgeKind::Exact;
    Aspect exact;  // for EdgeKind::Exact
};

// The periods of one pair. The difference's crossings of the angle less the
// orb and of the angle plus the orb are the crossings of the aspects' own
// angles by the difference shifted by the orb, so the same search finds
// them, with the same guarantee that no crossing hides (Aspects.cpp).
class PairPeriods {
public:
    PairPeriods(Ephemeris& ephemeris, const AspectQuery& query, std::size_t first, std::size_t second, double orb,
                AspectPeriodSearch& result)
        : ephemeris_(ephemeris), query_(query), first_(first), second_(second), orb_(orb), result_(result)
    {
    }

    void Run()
    {
        Search();
        // The stretches the library failed on, each named once.
        std::sort(gaps_.begin(), gaps_.end(),
                  [](const DataGap& x, const DataGap& y) { return x.fromTjdUt < y.fromTjdUt; });
        std::vector<DataGap> joined;
        for (const DataGap& gap : gaps_) AddGap(joined, gap.fromTjdUt, gap.toTjdUt, gap.reason);
        for (DataGap& gap : joined) result_.gaps.push_back({first_, second_, std::move(gap)});
    }

private:
    void Search()
    {
        const double from = query_.fromTjdUt;
        const double to = query_.toTjdUt;
        std::vector<Edge> span;
        std::array<bool, kMultiples> open{};
        if (!Edges(from, to, span) || !Inside(from, open)) return;

        // The periods open at the span's start began before it: the stretches
        // before it, nearest first, until each of them has its start.
        std::vector<std::vector<Edge>> before;
        double start = from;
        for (double reach = kFirstReachDays; std::find(open.begin(), open.end(), true) != open.end(); reach *= 2.0) {
            if (from - start >= kLongestReachDays) {
                Gap(start, from, "no start of an aspect's period open at the span's start within reach");
                break;
            }
            std::vector<Edge> edges;
            if (!Edges(start - reach, start, edges)) break;
            for (const Edge& e : edges) {
                if (e.kind == EdgeKind::Enter) open[e.multiple] = false;
            }
            before.push_back(std::move(edges));
            start -= reach;
        }

        // From there to the span's end, the state of each aspect followed
        // from a sample at the start.
        std::array<bool, kMultiples> startInside{};
        if (!Inside(start, startInside)) return;
        for (std::size_t m = 0; m < kMultiples; ++m) states_[m].inside = startInside[m];
        for (auto stretch = before.rbegin(); stretch != before.rend(); ++stretch) Apply(*stretch);
        Apply(span);

        // The periods open at the span's end, to their ends.
        std::array<bool, kMultiples> follow{};
        for (std::size_t m = 0; m < kMultiples; ++m) follow[m] = states_[m].inside && states_[m].started;
        double end = to;
        for (double reach = kFirstReachDays; std::find(follow.begin(), follow.end(), true) != follow.end();
             reach *= 2.0) {
            if (end - to >= kLongestReachDays) {
                Gap(to, end, "no end of an aspect's period open at the span's end within reach");
                break;
            }
            std::vector<Edge> edges;
            if (!Edges(end, end + reach, edges)) break;
            // Only the periods followed, each up to its end.
            std::vector<Edge> followed;
            for (Edge& e : edges) {
                if (!follow[e.multiple]) continue;
                if (e.kind == EdgeKind::Leave) follow[e.multiple] = false;
                followed.push_back(std::move(e));
            }
            Apply(followed);
            end += reach;
        }
    }

    struct State {
        bool inside = false;
        bool started = false;  // entered at a moment the search saw
        AspectPeriod period;
    };

    void Gap(double from, double to, const std::string& reason)
    {
        gaps_.push_back({from, to, reason});
    }

    // Which wanted aspects' orbs hold the difference at t. At an orb's edge
    // the difference counts as inside where it is short of the angle, and
    // outside where it is past it, as the crossings of FindMotion count it.
    bool Inside(double t, std::array<bool, kMultiples>& inside)
    {
        Track track(ephemeris_, kBodies[first_], kBodies[second_], query_.zodiac, 30.0);
        Sample sample;
        if (!track.Evaluate(t, sample)) {
            Gap(t, t, track.Reason());
            return false;
        }
        for (std::size_t m = 0; m < kMultiples; ++m) {
            const int difference = static_cast<int>(m) * 30;
            const double separation = SignedAngle(sample.angle - difference);
            inside[m] = AspectWanted(query_, difference) && separation >= -orb_ && separation < orb_;
        }
        return true;
    }

    // Every edge of every wanted aspect's periods in [from, to), in time
    // order; false, with the gaps noted, when the library failed.
    bool Edges(double from, double to, std::vector<Edge>& edges)
    {
        AspectQuery stretch = query_;
        stretch.fromTjdUt = from;
        stretch.toTjdUt = to;
        AspectSearch exacts = FindPairAspects(ephemeris_, stretch, first_, second_);
        bool good = exacts.gaps.empty();
        for (const AspectGap& gap : exacts.gaps) gaps_.push_back(gap.gap);
        for (const Aspect& a : exacts.aspects) {
            edges.push_back({a.tjdUt, static_cast<std::size_t>(a.difference / 30), EdgeKind::Exact, a});
        }
        // Shifted forwards by the orb, the difference crosses an angle where
        // it reaches the orb's near edge; shifted backwards, its far edge.
        for (const bool nearEdge : {true, false}) {
            const Motion motion = FindPairCrossings(ephemeris_, stretch, first_, second_, nearEdge ? orb_ : -orb_);
            good = good && motion.gaps.empty();
            gaps_.insert(gaps_.end(), motion.gaps.begin(), motion.gaps.end());
            for (const Crossing& c : motion.crossings) {
                // Grazing an edge by less than kTouchDegrees neither enters
                // nor leaves the orb.
                if (c.touch) continue;
                const bool enters = c.forwards == nearEdge;
                edges.push_back({c.sample.t, static_cast<std::size_t>(c.multiple),
                                 enters ? EdgeKind::Enter : EdgeKind::Leave, {}});
            }
        }
        std::stable_sort(edges.begin(), edges.end(), [](const Edge& x, const Edge& y) { return x.tjdUt < y.tjdUt; });
        return good;
    }

    void Apply(const std::vector<Edge>& edges)
    {
        for (const Edge& e : edges) {
            State& state = states_[e.multiple];
            switch (e.kind) {
            case EdgeKind::Enter:
                if (state.inside) break;
                state = State{true, true, AspectPeriod{}};
                state.period.first = first_;
                state.period.second = second_;
                state.period.difference = static_cast<int>(e.multiple) * 30;
                AspectOfDifference(state.period.difference, state.period.kind);
                state.period.startTjdUt = e.tjdUt;
                break;
            case EdgeKind::Exact:
                state.period.exacts.push_back(e.exact);
                break;
            case EdgeKind::Leave:
                if (!state.inside) break;
                state.inside = false;
                state.period.endTjdUt = e.tjdUt;
                // A pass through the orb that turns back short of the angle
                // has no exact aspect and is no period.
                if (state.started && !state.period.exacts.empty() && state.period.startTjdUt < query_.toTjdUt &&
                    state.period.endTjdUt >= query_.fromTjdUt) {
                    result_.periods.push_back(std::move(state.period));
                }
                break;
            }
        }
    }

    Ephemeris& ephemeris_;
    const AspectQuery& query_;
    const std::size_t first_;
    const std::size_t second_;
    const double orb_;
    AspectPeriodSearch& result_;
    std::array<State, kMultiples> states_{};
    std::vector<DataGap> gaps_;
};

}  // namespace

AspectPeriodSearch FindAspectPeriods(Ephemeris& ephemeris, const AspectQuery& query, double orbDegrees)
{
    return FindAspectPeriods(ephemeris, query, PairsOf(query.bodies), orbDegrees);
}

AspectPeriodSearch FindAspectPeriods(Ephemeris& ephemeris, const AspectQuery& query,
                                     const std::vector<std::pair<std::size_t, std::size_t>>& pairs,
                                     double orbDegrees)
{
    if (!(orbDegrees > 0.0 && orbDegrees <= kLargestOrbDegrees)) {
        throw std::invalid_argument("the orb must be above 0 and at most " +
                                    std::to_string(static_cast<int>(kLargestOrbDegrees)) + " degrees");
    }
    AspectPeriodSearch result;
    for (const auto& [first, second] : pairs) {
        PairPeriods(ephemeris, query, first, second, orbDegrees, result).Run();
    }
    // Ties in the order of the pairs.
    std::stable_sort(result.periods.begin(), result.periods.end(),
                     [](const AspectPeriod& x, const AspectPeriod& y) { return x.startTjdUt < y.startTjdUt; });
    return result;
}

}  // namespace qsez
