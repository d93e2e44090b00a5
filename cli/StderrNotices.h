// The notices of every sez-report command: "Error: <text>" lines on standard
// error, whole (a field's text may hold zero characters).
#pragma once

#include <string>

#include "Notices.h"
#include "OutputStreams.h"

namespace qsez {

class StderrNotices final : public Notices {
public:
    explicit StderrNotices(OutputStreams& streams) : streams_(streams) {}

    void ShowError(const std::string& text) override { Say(text); }
    void ShowMessage(const std::string& text) override { Say(text); }

    void Say(const std::string& text) { streams_.Err("Error: " + text + "\n"); }

private:
    OutputStreams& streams_;
};

}  // namespace qsez
