// The window's report: the line list that Count and Line read, mirrored into
// the result memo as each line is appended.
#pragma once

#include <QPlainTextEdit>

#include <string>
#include <vector>

#include "Report.h"

namespace qsez {

class MemoReport final : public Report {
public:
    // The memo starts with one empty line, as the report does.
    explicit MemoReport(QPlainTextEdit& memo);

    void Clear() override;
    void Append(const std::string& line) override;
    int Count() const override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const override { return lines_.at(static_cast<std::size_t>(index)); }
    // Counts the changes, so that a caller sees whether the report was rewritten.
    long Revision() const { return revision_; }

private:
    // A QPlainTextEdit always holds one block, so the empty report and the
    // report of one empty line look alike in the memo; the list tells them apart.
    QPlainTextEdit& memo_;
    std::vector<std::string> lines_;
    long revision_ = 0;
};

}  // namespace qsez
