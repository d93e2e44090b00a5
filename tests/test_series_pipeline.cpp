// The series of sez-report in this process: JSON escapes that take no detour
// through a quote, the limits of the options, standard output that takes
// bytes a few at a time, and the threaded run with a scripted binding, for
// what the real library cannot do on demand (be fast enough to run far ahead
// of the writer, throw, or fail to start).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "Arguments.h"
#include "FieldWriters.h"
#include "RecordLists.h"
#include "SeriesFormats.h"
#include "SeriesMoments.h"
#include "SeriesRun.h"
#include "SeriesText.h"

namespace {

using namespace std::chrono_literals;

// ---------------------------------------------------------------------------
// JSON strings: a backslash or a control byte alone in a text, with no quote
// beside it to send the text down the escaping path anyway.

struct JsonCase {
    std::string raw;
    std::string encoded;
};

TEST(SeriesEncoding, BackslashesAndControlBytesAreEscapedWithoutAQuoteBeside)
{
    for (const JsonCase& c : {
             JsonCase{"C:\\dir", "\"C:\\\\dir\""},
             JsonCase{"/srv/ephe\\2024", "\"/srv/ephe\\\\2024\""},
             JsonCase{"\\", "\"\\\\\""},
             JsonCase{"ends\\", "\"ends\\\\\""},
         }) {
        std::string out;
        qsez::AppendJsonString(out, c.raw);
        EXPECT_EQ(out, c.encoded) << c.raw;
    }
    // Every control byte, alone and inside plain text, as JSON writes it:
    // the five short escapes, \u00XX for the others.
    for (int byte = 0; byte < 0x20; ++byte) {
        const char* shortForms[] = {"\\b", "\\t", "\\n", nullptr, "\\f", "\\r"};
        char alone[16], inside[32];
        if (byte >= 8 && byte <= 13 && shortForms[byte - 8] != nullptr) {
            std::snprintf(alone, sizeof alone, "\"%s\"", shortForms[byte - 8]);
            std::snprintf(inside, sizeof inside, "\"ephe%spath\"", shortForms[byte - 8]);
        } else {
            std::snprintf(alone, sizeof alone, "\"\\u%04x\"", byte);
            std::snprintf(inside, sizeof inside, "\"ephe\\u%04xpath\"", byte);
        }
        const std::string raw(1, static_cast<char>(byte));
        std::string encodedAlone, encodedInside;
        qsez::AppendJsonString(encodedAlone, raw);
        qsez::AppendJsonString(encodedInside, std::string("ephe").append(raw).append("path"));
        EXPECT_EQ(encodedAlone, alone) << "byte " << byte;
        EXPECT_EQ(encodedInside, inside) << "byte " << byte;
    }
}

// ---------------------------------------------------------------------------
// The limits of the options: the last value accepted, the first refused.

struct SpanCase {
    const char* step;
    std::int64_t count;
    bool accepted;
};

TEST(SeriesOptions, LimitsAreAcceptedAndTheValuesJustPastThemRefused)
{
    EXPECT_EQ(qsez::ParseCount("1"), 1);
    EXPECT_EQ(qsez::ParseCount("10000000"), 10'000'000);
    EXPECT_THROW(qsez::ParseCount("0"), qsez::UsageError);
    EXPECT_THROW(qsez::ParseCount("10000001"), qsez::UsageError);

    EXPECT_EQ(qsez::ParseThreads("1"), 1);
    EXPECT_EQ(qsez::ParseThreads("256"), 256);
    EXPECT_THROW(qsez::ParseThreads("0"), qsez::UsageError);
    EXPECT_THROW(qsez::ParseThreads("257"), qsez::UsageError);

    // A series spans at most 1,000,000,000 days from its first moment to its
    // last, in any unit.
    for (const SpanCase& c : {
             SpanCase{"1000000000d", 1, true},
             SpanCase{"1000000001d", 1, false},
             SpanCase{"1000000000d", 2, true},
             SpanCase{"1000000001d", 2, false},
             SpanCase{"500000000d", 3, true},
             SpanCase{"500000001d", 3, false},
             SpanCase{"24000000000h", 2, true},
             SpanCase{"24000000001h", 2, false},
             SpanCase{"1440000000000m", 2, true},
             SpanCase{"1440000000001m", 2, false},
             SpanCase{"86400000000000s", 2, true},
             SpanCase{"86400000000001s", 2, false},
             SpanCase{"100d", 10'000'001 - 1, true},  // 9,999,999 steps of 100 days
             SpanCase{"101d", 10'000'001 - 1, false},
         }) {
        const auto check = [&] {
            const qsez::Step step = qsez::ParseStep(c.step);
            qsez::CheckSpan(c.step, step, c.count);
        };
        if (c.accepted) {
            EXPECT_NO_THROW(check()) << c.step << " x " << c.count;
        } else {
            EXPECT_THROW(check(), qsez::UsageError) << c.step << " x " << c.count;
        }
    }
}

// ---------------------------------------------------------------------------
// Standard output that takes the bytes a part at a time.

// A write to a pipe that a signal interrupts returns what it has written so
// far: with a timer ticking in a child and a reader that takes its time, the
// child's output goes through many short writes, and must arrive whole.
TEST(StandardStreams, ShortWritesToASlowReaderLoseNoByte)
{
    std::string bytes(2 << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7 % 251);

    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        struct sigaction tick = {};
        tick.sa_handler = [](int) {};
        sigemptyset(&tick.sa_mask);
        tick.sa_flags = 0;  // no restart: the write returns early
        sigaction(SIGALRM, &tick, nullptr);
        const itimerval every = {{0, 500}, {0, 500}};
        setitimer(ITIMER_REAL, &every, nullptr);
        if (dup2(fds[1], STDOUT_FILENO) < 0) _exit(2);
        close(fds[0]);
        close(fds[1]);
        qsez::StandardStreams streams;
        _exit(streams.Out(bytes) ? 0 : 1);
    }
    close(fds[1]);
    std::string received;
    char buffer[4096];
    for (int reads = 1;; ++reads) {
        const ssize_t got = read(fds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        received.append(buffer, static_cast<std::size_t>(got));
        if (reads % 8 == 0) std::this_thread::sleep_for(1ms);
    }
    close(fds[0]);
    int wstatus = 0;
    ASSERT_EQ(waitpid(pid, &wstatus, 0), pid);
    ASSERT_TRUE(WIFEXITED(wstatus));
    EXPECT_EQ(WEXITSTATUS(wstatus), 0) << "the write was reported as failed";
    EXPECT_EQ(received.size(), bytes.size());
    EXPECT_TRUE(received == bytes) << "the bytes differ";
}

// ---------------------------------------------------------------------------
// The threaded run with a scripted binding.

constexpr double kFirstMoment = 2451544.5;  // 2000-01-01T00:00:00Z
constexpr std::size_t kRecordsPerMoment = qsez::kRowCount;

// What the bindings of one run share.
struct Script {
    std::atomic<std::int64_t> moments{0};  // moments begun, by all bindings
    std::atomic<int> bindings{0};          // bindings made
    double failAt = -1;                    // a day number where Calc throws
    int bindingsThatStart = INT_MAX;       // the ones after these cannot be made
    // The library's message for a body on a day from the first moment, when
    // its call fails: an empty text for a call that succeeds.
    std::function<std::string(std::int64_t day, std::int32_t body)> message;
};

// Answers at once, with positions from the day number; ΔT is 0, so ET is UT.
class ScriptedEphemeris final : public qsez::Ephemeris {
public:
    explicit ScriptedEphemeris(Script& script) : script_(script) {}

