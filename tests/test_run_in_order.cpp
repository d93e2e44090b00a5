// The batch runtime with fake makers: the order of what is written, the
// stop, the one-thread rule, the opening and closing, and the rule that a
// period belongs to the slice that holds its start.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "RunInOrder.h"
#include "SliceSpan.h"

namespace {

// What the makers of one run share: which maker made what, and when makers
// come and go.
struct Shared {
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> log;
    int makersMade = 0;
    bool secondSliceMade = false;
    bool holdFirstSlice = false;  // a worker's slice 0 waits until slice 1 is made
    std::int64_t throwAt = -1;

    void Log(const std::string& line)
    {
        const std::lock_guard lock(mutex);
        log.push_back(line);
    }
};

// Makes "SLICE/MAKER" for each slice; maker 0 is the one made on the
// thread that runs.
class FakeMaker {
public:
    FakeMaker(Shared& shared, int id) : shared_(shared), id_(id) { shared_.Log("made " + std::to_string(id_)); }
    ~FakeMaker() { shared_.Log("gone " + std::to_string(id_)); }

    void Make(std::int64_t slice, std::string& result)
    {
        if (slice == shared_.throwAt) throw std::runtime_error("no data at " + std::to_string(slice));
        std::unique_lock lock(shared_.mutex);
        // Only a worker's maker waits: one thread alone would wait for ever.
        if (slice == 0 && shared_.holdFirstSlice && id_ != 0) shared_.changed.wait(lock, [&] { return shared_.secondSliceMade; });
        if (slice == 1) shared_.secondSliceMade = true;
        shared_.changed.notify_all();
        result = std::to_string(slice) + "/" + std::to_string(id_);
    }

private:
    Shared& shared_;
    const int id_;
};

// Keeps what is written, and fails on the slice it is told to.
class KeptWriter final : public qsez::OrderedWriter<std::string> {
public:
    std::string Opening() override
    {
        written.push_back("open");
        return {};
    }
    std::string Write(std::string& result) override
    {
        written.push_back(result);
        return result.starts_with(failAt + "/") ? "cannot write" : "";
    }
    std::string Closing() override
    {
        written.push_back("close");
        return {};
    }

    std::vector<std::string> written;
    std::string failAt = "none";
};

qsez::RunOutcome RunFake(std::int64_t slices, int threads, Shared& shared, KeptWriter& writer)
{
    auto here = std::make_unique<FakeMaker>(shared, 0);
    const std::function<std::unique_ptr<FakeMaker>()> makeMaker = [&shared] {
        int id = 0;
        {
            const std::lock_guard lock(shared.mutex);
            id = ++shared.makersMade;
        }
        return std::make_unique<FakeMaker>(shared, id);
    };
    return qsez::RunInOrder<std::string, FakeMaker>(slices, threads, std::move(here), makeMaker, writer,
                                                    "stopped: ");
}

std::vector<std::string> SlicesOf(const std::vector<std::string>& written)
{
    std::vector<std::string> slices;
    for (const std::string& item : written) {
        if (item != "open" && item != "close") slices.push_back(item.substr(0, item.find('/')));
    }
    return slices;
}

std::vector<std::string> Numbers(int from, int to)
{
    std::vector<std::string> numbers;
    for (int i = from; i < to; ++i) numbers.push_back(std::to_string(i));
    return numbers;
}

TEST(RunInOrder, WritesInSliceOrderWhenALaterSliceIsMadeFirst)
{
    for (const int threads : {2, 3, 8}) {
        Shared shared;
        shared.holdFirstSlice = true;
        KeptWriter writer;
        const qsez::RunOutcome outcome = RunFake(50, threads, shared, writer);
        EXPECT_TRUE(outcome.complete) << outcome.failure;
        EXPECT_EQ(SlicesOf(writer.written), Numbers(0, 50)) << threads << " threads";
        EXPECT_EQ(writer.written.front(), "open");
        EXPECT_EQ(writer.written.back(), "close");
    }
}

TEST(RunInOrder, OneThreadUsesTheMakerOfThisThreadAndStartsNoOther)
{
    // One thread asked, or one slice for many threads.
    for (const auto& [slices, threads] : {std::pair<std::int64_t, int>{20, 1}, {1, 4}}) {
        Shared shared;
        KeptWriter writer;
        ASSERT_TRUE(RunFake(slices, threads, shared, writer).complete);
        EXPECT_EQ(shared.makersMade, 0);
        for (const std::string& item : writer.written) {
            if (item != "open" && item != "close") {
                EXPECT_TRUE(item.ends_with("/0")) << item;
            }
        }
        EXPECT_EQ(SlicesOf(writer.written), Numbers(0, static_cast<int>(slices)));
    }
}

TEST(RunInOrder, ManyThreadsAtMostOnePerSliceAndTheFirstMakerGoneBeforeThey)
{
    Shared shared;
    KeptWriter writer;
    ASSERT_TRUE(RunFake(3, 8, shared, writer).complete);
    EXPECT_EQ(shared.makersMade, 3);
    ASSERT_GE(shared.log.size(), 2u);
    EXPECT_EQ(shared.log[0], "made 0");
    EXPECT_EQ(shared.log[1], "gone 0");
    for (const std::string& item : writer.written) EXPECT_FALSE(item.ends_with("/0")) << item;
}

TEST(RunInOrder, AFailedWriteStopsTheRunWithoutClosing)
{
    for (const int threads : {1, 2, 4}) {
        Shared shared;
        KeptWriter writer;
        writer.failAt = "5";
        const qsez::RunOutcome outcome = RunFake(40, threads, shared, writer);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failure, "cannot write");
        EXPECT_EQ(SlicesOf(writer.written), Numbers(0, 6)) << threads << " threads";
        EXPECT_NE(writer.written.back(), "close");
    }
}

