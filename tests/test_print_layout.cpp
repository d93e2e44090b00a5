// The printer text output's layout rules, checked against a surface that
// records what is drawn: every character is 10 pixels wide.
#include <QStringList>

#include <functional>

#include <gtest/gtest.h>

#include <ostream>

#include "QtGTestPrinters.h"

#include "PrinterTextOutput.h"
#include "ReportPrinter.h"

namespace {

// Runs a PrinterTextOutput on a fake surface and compares the calls it makes with an expected
// string. WriteLine asks the surface for its sizes and then draws or ends a page; the surface adds
// each such call to a list, which Trace joins with spaces. The table of cases goes through Write,
// which uses a new surface and output per case, so no position carries over. The later tests check
// how a snapshot becomes lines, how the date line and font are made, and last that WriteReport
// sends those lines through the same output.
constexpr int kCharWidth = 10;

// Records the output's calls as one trace: "text@x,y" for a drawn line,
// "|" for a page end.
class RecordingSurface final : public qsez::PrintSurface {
public:
    RecordingSurface(QSize page, int cellHeight) : page_(page), cellHeight_(cellHeight) {}

    QSize PageSize() const override { return page_; }
    int CellHeight() const override { return cellHeight_; }
    int TextWidth(QStringView text) const override
    {
        // The size counts UTF-16 units, so a surrogate pair is 20 pixels wide: after nine letters
        // it would reach 110 on a 100 pixel page, which puts the cut in front of it.
        return kCharWidth * static_cast<int>(text.size());
    }
    void DrawText(QPoint topLeft, const QString& text) override
    {
        trace_ << QStringLiteral("%1@%2,%3").arg(text).arg(topLeft.x()).arg(topLeft.y());
    }
    void NewPage() override { trace_ << QStringLiteral("|"); }