    void SetEphePath(const char*) override {}
    double DeltaT(double) override
    {
        ++script_.moments;
        return 0.0;
    }
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, qsez::Position& xx,
                      std::string& errorText) override
    {
        if (tjdEt == script_.failAt) throw std::runtime_error("scripted failure on day " + std::to_string(tjdEt));
        xx = {tjdEt - kFirstMoment + body, 1.0, 2.0, 0.5, 0.0, 0.0};
        errorText = script_.message ? script_.message(static_cast<std::int64_t>(tjdEt - kFirstMoment), body) : "";
        return errorText.empty() ? flags : -1;
    }
    std::string PlanetName(std::int32_t body) override { return "Body" + std::to_string(body); }
    std::int32_t FixStar(std::string&, double tjdEt, std::int32_t flags, qsez::Position& xx,
                         std::string& errorText) override
    {
        xx = {tjdEt - kFirstMoment, -1.0, 0.0, 0.0, 0.0, 0.0};
        errorText.clear();
        return flags;
    }
    void Close() override {}

private:
    Script& script_;
};

qsez::EphemerisFactory FactoryFor(Script& script)
{
    return [&script]() -> std::unique_ptr<qsez::Ephemeris> {
        if (script.bindings++ >= script.bindingsThatStart)
            throw std::runtime_error("scripted: no binding for another thread");
        return std::make_unique<ScriptedEphemeris>(script);
    };
}

