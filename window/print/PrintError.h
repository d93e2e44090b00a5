// The failure a print job reports, from the printer, the file or the
// scheduler alike.
#pragma once

#include <stdexcept>

namespace qsez {

// A print failure; what() is the message the user sees.
class PrintError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace qsez
