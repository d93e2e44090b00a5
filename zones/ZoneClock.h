// A thread's look-ups in the run's zone. It keeps the span of one offset
// around the last instant asked, so that instants in time order (the rows of
// a series, the events of a search) reuse it: a localtime_r call only when
// an instant lies a probe step or more past what is known, and a short
// search where the offset changes. One ZoneClock per thread; the TimeZone
// they share is only read.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "TimeZone.h"

namespace qsez {

// An instant on the zone's clock.
struct LocalMoment {
    std::int64_t unixSeconds = 0;
    CivilTime time;  // the local date and time
    ZoneOffset offset;
    // ISO 8601 with the offset: 2027-07-01T14:00:00+02:00.
    std::string Iso() const { return IsoText(time, offset.seconds); }
};

class ZoneClock {
public:
    // `zone` outlives the clock.
    explicit ZoneClock(const TimeZone& zone) : zone_(zone) {}

    // The offset at an instant, as TimeZone::OffsetAt gives it; valid until
    // the next call.
    const ZoneOffset& OffsetAt(std::int64_t unixSeconds);
    LocalMoment LocalAt(std::int64_t unixSeconds);
    // The local time of a day number in UT, to the nearest second as the UT
    // columns write it; nothing outside the years -9999 to 9999.
    std::optional<LocalMoment> LocalOfTjd(double tjdUt);

private:
    const TimeZone& zone_;
    std::optional<ZoneSpan> span_;
};

}  // namespace qsez