// Standard output and standard error in strings. Out can be made to fail,
// after some bytes or from a hook that runs before each write.
class RecordingStreams final : public qsez::OutputStreams {
public:
    bool Out(std::string_view bytes) override
    {
        if (failed_) {
            ++writesAfterFailure;
            return false;
        }
        ++writes;
        if ((beforeWrite && !beforeWrite(writes)) || out.size() + bytes.size() > failAfterBytes) {
            failed_ = true;
            return false;
        }
        out += bytes;
        return true;
    }
    void Err(std::string_view bytes) override { err += bytes; }
    std::string Failure() const override { return failed_ ? "scripted: the disk is full" : ""; }

    std::string out;
    std::string err;
    std::size_t failAfterBytes = SIZE_MAX;
    std::function<bool(int write)> beforeWrite;
    int writes = 0;
    int writesAfterFailure = 0;

private:
    bool failed_ = false;
};

// RunSeries on a thread of its own, given a deadline far beyond what a run
// here takes: a run that has not returned by then fails the test and ends
// the test program, whose threads are stuck.
qsez::RunOutcome RunSeriesWithin(const qsez::SeriesJob& job, Script& script, qsez::OutputStreams& streams)
{
    std::promise<qsez::RunOutcome> outcome;
    std::future<qsez::RunOutcome> done = outcome.get_future();
    std::thread run([&] {
        try {
            outcome.set_value(qsez::RunSeries(job, FactoryFor(script), streams));
        } catch (...) {
            outcome.set_exception(std::current_exception());
        }
    });
    if (done.wait_for(30s) != std::future_status::ready) {
        ADD_FAILURE() << "the series run has not returned after 30 s";
        std::fflush(stdout);
        std::_Exit(1);
    }
    run.join();
    return done.get();
}

qsez::SeriesJob DailyCsv(std::int64_t count, int threads)
{
    return {qsez::MomentSeries(kFirstMoment, qsez::Step{1, 1}, count), qsez::ZodiacMode::Tropical,
            qsez::OutputFormat::Csv, '.', threads};
}

// The date of day i of the series, counted on the civil calendar.
std::string IsoOfDay(std::int64_t day)
{
    const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::year{2000} / 1 / 1} +
                                           std::chrono::days{day}};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT00:00:00Z", static_cast<int>(date.year()),
                  static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()));
    return text;
}

// The fields of a record whose quoted fields hold no comma or quote.
std::vector<std::string> Fields(std::string_view record)
{
    std::vector<std::string> fields(1);
    for (const char c : record) {
        if (c == ',') {
            fields.emplace_back();
        } else if (c != '"') {
            fields.back() += c;
        }
    }
    return fields;
}

// Checks that the CSV holds the header and then whole moments of the daily
// series from its first, each with its rows in order; returns how many.
std::int64_t WholeMomentsInOrder(const std::string& csv)
{
    std::vector<std::string_view> records;
    std::string_view rest = csv;
    while (!rest.empty()) {
        const std::size_t end = rest.find("\r\n");
        if (end == std::string_view::npos) {
            ADD_FAILURE() << "a record without its CRLF at the end: " << rest.substr(0, 80);
            break;
        }
        records.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 2);
    }
    if (const testing::AssertionResult ids = qsez::test::StarIdsHoldEveryStar(); !ids) {
        ADD_FAILURE() << ids.message();
        return 0;
    }
    if (records.empty() || !records[0].starts_with("moment,jd_ut,")) {
        ADD_FAILURE() << "no header";
        return 0;
    }
    EXPECT_EQ((records.size() - 1) % kRecordsPerMoment, 0u) << "a moment without all its rows";
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::int64_t day = static_cast<std::int64_t>((r - 1) / kRecordsPerMoment);
        const std::size_t row = (r - 1) % kRecordsPerMoment;
        const std::vector<std::string> f = Fields(records[r]);
        double jdUt = 0;
        std::from_chars(f.at(1).data(), f.at(1).data() + f.at(1).size(), jdUt);
        const std::string id = qsez::test::RowId(row);
        if (f.size() != 18 || f[0] != IsoOfDay(day) || jdUt != kFirstMoment + static_cast<double>(day) ||
            f[6] != id) {
            ADD_FAILURE() << "record " << r << " is not row " << row << " of day " << day << ": " << records[r];
            return 0;
        }
    }
    return static_cast<std::int64_t>((records.size() - 1) / kRecordsPerMoment);
}

