/*
 * Hands a helper's failure text to QtTest or GoogleTest.
 */
#include "TestFailure.h"

#include <QTest>

#include <gtest/gtest.h>

namespace qsez::test {

void ReportFailure(const std::string& what)
{
    // Both branches report this file's position, so only the text identifies the caller.
    if (QTest::currentTestFunction())
        QTest::qFail(what.c_str(), __FILE__, __LINE__);
    else
        ADD_FAILURE() << what;
}

}  // namespace qsez::test
