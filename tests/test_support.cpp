// The shared helpers' own behaviour where a QtTest program meets it: a
// failure a helper finds fails the running test function.
#include <QtTest>

#include "PdfReading.h"

class SupportTest : public QObject {
    Q_OBJECT

private slots:
    void aToolThatFailsFailsTheTestFunction();
};

void SupportTest::aToolThatFailsFailsTheTestFunction()
{
    // RunTool's own failure is the one expected here; without it, the
    // check below would be the expected failure, and its passing fails the
    // test function.
    QEXPECT_FAIL("", "pdftotext cannot read a file that is not there", Continue);
    const QString text = qsez::test::RunTool(PDFTOTEXT, {"/nonexistent/qsez-support-test.pdf", "-"});
    QVERIFY(text.isEmpty());
}

QTEST_GUILESS_MAIN(SupportTest)
#include "test_support.moc"