TEST(RunInOrder, AMakerThatThrowsStopsTheRunWithItsReason)
{
    for (const int threads : {1, 2, 4}) {
        Shared shared;
        shared.throwAt = 7;
        KeptWriter writer;
        const qsez::RunOutcome outcome = RunFake(40, threads, shared, writer);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failure, "stopped: no data at 7");
        // Workers stop at once, so slices made but not yet written may be
        // dropped: what is written is the first slices, in order, up to 6;
        // one thread makes and writes each in turn, so it writes all up to 6.
        const std::vector<std::string> slices = SlicesOf(writer.written);
        const std::vector<std::string> before = Numbers(0, 7);
        if (threads == 1) {
            EXPECT_EQ(slices, before);
        } else {
            ASSERT_LE(slices.size(), before.size());
            EXPECT_TRUE(std::equal(slices.begin(), slices.end(), before.begin())) << threads << " threads";
        }
        EXPECT_NE(writer.written.back(), "close");
    }
}

// ---- Periods that run over the borders of slices -------------------------

using Period = std::pair<int, int>;  // [start, end) on a line of whole numbers

// Slices of 10 numbers, cut and shared out by the event search's own rule
// (SliceSpan), a number standing for a day. One period starts before the
// run, one runs over two borders, one starts on a border, one ends on one.
constexpr int kSliceLength = 10;
constexpr int kSlices = 9;
const std::vector<Period> kPeriods = {{-4, 2}, {3, 5}, {8, 27}, {30, 31}, {39, 41}, {50, 70}, {79, 80}};

bool On(int t)
{
    for (const auto& [start, end] : kPeriods) {
        if (start <= t && t < end) return true;
    }
    return false;
}

// Looks at the numbers of its slice and the first of the next one (as a
// search that samples both ends of its stretch does), follows each period
// it sees back to its start and on to its end, and gives those whose start
// its slice holds.
class PeriodMaker {
public:
    void Make(std::int64_t slice, std::vector<Period>& found)
    {
        found.clear();
        const qsez::SliceSpan span = qsez::SliceSpanOf(0.0, kSlices * kSliceLength, kSliceLength * 24, slice);
        const int from = static_cast<int>(span.from);
        for (int t = from; t <= static_cast<int>(span.to); ++t) {
            if (!On(t) || (t > from && On(t - 1))) continue;
            int start = t;
            while (On(start - 1)) --start;
            if (!span.Holds(start)) continue;
            int end = t;
            while (On(end)) ++end;
            found.push_back({start, end});
        }
    }
};

class PeriodWriter final : public qsez::OrderedWriter<std::vector<Period>> {
public:
    std::string Write(std::vector<Period>& periods) override
    {
        all.insert(all.end(), periods.begin(), periods.end());
        return {};
    }
    std::vector<Period> all;
};

TEST(RunInOrder, APeriodIsWrittenOnceByTheSliceThatHoldsItsStart)
{
    for (const int threads : {1, 2, 3}) {
        PeriodWriter writer;
        const qsez::RunOutcome outcome = qsez::RunInOrder<std::vector<Period>, PeriodMaker>(
            kSlices, threads, std::make_unique<PeriodMaker>(), [] { return std::make_unique<PeriodMaker>(); }, writer,
            "stopped: ");
        ASSERT_TRUE(outcome.complete) << outcome.failure;
        EXPECT_EQ(writer.all, kPeriods) << threads << " threads";
    }
}

}  // namespace
