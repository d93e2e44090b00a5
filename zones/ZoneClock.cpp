#include "ZoneClock.h"

namespace qsez {

const ZoneOffset& ZoneClock::OffsetAt(std::int64_t unixSeconds)
{
    if (span_ && unixSeconds >= span_->from && unixSeconds < span_->to) return span_->offset;
    // Behind the span, or a step or more past it: one look-up there costs
    // less than walking to it.
    if (!span_ || unixSeconds < span_->from || unixSeconds - span_->to >= kZoneProbeStep) {
        span_ = zone_.SpanAt(unixSeconds);
        return span_->offset;
    }
    while (unixSeconds >= span_->to) {
        std::optional<ZoneSpan> next = zone_.Extend(*span_);
        if (next && unixSeconds >= next->from) span_ = std::move(next);
    }
    return span_->offset;
}

LocalMoment ZoneClock::LocalAt(std::int64_t unixSeconds)
{
    const ZoneOffset& offset = OffsetAt(unixSeconds);
    return {unixSeconds, CivilOfUnixSeconds(unixSeconds + offset.seconds), offset};
}

std::optional<LocalMoment> ZoneClock::LocalOfTjd(double tjdUt)
{
    const std::optional<std::int64_t> seconds = UnixSecondsOfTjd(tjdUt);
    if (!seconds) return std::nullopt;
    return LocalAt(*seconds);
}

}  // namespace qsez
