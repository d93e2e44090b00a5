// How a calculation speaks to the user. The window and the command-line
// report each implement it.
#pragma once

#include <string>

#include "FieldConversion.h"

namespace qsez {

class Notices {
public:
    virtual ~Notices() = default;
    // An input problem: the system beep, then the modal "Error" box.
    virtual void ShowError(const std::string& text) = 0;
    // An input problem of one field of the moment, named by value for a
    // reader that keeps it; shown as any other.
    virtual void ShowFieldError(MomentField /*field*/, const std::string& text) { ShowError(text); }
    // A failure inside one report row: a plain modal message box.
    virtual void ShowMessage(const std::string& text) = 0;
    // The library's error text of a position call that failed; the row
    // already says "no ephemeris data", so a window stays quiet.
    virtual void LibraryError(const std::string& /*text*/) {}
};

}  // namespace qsez
