// The formats, one file each, and the fields CSV and JSON share.
#pragma once

#include <memory>

#include "EventFormats.h"
#include "FieldWriters.h"

namespace qsez {

std::unique_ptr<EventFormat> MakeTextEvents(const RunContext& context, const EventColumns& columns);
std::unique_ptr<EventFormat> MakeCsvEvents(const RunContext& context, const EventColumns& columns);
std::unique_ptr<EventFormat> MakeJsonEvents(const RunContext& context, const EventColumns& columns);
std::unique_ptr<EventFormat> MakeIcsEvents(const RunContext& context);

// The fields of CSV and JSON, in order: the moment (under --tz its local
// time after it), its day number, the zodiac, the body, the kind and the
// event word, then the run's columns with the event's kind's values, empty
// where it has none. Without an event, the names alone (CSV's header).
void WriteEventFields(FieldWriter& fields, const EventColumns& columns, const RunContext& context,
                      LocalTimes& local, const Event* event);

}  // namespace qsez
