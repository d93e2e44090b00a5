// The progress line with a clock the test moves: when it is shown, how often
// it is redrawn, what it says, and that it is gone before any other text on
// standard error and at the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProgressLine.h"

namespace {

// Standard error as the list of writes, standard output as one text.
class RecordedStreams final : public qsez::OutputStreams {
public:
    bool Out(std::string_view bytes) override
    {
        out.append(bytes);
        return true;
    }
    void Err(std::string_view bytes) override { err.emplace_back(bytes); }
    std::string Failure() const override { return {}; }

    std::string out;
    std::vector<std::string> err;
};

// What covers a line of `width` characters, between two '\r'.
std::string Blank(std::size_t width)
{
    std::string blank(width + 2, ' ');
    blank.front() = blank.back() = '\r';
    return blank;
}

// A run of `slices` slices of `seconds` each, on a clock that starts at 100.
struct SteadyRun {
    RecordedStreams streams;
    double now = 100.0;
    qsez::ProgressLine line{streams, [this] { return now; }};

    void Run(std::int64_t slices, double seconds, std::int64_t itemsPerSlice, std::int64_t upTo)
    {
        line.Start(slices, "moments");
        for (std::int64_t i = 0; i < upTo; ++i) {
            now += seconds;
            line.SliceWritten(itemsPerSlice);
        }
    }
};

TEST(ProgressLine, ShownOnlyForRunsLongerThanAboutTwoSeconds)
{
    struct Case {
        std::int64_t slices;
        double secondsPerSlice;
        bool shown;
    };
    const Case cases[] = {
        {1000, 0.001, false},  // 1 s in all
        {1000, 0.0019, false}, // 1.9 s
        {1000, 0.003, true},   // 3 s: seen from half a second on
        {10, 0.4, true},       // 4 s in few slices
        {3, 5.0, true},        // three long slices: seen after the first
        {1, 60.0, false},      // one slice: nothing is shown before it is done
    };
    for (const Case& c : cases) {
        SteadyRun run;
        run.Run(c.slices, c.secondsPerSlice, 16, c.slices);
        run.line.Clear();
        const bool drawn = !run.streams.err.empty();
        EXPECT_EQ(drawn, c.shown) << c.slices << " slices of " << c.secondsPerSlice << " s";
        EXPECT_TRUE(run.streams.out.empty());
    }
}

TEST(ProgressLine, RedrawnAtMostFourTimesASecond)
{
    // 10 s of 10,000 slices: a line each quarter second after the first half
    // second, not one a slice.
    SteadyRun run;
    run.Run(10000, 0.001, 16, 10000);
    const std::size_t draws = run.streams.err.size();
    EXPECT_GE(draws, 30u);
    EXPECT_LE(draws, 40u);
    for (const std::string& write : run.streams.err) {
        ASSERT_FALSE(write.empty());
        EXPECT_EQ(write.front(), '\r') << write;
        EXPECT_EQ(write.find('\n'), std::string::npos) << write;
    }
}

TEST(ProgressLine, SaysShareItemsAndTimeLeft)
{
    // Slices of 16 moments, each longer than a redraw's wait, so each is
    // drawn: after 10 of 100 slices of 0.5 s, 5 s have gone and 45 s are
    // left.
    struct Case {
        std::int64_t slices;
        double secondsPerSlice;
        std::int64_t written;
        const char* line;
    };
    const Case cases[] = {
        {100, 0.5, 10, "\r 10% done, 160 moments, about 45 s left"},
        {100, 0.5, 76, "\r 76% done, 1216 moments, about 12 s left"},
        {1000, 6.0, 100, "\r 10% done, 1600 moments, about 1 h 30 min left"},
        {1000, 6.0, 999, "\r 99% done, 15984 moments, about 6 s left"},
        // 29 of 100 slices: 29%, though 0.29 * 100 is below 29 in doubles.
        {100, 0.5, 29, "\r 29% done, 464 moments, about 36 s left"},
    };
    for (const Case& c : cases) {
        SteadyRun run;
        run.Run(c.slices, c.secondsPerSlice, 16, c.written);
        ASSERT_FALSE(run.streams.err.empty()) << c.line;
        EXPECT_EQ(run.streams.err.back().substr(0, std::string(c.line).size()), c.line);
    }
}

TEST(ProgressLine, ClearedBeforeANoticeAndAtTheEnd)
{
    SteadyRun run;
    run.Run(100, 0.1, 16, 20);
    ASSERT_FALSE(run.streams.err.empty());
    const std::string shown = run.streams.err.back();
    const std::size_t width = shown.size() - 1;  // without its '\r'
    const std::string blank = Blank(width);

    run.line.Err("Notice: something\n");
    ASSERT_GE(run.streams.err.size(), 2u);
    EXPECT_EQ(run.streams.err[run.streams.err.size() - 2], blank);
    EXPECT_EQ(run.streams.err.back(), "Notice: something\n");

    // A notice when no line is shown goes out alone.
    const std::size_t before = run.streams.err.size();
    run.line.Err("Notice: again\n");
    EXPECT_EQ(run.streams.err.size(), before + 1);

    // Drawn again later, then cleared once at the end: a shorter line covers
    // a longer one's rest, and the clearing covers the widest.
    run.Run(100, 0.1, 16, 50);
    ASSERT_GT(run.streams.err.size(), before + 1);
    const std::size_t widest = run.streams.err.back().size() - 1;
    run.line.Clear();
    run.line.Clear();
    EXPECT_EQ(run.streams.err.back(), Blank(widest));
    EXPECT_NE(run.streams.err[run.streams.err.size() - 2].back(), '\r') << "cleared twice";
}

TEST(ProgressLine, SizesAndDurationsInWords)
{
    const std::pair<double, const char*> sizes[] = {
        {37.8e9, "about 38 GB"}, {1.2e9, "about 1.2 GB"}, {1.07e9, "about 1.1 GB"},
        {9.96e9, "about 10 GB"}, {250e9, "about 250 GB"}, {3.2e12, "about 3.2 TB"},
    };
    for (const auto& [bytes, words] : sizes) EXPECT_EQ(qsez::AboutSize(bytes), words) << bytes;

    const std::pair<double, const char*> durations[] = {
        {0.2, "0 s"},          {12.4, "12 s"},       {59.6, "1 min 00 s"}, {61.0, "1 min 01 s"},
        {3599.0, "59 min 59 s"}, {3725.0, "1 h 02 min"}, {-3.0, "0 s"},    {1e300, "99 h 00 min"},
    };
    for (const auto& [seconds, words] : durations) EXPECT_EQ(qsez::DurationText(seconds), words) << seconds;
}

}  // namespace
