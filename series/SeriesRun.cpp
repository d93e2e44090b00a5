#include "SeriesRun.h"

#include <sched.h>

#include <algorithm>
#include <optional>
#include <thread>

#include "OrderedChunks.h"

namespace qsez {

namespace {

// About two milliseconds of library calls: large enough that handing chunks
// over costs nothing, small enough to keep the threads evenly busy.
constexpr std::int64_t kMomentsPerChunk = 16;

// The empty data path: where the data files are is the library's affair.
constexpr char kEphePath[] = "";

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

constexpr const char* kStopped = "the series stopped: ";

std::array<std::string, kBodyCount> LookUpNames(Ephemeris& ephemeris)
{
    std::array<std::string, kBodyCount> names;
    for (std::size_t i = 0; i < kBodyCount; ++i) names[i] = ephemeris.PlanetName(kBodies[i]);
    return names;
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
    // A text series says each of the library's messages once, here in the
    // order of the moments, so whatever the threads; one moment is the
    // single report, with every row's message.
    std::optional<RepeatedMessages> repeated;
    if (job.format == SeriesFormatKind::Text && job.moments.Count() > 1) repeated.emplace();
    const auto write = [&](ChunkText& text) {
        const bool written = text.WriteTo(streams, repeated ? &*repeated : nullptr);
        text.Clear();
        return written ? std::string() : streams.Failure();
    };
    // One thread makes and writes the chunks in turn, with the binding that
    // looked the names up: no thread to start, no second library state.
    const std::string failure =
        thisThread ? MakeHereInOrder<ChunkText>(chunkCount, *thisThread, write, kStopped)
                   : MakeInOrder<ChunkText>(
                         chunkCount, threads,
                         [&] { return std::make_unique<ChunkMaker>(job, *format, makeEphemeris()); }, write,
                         kStopped);
    if (!failure.empty()) return {false, failure};
    if (repeated) streams.Err(repeated->Closing());
    return {true, {}};
}

int AvailableCores()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(CPU_COUNT(&cpus), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace qsez
