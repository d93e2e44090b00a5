#include "SeriesRun.h"

#include <sched.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace qsez {

namespace {

// About two milliseconds of library calls: large enough that handing chunks
// over costs nothing, small enough to keep the threads evenly busy.
constexpr std::int64_t kMomentsPerChunk = 16;

// The empty data path: where the data files are is the library's affair.
constexpr char kEphePath[] = "";

// Chunks handed out in order to the workers and taken back in order by the
// writer. A chunk is handed out only while fewer than the number of slots
// are waiting to be written, and its slot's memory is reused.
class OrderedChunks {
public:
    OrderedChunks(std::int64_t count, std::size_t slots) : count_(count), slots_(slots) {}

    struct Claim {
        std::int64_t chunk;
        ChunkText* text;
    };

    // Worker: the next chunk to make, or nothing when all are handed out or
    // the run has stopped.
    std::optional<Claim> Next()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [this] {
            return stopped_ || next_ >= count_ || next_ < written_ + static_cast<std::int64_t>(slots_.size());
        });
        if (stopped_ || next_ >= count_) return std::nullopt;
        const std::int64_t chunk = next_++;
        return Claim{chunk, &SlotOf(chunk).text};
    }

    void Done(std::int64_t chunk)
    {
        {
            const std::lock_guard lock(mutex_);
            SlotOf(chunk).ready = true;
        }
        changed_.notify_all();
    }

    // Writer: the chunk once it is made, or nullptr when the run stopped.
    ChunkText* WaitFor(std::int64_t chunk)
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return stopped_ || SlotOf(chunk).ready; });
        return stopped_ ? nullptr : &SlotOf(chunk).text;
    }

    void Written(std::int64_t chunk)
    {
        {
            const std::lock_guard lock(mutex_);
            SlotOf(chunk).ready = false;
            ++written_;
        }
        changed_.notify_all();
    }

    // Ends the run early; the first reason given is kept.
    void Stop(const std::string& reason)
    {
        {
            const std::lock_guard lock(mutex_);
            if (!stopped_) failure_ = reason;
            stopped_ = true;
        }
        changed_.notify_all();
    }

    std::string Failure()
    {
        const std::lock_guard lock(mutex_);
        return failure_;
    }

private:
    struct Slot {
        ChunkText text;
        bool ready = false;
    };

    Slot& SlotOf(std::int64_t chunk) { return slots_[static_cast<std::size_t>(chunk) % slots_.size()]; }

    std::mutex mutex_;
    std::condition_variable changed_;
    const std::int64_t count_;
    std::vector<Slot> slots_;
    std::int64_t next_ = 0;
    std::int64_t written_ = 0;
    bool stopped_ = false;
    std::string failure_;
};

// Makes the text of chunks with a binding of its own, used by one thread
// alone: its library state has the data path set once, and is closed when
// the maker is done.
class ChunkMaker {
public:
    ChunkMaker(const SeriesJob& job, const SeriesFormat& format, std::unique_ptr<Ephemeris> ephemeris)
        : job_(job), format_(format), ephemeris_(std::move(ephemeris))
    {
        ephemeris_->SetEphePath(kEphePath);
    }
    ~ChunkMaker() { ephemeris_->Close(); }
    ChunkMaker(const ChunkMaker&) = delete;
    ChunkMaker& operator=(const ChunkMaker&) = delete;

    Ephemeris& Library() { return *ephemeris_; }

    void Make(std::int64_t chunk, ChunkText& text)
    {
        const std::int64_t first = chunk * kMomentsPerChunk;
        const std::int64_t end = std::min(first + kMomentsPerChunk, job_.moments.Count());
        for (std::int64_t i = first; i < end; ++i) format_.Moment(*ephemeris_, i, job_.moments.TjdUt(i), text);
    }

private:
    const SeriesJob& job_;
    const SeriesFormat& format_;
    const std::unique_ptr<Ephemeris> ephemeris_;
};

std::string Stopped(const std::exception& failure) { return std::string("the series stopped: ") + failure.what(); }

