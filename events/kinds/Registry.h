// The event kinds, in the order --kinds lists them and ties between their
// events are written: one record each (KindRecord.h), in a file of its own.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "KindRecord.h"

namespace qsez {

extern const KindRecord kIngressRecord;
extern const KindRecord kStationRecord;
extern const KindRecord kLunationRecord;
extern const KindRecord kAspectRecord;
extern const KindRecord kQuarterRecord;
extern const KindRecord kEclipseRecord;
extern const KindRecord kRetrogradeRecord;
extern const KindRecord kVoidRecord;

// Every record, the one of EventKind k at index k.
std::span<const KindRecord* const> EventKinds();
const KindRecord& RecordOf(EventKind kind);
// The kind of a name, in lower case.
std::optional<EventKind> KindNamed(std::string_view name);

// "ingresses, stations, ... and void periods".
std::string KindPluralsText();

// The value of --kinds that asks every kind.
inline constexpr std::string_view kAllKinds = "all";

}  // namespace qsez
