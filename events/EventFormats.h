// How events are written: a line of text each, CSV records, JSON Lines, or
// the VEVENTs of an iCalendar file, one file a format in formats/, each
// written over the kinds' records.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "EventSearch.h"
#include "kinds/KindRecord.h"
#include "LocalTimes.h"
#include "RunContext.h"

namespace qsez {

class EventFormat {
public:
    virtual ~EventFormat() = default;
    // What comes before the first event: CSV's header row.
    virtual void Begin(std::string& /*out*/) const {}
    // One event, with its local time from `local` under --tz. Called from
    // several threads at once, each with local times of its own: keeps no
    // state.
    virtual void Write(const Event& event, LocalTimes& local, std::string& out) const = 0;
    // What comes after the last event: a calendar's end.
    virtual void End(std::string& /*out*/) const {}
};

// The kinds a run asks, and the columns CSV and JSON hold: those of every
// run and those the kinds asked bring (KindRecord's fields), in the order
// of kColumns.
struct EventColumns {
    using Value = decltype(KindField::value);

    std::array<bool, kEventKindCount> kinds{};
    std::array<bool, kColumnCount> columns{};
    // Each kind's value in each column; null where it has none.
    std::array<std::array<Value, kColumnCount>, kEventKindCount> values{};

    static EventColumns Of(const EventQuery& query);
    bool Has(EventKind kind) const { return kinds[static_cast<std::size_t>(kind)]; }
    bool Has(Column column) const { return columns[static_cast<std::size_t>(column)]; }
    Value ValueOf(EventKind kind, Column column) const
    {
        return values[static_cast<std::size_t>(kind)][static_cast<std::size_t>(column)];
    }
};

// The context's names are those of the bodies, in the order of kBodies; its
// decimal separator is the text's (CSV and JSON use '.').
std::unique_ptr<EventFormat> MakeEventFormat(OutputFormat kind, const RunContext& context,
                                             const EventColumns& columns);

}  // namespace qsez