    QString Trace() const { return trace_.join(u' '); }

private:
    QSize page_;
    int cellHeight_;
    QStringList trace_;
};

// The trace is read while the output still exists, so a closing "|" in it comes from a WriteLine
// call and not from the output's end.
QString Write(QSize page, int cellHeight, const QStringList& lines)
{
    RecordingSurface surface(page, cellHeight);
    qsez::PrinterTextOutput output(surface);
    for (const QString& line : lines) output.WriteLine(line);
    return surface.Trace();
}

TEST(PrinterTextOutput, LineHeightIsCellHeightPlusTwoAndCellHeightAloneWithoutText)
{
    RecordingSurface surface({1000, 1000}, 10);
    qsez::PrinterTextOutput output(surface);
    output.WriteLine("a");
    EXPECT_EQ(output.Position(), QPoint(0, 12));
    // An empty string draws nothing and moves the position by the bare cell height, from 12 to 22.
    output.WriteLine("");
    EXPECT_EQ(output.Position(), QPoint(0, 22));
    // A single space counts as text: it is drawn and takes the full 12, from 22 to 34.
    output.WriteLine(" ");
    EXPECT_EQ(output.Position(), QPoint(0, 34));
    output.WriteLine("bc");
    EXPECT_EQ(output.Position(), QPoint(0, 46));
    // Of the two spaces after "a@0,0" the first joins the entries and the second is the drawn
    // text.
    EXPECT_EQ(surface.Trace(), "a@0,0  @0,22 bc@0,34");
}

struct LayoutCase {
    // Also becomes the test's name, so it must be unique and hold only letters, digits and
    // underscores.
    const char* name;
    QSize page;
    int cellHeight;
    QStringList lines;
    QString trace;
};

// GoogleTest finds this through the argument's namespace, so it must stay beside LayoutCase;
// failures then show the case's name.
void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class PrinterTextLayout : public testing::TestWithParam<LayoutCase> {};

// The page test comes after a line is drawn and the position has moved. With page height 100 the
// limit is 76: six lines reach 72 and stay, the seventh is drawn at 72 and reaches 84, so the page
// ends and the eighth starts at 0. Width is cut likewise: on 109 pixels ten characters take 100
// and an eleventh would need 110.
TEST_P(PrinterTextLayout, DrawsBreaksAndWrapsAsTheRulesSay)
{
    const LayoutCase& c = GetParam();
    EXPECT_EQ(Write(c.page, c.cellHeight, c.lines), c.trace);
}

// Cell height 10, so a line with text is 12 high and its page ends once the
// position passes the page height minus 24; a line without text is 10 high
// and its page ends once the position passes the page height itself.
INSTANTIATE_TEST_SUITE_P(
    Rules, PrinterTextLayout,
    testing::Values(
        LayoutCase{"PageEndsWhenPositionPassesHeightMinusTwoLines", {1000, 100}, 10,
                   {"1", "2", "3", "4", "5", "6", "7", "8"},
                   "1@0,0 2@0,12 3@0,24 4@0,36 5@0,48 6@0,60 7@0,72 | 8@0,0"},
        LayoutCase{"PositionEqualToTheLimitStaysOnThePage", {1000, 96}, 10,
                   {"1", "2", "3", "4", "5", "6", "7", "8"},
                   "1@0,0 2@0,12 3@0,24 4@0,36 5@0,48 6@0,60 7@0,72 | 8@0,0"},
        LayoutCase{"PositionOnePixelPastTheLimitEndsThePage", {1000, 95}, 10,
                   {"1", "2", "3", "4", "5", "6", "7", "8"},
                   "1@0,0 2@0,12 3@0,24 4@0,36 5@0,48 6@0,60 | 7@0,0 8@0,12"},
        LayoutCase{"LastLineEndsItsPageToo", {1000, 40}, 10, {"1", "2"}, "1@0,0 2@0,12 |"},
        LayoutCase{"LinesWithoutTextAreTestedAgainstTheWholePage", {1000, 30}, 10,
                   {"", "", "", "x", ""}, "x@0,30 |"},
        LayoutCase{"LineWithoutTextPastThePageEndsIt", {1000, 30}, 10,
                   {"", "", "", "", "x"}, "| x@0,0 |"},
        LayoutCase{"TextLineAfterEmptyLinesUsesItsOwnHeight", {1000, 50}, 10,
                   {"a", "", "b", "c"}, "a@0,0 b@0,22 | c@0,0"},
        LayoutCase{"EveryPageStartsAtTheTop", {1000, 40}, 10, {"1", "2", "3", "4", "5"},
                   "1@0,0 2@0,12 | 3@0,0 4@0,12 | 5@0,0"},
        LayoutCase{"LineThatFitsExactlyIsNotCut", {100, 1000}, 10, {"abcdefghij", "k"},
                   "abcdefghij@0,0 k@0,12"},
        LayoutCase{"LongNameLineContinuesWithoutTheMargin", {100, 1000}, 10,
                   {"      Marie Curie born Warsaw", "x"},
                   "      Mari@0,0 e Curie bo@0,12 rn Warsaw@0,24 x@0,36"},
        LayoutCase{"CutIsAfterTheLastCharacterThatFits", {109, 1000}, 10,
                   {"abcdefghijklmnopqrstu"}, "abcdefghij@0,0 klmnopqrst@0,12 u@0,24"},
        LayoutCase{"EachPieceOfACutLineIsTestedForThePageEnd", {100, 40}, 10,
                   {"abcdefghijklmnopqrstuvwxy"}, "abcdefghij@0,0 klmnopqrst@0,12 | uvwxy@0,0"},
        LayoutCase{"PageNarrowerThanOneCharacterStillPrintsOnePerLine", {5, 1000}, 10,
                   {"abc"}, "a@0,0 b@0,12 c@0,24"},
        LayoutCase{"CutKeepsASurrogatePairTogether", {100, 1000}, 10,
                   {QStringLiteral("abcdefghi\U0001F600x")},
                   QStringLiteral("abcdefghi@0,0 \U0001F600x@0,12")}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The margin is six spaces and goes before blank report lines too, so " " becomes seven spaces and
// "" becomes six. The spacer lines around the heading are a single space without the margin.
TEST(PrintedLines, HeadingThenEveryReportLineAfterTheMargin)
{
    const qsez::PrintSnapshot snapshot{"Today (add Time Zone to GMT)",
                                       qsez::DateLine("10", "30", "1999", "22", "45", "0"),
                                       {"Geocentric Tropical Zodiac", " ", "", ">> footer <<"}};
    const QStringList expected{" ",
                               " ",
                               " ",
                               " ",
                               "      Today (add Time Zone to GMT)",
                               "      10/30/1999 GMT: 22:45:0",
                               " ",
                               "      Geocentric Tropical Zodiac",
                               "       ",
                               "      ",
                               "      >> footer <<"};
    EXPECT_EQ(qsez::PrintedLines(snapshot), expected);
}

// An empty title still gives its line, as the bare margin, and the spacer after the date stays.
TEST(PrintedLines, EmptyReportPrintsTheHeadingOnly)
{
    const qsez::PrintSnapshot snapshot{"", qsez::DateLine("10", "30", "1999", "x", "45", "0"), {}};
    const QStringList expected{" ", " ", " ", " ", "      ", "      10/30/1999 GMT: x:45:0", " "};
    EXPECT_EQ(qsez::PrintedLines(snapshot), expected);
}

// Nothing is parsed, trimmed or padded: an empty hour just leaves its place before the colon
// empty.
TEST(DateLine, KeepsTheFieldTextsAsTyped)
{
    EXPECT_EQ(qsez::DateLine(" 7", "$1F", "-0", "", "x", "0045"), " 7/$1F/-0 GMT: :x:0045");
}

TEST(PrintFont, MemoFontAtEightPointsInDevicePixels)
{
    // Eight points are 8/72 inch, so the size is dpi * 8 / 72 rounded to the nearest pixel: 600
    // gives 66.7 and so 67, 1200 gives 133.3 and so 133.
    const struct {
        int dpi;
        int pixels;
    } cases[] = {{600, 67}, {1200, 133}, {300, 33}, {96, 11}, {72, 8}};
    for (const auto& c : cases) {
        const QFont font = qsez::PrintFont(c.dpi);
        EXPECT_EQ(font.pixelSize(), c.pixels) << c.dpi << " dpi";
        EXPECT_EQ(font.family(), "Courier New");
        // The hint steers Qt to another fixed-width font where the family is not installed.
        EXPECT_EQ(font.styleHint(), QFont::Monospace);
    }
}

// Nine lines, each with text if only spaces, step by 12 from 0 to 96, well within the page, so no
// "|" appears.
TEST(WriteReport, WritesEveryPrintedLineInOrder)
{
    RecordingSurface surface({1000, 1000}, 10);
    qsez::PrinterTextOutput output(surface);
    qsez::WriteReport(output, {"N", "D", {"r1", "r2"}});
    EXPECT_EQ(surface.Trace(),
              " @0,0  @0,12  @0,24  @0,36       N@0,48       D@0,60  @0,72       r1@0,84       "
              "r2@0,96");
}

}  // namespace