// Far more chunks than the run keeps in flight, so every chunk's memory is
// used again and again, with a writer slow enough that the workers wait for
// it: every moment arrives, once, in order.
TEST(SeriesPipeline, ManyMoreChunksThanInFlightArriveWholeAndInOrder)
{
    constexpr std::int64_t kCount = 16 * 60 + 5;  // and a last chunk cut short
    for (int threads = 1; threads <= 4; ++threads) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Script script;
        RecordingStreams streams;
        streams.beforeWrite = [](int) {
            std::this_thread::sleep_for(200us);
            return true;
        };
        const qsez::RunOutcome outcome = RunSeriesWithin(DailyCsv(kCount, threads), script, streams);
        EXPECT_TRUE(outcome.complete) << outcome.failure;
        EXPECT_EQ(outcome.failure, "");
        EXPECT_EQ(WholeMomentsInOrder(streams.out), kCount);
        EXPECT_EQ(script.moments, kCount);
    }
}

// Moments made and not yet written are held in memory: while the writer is
// stuck, the workers stop after a few chunks each, far below the count.
constexpr std::int64_t kFarAhead = 100 * 16;

TEST(SeriesPipeline, AStuckWriterHoldsTheWorkersBack)
{
    for (int threads = 2; threads <= 4; ++threads) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Script script;
        RecordingStreams streams;
        std::int64_t madeWhileStuck = 0;
        // The header goes through; at the first chunk the writer waits for
        // the workers to run far ahead, or for a while, then gives up.
        streams.beforeWrite = [&](int write) {
            if (write == 1) return true;
            const auto end = std::chrono::steady_clock::now() + 250ms;
            while (script.moments <= kFarAhead && std::chrono::steady_clock::now() < end)
                std::this_thread::sleep_for(1ms);
            madeWhileStuck = script.moments;
            return false;
        };
        const qsez::RunOutcome outcome = RunSeriesWithin(DailyCsv(1'000'000, threads), script, streams);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failure, "scripted: the disk is full");
        EXPECT_LE(madeWhileStuck, kFarAhead);
        EXPECT_LE(script.moments, kFarAhead);
    }
}

// A failed write ends the run with the writer's reason: nothing is written
// after it, what came before is whole moments in order, and the workers stop.
TEST(SeriesPipeline, AFailedWriteStopsTheRunWithItsReason)
{
    for (int threads = 1; threads <= 4; ++threads) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Script script;
        RecordingStreams streams;
        streams.failAfterBytes = 300'000;  // some chunks in
        const qsez::RunOutcome outcome = RunSeriesWithin(DailyCsv(1'000'000, threads), script, streams);
        EXPECT_FALSE(outcome.complete);
        EXPECT_EQ(outcome.failure, "scripted: the disk is full");
        EXPECT_EQ(streams.writesAfterFailure, 0);
        const std::int64_t written = WholeMomentsInOrder(streams.out);
        EXPECT_GT(written, 0);
        EXPECT_LE(script.moments, written + kFarAhead);
    }
}

// A binding that throws in a worker, or that cannot be made for one, stops
// the run with the reason; what was written before is in order and ends
// before the moment that failed.
TEST(SeriesPipeline, AFailingWorkerStopsTheRunWithItsReason)
{
    constexpr std::int64_t kCount = 16 * 60;
    constexpr std::int64_t kFailingMoment = 300;
    for (int threads = 1; threads <= 4; ++threads) {
        SCOPED_TRACE("throws, threads " + std::to_string(threads));
        Script script;
        script.failAt = kFirstMoment + kFailingMoment;
        RecordingStreams streams;
        const qsez::RunOutcome outcome = RunSeriesWithin(DailyCsv(kCount, threads), script, streams);
        EXPECT_FALSE(outcome.complete);
        EXPECT_NE(outcome.failure.find("scripted failure on day 2451844.5"), std::string::npos) << outcome.failure;
        EXPECT_LE(WholeMomentsInOrder(streams.out), kFailingMoment);
    }
    for (int threads = 2; threads <= 4; ++threads) {
        SCOPED_TRACE("no binding, threads " + std::to_string(threads));
        Script script;
        script.bindingsThatStart = 1;  // the one that looks the names up
        RecordingStreams streams;
        const qsez::RunOutcome outcome = RunSeriesWithin(DailyCsv(kCount, threads), script, streams);
        EXPECT_FALSE(outcome.complete);
        EXPECT_NE(outcome.failure.find("scripted: no binding for another thread"), std::string::npos)
            << outcome.failure;
        EXPECT_EQ(WholeMomentsInOrder(streams.out), 0);
    }
}

