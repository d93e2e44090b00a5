#include "SeriesRun.h"

#include <algorithm>
#include <optional>

#include "LocalTimes.h"
#include "SeriesFormats.h"

namespace qsez {

namespace {

// About two milliseconds of library calls: large enough that handing chunks
// over costs nothing, small enough to keep the threads evenly busy.
constexpr std::int64_t kMomentsPerChunk = 16;

// Makes the text of chunks with a binding of its own, used by one thread
// alone: its library state has the data path set once, and is closed when
// the maker is done.
class ChunkMaker {
public:
    ChunkMaker(const SeriesJob& job, const SeriesFormat& format, std::unique_ptr<Ephemeris> ephemeris)
        : job_(job), format_(format), ephemeris_(std::move(ephemeris)), local_(job.zone)
    {
        ephemeris_->SetEphePath(kLibraryDataPath);
    }
    ~ChunkMaker() { ephemeris_->Close(); }
    ChunkMaker(const ChunkMaker&) = delete;
    ChunkMaker& operator=(const ChunkMaker&) = delete;

    void Make(std::int64_t chunk, ChunkText& text)
    {
        const std::int64_t first = chunk * kMomentsPerChunk;
        const std::int64_t end = std::min(first + kMomentsPerChunk, job_.moments.Count());
        for (std::int64_t i = first; i < end; ++i) {
            const MomentTimes times = format_.Moment(*ephemeris_, local_, i, job_.moments.TjdUt(i), text);
            const std::optional<DataFile> planets = ephemeris_->CurrentDataFile(DataFileKind::Planets);
            const std::optional<DataFile> moon = ephemeris_->CurrentDataFile(DataFileKind::Moon);
            text.Coverage().Add(times.tjdUt, times.tjdEt, planets, moon);
        }
    }

    // The bytes of moment i on standard output.
    std::size_t MomentBytes(std::int64_t i)
    {
        ChunkText text;
        format_.Moment(*ephemeris_, local_, i, job_.moments.TjdUt(i), text);
        return text.Out().size();
    }

private:
    const SeriesJob& job_;
    const SeriesFormat& format_;
    const std::unique_ptr<Ephemeris> ephemeris_;
    LocalTimes local_;
};

// A series of more than one moment, not the single report: its text heads
// each report with its moment and says each library message once.
bool ManyMoments(const SeriesJob& job)
{
    return job.moments.Count() > 1;
}

// The chunks' text on the streams. A text series says each of the library's
// messages once, here in the order of the moments, so whatever the threads;
// one moment is the single report, with every row's message.
class ChunkWriter final : public OrderedWriter<ChunkText> {
public:
    ChunkWriter(const SeriesJob& job, const SeriesFormat& format, OutputStreams& streams)
        : job_(job), format_(format), streams_(streams)
    {
        if (job.format == OutputFormat::Text && ManyMoments(job)) repeated_.emplace();
    }

    std::string Opening() override
    {
        ChunkText begin;
        format_.Begin(begin);
        return begin.WriteTo(streams_, noticed_) ? std::string() : streams_.Failure();
    }
    std::string Write(ChunkText& text) override
    {
        coverage_.Merge(text.Coverage());
        const bool written = text.WriteTo(streams_, noticed_, repeated_ ? &*repeated_ : nullptr);
        text.Clear();
        if (job_.progress != nullptr) {
            const std::int64_t first = chunksWritten_++ * kMomentsPerChunk;
            job_.progress->SliceWritten(std::min(kMomentsPerChunk, job_.moments.Count() - first));
        }
        return written ? std::string() : streams_.Failure();
    }
    std::string Closing() override
    {
        if (repeated_) streams_.Err(repeated_->Closing());
        streams_.Err(coverage_.Notices());
        return {};
    }

private:
    const SeriesJob& job_;
    const SeriesFormat& format_;
    OutputStreams& streams_;
    std::int64_t chunksWritten_ = 0;
    std::optional<RepeatedMessages> repeated_;
    NoticedFiles noticed_;
    DataCoverage coverage_;
};

// The names of the bodies listed alone: a look-up of a body without its
// data file can be slow (SwissEphemeris::PlanetName).
std::array<std::string, kBodyCount> LookUpNames(Ephemeris& ephemeris, const RowSelection& rows)
{
    std::array<std::string, kBodyCount> names;
    for (const std::size_t row : rows.bodyRows) names[row] = ephemeris.PlanetName(kBodies[row]);
    return names;
}

// What a series of many moments will write: its opening and its count
// times a moment's text (the second, which like every later one is apart from
// the one before it).
double ExpectedBytes(const SeriesJob& job, const SeriesFormat& format, ChunkMaker& maker)
{
    ChunkText begin;
    format.Begin(begin);
    const std::int64_t sample = std::min<std::int64_t>(1, job.moments.Count() - 1);
    return static_cast<double>(begin.Out().size()) +
           static_cast<double>(job.moments.Count()) * static_cast<double>(maker.MomentBytes(sample));
}

}  // namespace

RunOutcome RunSeries(const SeriesJob& job, const EphemerisFactory& makeEphemeris, OutputStreams& streams)
{
    RunContext context{job.zodiac, {}, job.decimalSeparator, job.zone, job.rows};
    // The names are looked up once, on this thread; its binding goes on to
    // make the moments when this thread alone does.
    auto ephemeris = makeEphemeris();
    ephemeris->SetEphePath(kLibraryDataPath);
    context.bodyNames = LookUpNames(*ephemeris, job.rows);
    const std::unique_ptr<SeriesFormat> format =
        MakeSeriesFormat(job.format, context, ManyMoments(job) || job.heading, job.headingNote);
    auto here = std::make_unique<ChunkMaker>(job, *format, std::move(ephemeris));
    if (job.sizeNotice && ManyMoments(job)) {
        const double bytes = ExpectedBytes(job, *format, *here);
        if (bytes > kLargeSeriesBytes) streams.Err("Notice: this series will write " + AboutSize(bytes) + "\n");
    }

    const std::int64_t chunkCount = (job.moments.Count() + kMomentsPerChunk - 1) / kMomentsPerChunk;
    if (job.progress != nullptr) job.progress->Start(chunkCount, "moments");
    ChunkWriter writer(job, *format, streams);
    return RunInOrder<ChunkText, ChunkMaker>(
        chunkCount, job.threads, std::move(here),
        [&] { return std::make_unique<ChunkMaker>(job, *format, makeEphemeris()); }, writer,
        "the series stopped: ");
}

}  // namespace qsez