// One worker thread: chunks as they are handed out, until none are left.
void Work(const SeriesJob& job, const SeriesFormat& format, const EphemerisFactory& makeEphemeris,
          OrderedChunks& chunks)
{
    try {
        ChunkMaker maker(job, format, makeEphemeris());
        while (const std::optional<OrderedChunks::Claim> claim = chunks.Next()) {
            maker.Make(claim->chunk, *claim->text);
            chunks.Done(claim->chunk);
        }
    } catch (const std::exception& failure) {
        chunks.Stop(Stopped(failure));
    }
}

std::array<std::string, kBodyCount> LookUpNames(Ephemeris& ephemeris)
{
    std::array<std::string, kBodyCount> names;
    for (std::size_t i = 0; i < kBodyCount; ++i) names[i] = ephemeris.PlanetName(kBodies[i]);
    return names;
}

// One thread makes and writes the chunks in turn, with the binding that
// looked the names up: no thread to start, no second library state.
SeriesOutcome RunOnThisThread(ChunkMaker& maker, std::int64_t chunkCount, OutputStreams& streams)
{
    ChunkText text;
    for (std::int64_t chunk = 0; chunk < chunkCount; ++chunk) {
        try {
            maker.Make(chunk, text);
        } catch (const std::exception& failure) {
            return {false, Stopped(failure)};
        }
        if (!text.WriteTo(streams)) return {false, streams.Failure()};
        text.Clear();
    }
    return {true, {}};
}

}  // namespace

SeriesOutcome RunSeries(const SeriesJob& job, const EphemerisFactory& makeEphemeris, OutputStreams& streams)
{
    SeriesContext context{job.zodiac, {}, job.decimalSeparator};
    std::unique_ptr<SeriesFormat> format;
    std::optional<ChunkMaker> thisThread;
    const std::int64_t chunkCount = (job.moments.Count() + kMomentsPerChunk - 1) / kMomentsPerChunk;
    const int threads = static_cast<int>(std::min<std::int64_t>(std::max(job.threads, 1), chunkCount));
    {
        // The names are looked up once, on this thread; its binding goes on
        // to make the moments when this thread alone does.
        auto ephemeris = makeEphemeris();
        ephemeris->SetEphePath(kEphePath);
        context.bodyNames = LookUpNames(*ephemeris);
        format = MakeSeriesFormat(job.format, context);
        if (threads == 1)
            thisThread.emplace(job, *format, std::move(ephemeris));
        else
            ephemeris->Close();
    }

    ChunkText begin;
    format->Begin(begin);
    if (!begin.WriteTo(streams)) return {false, streams.Failure()};
    if (thisThread) return RunOnThisThread(*thisThread, chunkCount, streams);

    // Two chunks per thread in flight keep every thread busy while the
    // writer works on the oldest.
    OrderedChunks chunks(chunkCount, static_cast<std::size_t>(2 * threads + 1));

    std::vector<std::thread> workers;
    workers.reserve(static_cast<std::size_t>(threads));
    std::string startFailure;
    for (int i = 0; i < threads; ++i) {
        try {
            workers.emplace_back(Work, std::cref(job), std::cref(*format), std::cref(makeEphemeris),
                                 std::ref(chunks));
        } catch (const std::system_error& failure) {
            // Fewer threads only make the run slower; none stops it.
            startFailure = std::string("cannot start a thread: ") + failure.what();
            break;
        }
    }
    if (workers.empty()) return {false, startFailure};

    for (std::int64_t chunk = 0; chunk < chunkCount; ++chunk) {
        ChunkText* text = chunks.WaitFor(chunk);
        if (text == nullptr) break;
        const bool written = text->WriteTo(streams);
        text->Clear();
        chunks.Written(chunk);
        if (!written) {
            chunks.Stop(streams.Failure());
            break;
        }
    }
    for (std::thread& worker : workers) worker.join();

    const std::string failure = chunks.Failure();
    return {failure.empty(), failure};
}

int AvailableCores()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(CPU_COUNT(&cpus), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace qsez
