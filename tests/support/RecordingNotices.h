// Notices that are recorded in the order they come, for tests to hold
// against what a calculation should have said.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "Notices.h"

namespace qsez::test {

struct Notice {
    enum Kind { Error, Message, Library } kind;
    std::string text;
    bool operator==(const Notice&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Notice& notice);

class RecordingNotices final : public Notices {
public:
    void ShowError(const std::string& text) override { notices.push_back({Notice::Error, text}); }
    void ShowMessage(const std::string& text) override { notices.push_back({Notice::Message, text}); }
    void LibraryError(const std::string& text) override { notices.push_back({Notice::Library, text}); }

    // The texts of one kind, in order.
    std::vector<std::string> Of(Notice::Kind kind) const;

    std::vector<Notice> notices;
};

}  // namespace qsez::test
