// How events are written: a line of text each, or CSV records, or JSON Lines.
#pragma once

#include <string>

#include "EventSearch.h"
#include "SeriesFormats.h"

namespace qsez {

class EventFormat {
public:
    // The context's names are those of the bodies asked, in the order of
    // kBodies; its decimal separator is the text's (CSV and JSON use '.').
    EventFormat(SeriesFormatKind kind, const SeriesContext& context) : kind_(kind), context_(context) {}

    // What comes before the first event: CSV's header row.
    void Begin(std::string& out) const;
    // One event. Called from several threads at once: keeps no state.
    void Write(const Event& event, std::string& out) const;

private:
    void WriteText(const Event& event, std::string& out) const;

    SeriesFormatKind kind_;
    SeriesContext context_;
};

}  // namespace qsez
