// The local times of a run's moments under --tz, written beside their UT
// columns: in CSV and JSON as `local` (ISO 8601 with the offset at that
// instant) and `zone` (its abbreviation), in text as the local time
// followed by the abbreviation.
#pragma once

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "FieldWriters.h"
#include "ZoneClock.h"

namespace qsez {

// The zone of a run, selected before its threads start and shared by them,
// and whether any moment typed or local time written fell in the zone's
// local mean time, so that the run says so once when it is done.
class RunZone {
public:
    explicit RunZone(const TimeZone& zone) : zone_(zone) {}
    RunZone(const RunZone&) = delete;
    RunZone& operator=(const RunZone&) = delete;

    const TimeZone& Zone() const { return zone_; }
    bool LocalMeanTimeUsed() const { return localMeanTime_.load(std::memory_order_relaxed); }
    void NoteLocalMeanTime() { localMeanTime_.store(true, std::memory_order_relaxed); }

private:
    const TimeZone& zone_;
    std::atomic<bool> localMeanTime_{false};
};

// One thread's local times. Its ZoneClock keeps the offsets it has looked
// up, so moments in time order cost no zone look-up of their own. Without a
// zone the run is in UT alone: no local fields and no local text.
class LocalTimes {
public:
    explicit LocalTimes(RunZone* zone);

    // `local` and `zone` (after a prefix, as `end_local`), empty for a moment
    // without a local time (NaN, or beyond the years -9999 to 9999); nothing
    // at all without a zone.
    void WriteFields(FieldWriter& fields, double tjdUt, std::string_view prefix = {});
    // "2027-07-01T14:00:00+02:00 CEST", or nothing without a zone or a
    // local time.
    std::optional<std::string> Text(double tjdUt);

private:
    std::optional<LocalMoment> At(double tjdUt);

    RunZone* zone_;
    std::optional<ZoneClock> clock_;
};

}  // namespace qsez
