/*
 * Prints recorded notices for test messages and picks out those of one kind.
 */
#include "RecordingNotices.h"

namespace qsez::test {

std::ostream& operator<<(std::ostream& out, const Notice& notice)
{
    // Indexed by Notice::Kind, so the order must match: Library is 2, "library".
    static const char* const kKinds[] = {"error", "message", "library"};
    return out << kKinds[notice.kind] << ": " << notice.text;
}

std::vector<std::string> RecordingNotices::Of(Notice::Kind kind) const
{
    std::vector<std::string> texts;
    for (const Notice& notice : notices)
        if (notice.kind == kind) texts.push_back(notice.text);
    return texts;
}

}  // namespace qsez::test
