// How events are written: a line of text each, or CSV records, or JSON Lines.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "EventSearch.h"
#include "SeriesFormats.h"

namespace qsez {

struct EventContext {
    ZodiacMode zodiac = ZodiacMode::Tropical;
    // The library's names, in the order of kBodies, looked up once.
    std::array<std::string, kEventBodyCount> bodyNames;
    // The text's decimal separator; CSV and JSON always use '.'.
    char decimalSeparator = '.';
};

class EventFormat {
public:
    virtual ~EventFormat() = default;
    // What comes before the first event.
    virtual void Begin(std::string& /*out*/) const {}
    // One event. Called from several threads at once: keeps no state.
    virtual void Write(const Event& event, std::string& out) const = 0;
};

std::unique_ptr<EventFormat> MakeEventFormat(SeriesFormatKind kind, const EventContext& context);

}  // namespace qsez
