// The notices of every sez-report command on standard error, whole lines (a
// field's text may hold zero characters): "Error: <text>" for what failed,
// "Notice: <text>" for what is only worth knowing (the data's accuracy).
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
    void Notice(const std::string& text) { streams_.Err("Notice: " + text + "\n"); }

private:
    OutputStreams& streams_;
};

}  // namespace qsez
