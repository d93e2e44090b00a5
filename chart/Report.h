// Where the lines of a calculation go: the window's memo, or a list of lines
// in tests.
#pragma once

#include <string>

namespace qsez {

// The report: an ordered list of text lines.
class Report {
public:
    virtual ~Report() = default;
    virtual void Clear() = 0;
    virtual void Append(const std::string& line) = 0;
    virtual int Count() const = 0;
    virtual std::string Line(int index) const = 0;
};

}  // namespace qsez
