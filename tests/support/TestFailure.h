// A failure found by a shared helper, reported to whichever framework runs
// the test: QtTest while one of its test functions runs, GoogleTest else.
#pragma once

#include <string>

namespace qsez::test {

void ReportFailure(const std::string& what);

}  // namespace qsez::test