// ---------------------------------------------------------------------------
// The library's messages in a text series.

qsez::SeriesJob DailyText(std::int64_t count, int threads)
{
    return {qsez::MomentSeries(kFirstMoment, qsez::Step{1, 1}, count), qsez::ZodiacMode::Tropical,
            qsez::OutputFormat::Text, '.', threads};
}

std::string MessageLine(const std::string& message)
{
    return "Error: ephemeris: " + message + "\n";
}

std::string ClosingLine(std::int64_t moreMoments, const std::string& message)
{
    return "Error: ephemeris: ... and " + std::to_string(moreMoments) +
           (moreMoments == 1 ? " more moment" : " more moments") + " with the same message: " + message + "\n";
}

// Each message once, where it first comes, and at the end the count of the
// moments that had it again, in the order of the moments whatever the
// threads: one message that two rows have in every moment, one from day 100
// on, one of the last two days only, and one that names its day and so never
// comes again.
TEST(SeriesMessages, EachOnceInMomentOrderThenTheCounts)
{
    constexpr std::int64_t kCount = 16 * 20 + 3;
    std::string expected = MessageLine("every moment");
    for (std::int64_t day = 0; day < kCount; ++day) {
        if (day == kCount - 2) expected += MessageLine("last two days");
        if (day == 100) expected += MessageLine("from day 100");
        expected += MessageLine("day " + std::to_string(day));
    }
    expected += ClosingLine(kCount - 1, "every moment") + ClosingLine(kCount - 1 - 100, "from day 100") +
                ClosingLine(1, "last two days");

    std::string textOfOneThread;
    for (int threads = 1; threads <= 4; ++threads) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        Script script;
        script.message = [](std::int64_t day, std::int32_t body) -> std::string {
            if (body == 10 && day >= kCount - 2) return "last two days";
            if (body == 15 || body == 1009001) return "every moment";
            if (body == 16 && day >= 100) return "from day 100";
            if (body == 17) return "day " + std::to_string(day);
            return "";
        };
        RecordingStreams streams;
        const qsez::RunOutcome outcome = RunSeriesWithin(DailyText(kCount, threads), script, streams);
        ASSERT_TRUE(outcome.complete) << outcome.failure;
        EXPECT_EQ(streams.err, expected);
        if (threads == 1) textOfOneThread = streams.out;
        EXPECT_TRUE(streams.out == textOfOneThread) << "standard output differs";
    }
}

// The first kKeptMessages different messages are kept; one that first
// comes after those is given each time it comes.
TEST(SeriesMessages, ANewMessageAfterTheKeptOnesIsGivenEachTime)
{
    constexpr std::int64_t kKept = qsez::RepeatedMessages::kKeptMessages;
    constexpr std::int64_t kCount = kKept + 100;
    Script script;
    script.message = [](std::int64_t day, std::int32_t body) -> std::string {
        if (body == 15) return "every moment";
        if (body == 16 && day >= kKept + 50) return "late";
        if (body == 17) return "day " + std::to_string(day);
        return "";
    };
    RecordingStreams streams;
    const qsez::RunOutcome outcome = RunSeriesWithin(DailyText(kCount, 2), script, streams);
    ASSERT_TRUE(outcome.complete) << outcome.failure;
    std::size_t late = 0, days = 0;
    for (std::size_t at = streams.err.find(MessageLine("late")); at != std::string::npos;
         at = streams.err.find(MessageLine("late"), at + 1))
        ++late;
    for (std::size_t at = streams.err.find("Error: ephemeris: day "); at != std::string::npos;
         at = streams.err.find("Error: ephemeris: day ", at + 1))
        ++days;
    EXPECT_EQ(late, 50u);
    EXPECT_EQ(days, static_cast<std::size_t>(kCount));
    EXPECT_TRUE(streams.err.starts_with(MessageLine("every moment") + MessageLine("day 0") + MessageLine("day 1")));
    EXPECT_TRUE(streams.err.ends_with(MessageLine("day " + std::to_string(kCount - 1)) +
                                      ClosingLine(kCount - 1, "every moment")));
}

}  // namespace
