#include "Registry.h"

#include <algorithm>
#include <stdexcept>

namespace qsez {

namespace {

// A new kind is its record's file, its line here and its value in EventKind.
constinit const KindRecord* const kRecords[] = {
    &kIngressRecord, &kStationRecord, &kLunationRecord, &kAspectRecord,
    &kQuarterRecord, &kEclipseRecord, &kRetrogradeRecord, &kVoidRecord,
};
static_assert(std::size(kRecords) == kEventKindCount, "a record for every EventKind");

}  // namespace

std::span<const KindRecord* const> EventKinds()
{
    return kRecords;
}

const KindRecord& RecordOf(EventKind kind)
{
    const KindRecord& record = *kRecords[static_cast<std::size_t>(kind)];
    // The order of kRecords is EventKind's; tests hold it, and this keeps a
    // slip from writing another kind's fields.
    if (record.kind != kind) throw std::logic_error("the kinds' registry is out of EventKind's order");
    return record;
}

std::optional<EventKind> KindNamed(std::string_view name)
{
    const auto* found = std::ranges::find_if(kRecords, [name](const KindRecord* record) { return record->name == name; });
    if (found == std::end(kRecords)) return std::nullopt;
    return (*found)->kind;
}

std::string KindPluralsText()
{
    std::string text;
    const std::size_t count = std::size(kRecords);
    for (std::size_t i = 0; i < count; ++i)
        text += (i == 0 ? "" : i + 1 == count ? " and " : ", ") + std::string(kRecords[i]->plural);
    return text;
}

}  // namespace qsez
