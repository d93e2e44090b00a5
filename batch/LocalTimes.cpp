/*
 * Turns UT moments into local time; both output forms go through At(), which also notes local mean
 * time in the shared RunZone.
 */
#include "LocalTimes.h"

namespace qsez {

LocalTimes::LocalTimes(RunZone* zone) : zone_(zone)
{
    // clock_ is set exactly when zone_ is not null, so At() may use zone_ after testing clock_
    // alone.
    if (zone_ != nullptr) clock_.emplace(zone_->Zone());
}

std::optional<LocalMoment> LocalTimes::At(double tjdUt)
{
    if (!clock_) return std::nullopt;
    std::optional<LocalMoment> local = clock_->LocalOfTjd(tjdUt);
    if (local && local->offset.localMeanTime) zone_->NoteLocalMeanTime();
    return local;
}

void LocalTimes::WriteFields(FieldWriter& fields, double tjdUt, std::string_view prefix)
{
    if (!clock_) return;
    const std::optional<LocalMoment> local = At(tjdUt);
    const std::string localKey = std::string(prefix) + "local";
    const std::string zoneKey = std::string(prefix) + "zone";
    // Both fields are still written, so that a CSV row keeps its column count.
    if (!local) {
        fields.Text(localKey, std::nullopt);
        fields.Text(zoneKey, std::nullopt);
        return;
    }
    fields.Text(localKey, local->Iso());
    fields.Text(zoneKey, local->offset.abbreviation);
}

std::optional<std::string> LocalTimes::Text(double tjdUt)
{
    const std::optional<LocalMoment> local = At(tjdUt);
    if (!local) return std::nullopt;
    return local->Iso() + " " + local->offset.abbreviation;
}

}  // namespace qsez
