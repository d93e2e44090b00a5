#include "Retrograde.h"

#include <optional>

#include "Crossings.h"

namespace qsez {

namespace {

// A retrograde period lasts at most about five months (Pluto's and
// Neptune's, 160 days); the station that begins or ends one reaching past
// the span is looked for this far beyond it, then twice as far, and so on.
constexpr double kFirstReachDays = 200.0;
constexpr int kReaches = 4;

class StationSearch {
public:
    StationSearch(Ephemeris& ephemeris, std::size_t body, ZodiacMode zodiac, std::vector<DataGap>& gaps)
        : track_(ephemeris, body, zodiac),
          stepDays_(static_cast<double>(SearchStepHours(body)) / 24.0),
          gaps_(gaps)
    {
    }

    std::vector<Turn> Stations(double from, double to)
    {
        Motion motion = FindMotion(track_, from, to, stepDays_, [](std::int64_t) { return false; });
        gaps_.insert(gaps_.end(), motion.gaps.begin(), motion.gaps.end());
        return std::move(motion.turns);
    }

    // The last station before `before` (nearest first), or the first after
    // `after`, looking ever further; nothing when none is found or the
    // library fails.
    std::optional<Turn> Nearest(double at, bool backwards)
    {
        for (int reach = 0; reach < kReaches; ++reach) {
            const double days = kFirstReachDays * static_cast<double>(1 << reach);
            const std::size_t gaps = gaps_.size();
            const std::vector<Turn> found = backwards ? Stations(at - days, at) : Stations(at, at + days);
            if (gaps_.size() != gaps) return std::nullopt;
            if (!found.empty()) return backwards ? found.back() : found.front();
        }
        return std::nullopt;
    }

private:
    Track track_;
    const double stepDays_;
    std::vector<DataGap>& gaps_;
};

}  // namespace

RetrogradeSearch FindRetrogradePeriods(Ephemeris& ephemeris, std::size_t body, double fromTjdUt, double toTjdUt,
                                       ZodiacMode zodiac)
{
    RetrogradeSearch result;
    StationSearch search(ephemeris, body, zodiac, result.gaps);
    std::vector<Turn> stations = search.Stations(fromTjdUt, toTjdUt);
    if (!result.gaps.empty()) return result;
    // Whether the body is retrograde at the span's start: the first station
    // in it turns it direct, or (with none in it) the nearest one before it
    // turned it retrograde.
    std::optional<Turn> before;
    if (stations.empty() ? true : !stations.front().retrogradeAfter) {
        before = search.Nearest(fromTjdUt, true);
        if (!before && !result.gaps.empty()) return result;
        if (before && before->retrogradeAfter) stations.insert(stations.begin(), *before);
    }
    if (!stations.empty() && stations.back().retrogradeAfter) {
        const std::optional<Turn> after = search.Nearest(toTjdUt, false);
        if (!after) {
            if (result.gaps.empty()) AddGap(result.gaps, stations.back().sample.t, toTjdUt, "no station ends the period");
            return result;
        }
        stations.push_back(*after);
    }
    for (std::size_t i = 0; i + 1 < stations.size(); ++i) {
        const Turn& start = stations[i];
        const Turn& end = stations[i + 1];
        if (!start.retrogradeAfter || end.retrogradeAfter) continue;
        result.periods.push_back({body, start.sample.t, end.sample.t, start.sample.longitude, end.sample.longitude});
    }
    return result;
}

}  // namespace qsez
