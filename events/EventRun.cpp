#include "EventRun.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>

#include "DateTime.h"
#include "EventFormats.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

// What one slice gives the writer: its events as text, and the stretches
// in which events could not be searched. An event that lasts goes into the
// text of the slice that holds its start, as RunInOrder.h says.
struct SliceText {
    std::string out;
    std::vector<SearchGap> gaps;
    std::int64_t events = 0;
};

// Searches slices with a binding of its own, used by one thread alone; its
// library state is closed when the maker is done.
class SliceMaker {
public:
    SliceMaker(const EventsJob& job, const EventFormat& format, std::unique_ptr<Ephemeris> ephemeris)
        : job_(job), format_(format), ephemeris_(std::move(ephemeris)), local_(job.zone)
    {
    }
    ~SliceMaker() { ephemeris_->Close(); }
    SliceMaker(const SliceMaker&) = delete;
    SliceMaker& operator=(const SliceMaker&) = delete;

    void Make(std::int64_t slice, SliceText& text)
    {
        // The library's answers depend a little on its state near the edge
        // of a data file: such a slice starts from a fresh state, so that its
        // events do not depend on the slices searched before it on this
        // thread. Elsewhere the files stay open, as reopening them costs
        // more than a slice of eclipses.
        if (!opened_ || NeedsFreshLibraryState(job_.query, slice)) {
            ephemeris_->Close();
            ephemeris_->SetEphePath(kLibraryDataPath);
            opened_ = true;
        }
        SearchSlice(*ephemeris_, job_.query, slice, found_);
        text.out.clear();
        for (const Event& event : found_.events) format_.Write(event, local_, text.out);
        text.events = static_cast<std::int64_t>(found_.events.size());
        text.gaps.swap(found_.gaps);
    }

private:
    const EventsJob& job_;
    const EventFormat& format_;
    const std::unique_ptr<Ephemeris> ephemeris_;
    LocalTimes local_;
    SliceEvents found_;
    bool opened_ = false;
};

// The stretches without positions of all slices, each joined with the one
// before it on the same track when they meet at a slice's border.
class Gaps {
public:
    void Add(const std::vector<SearchGap>& gaps)
    {
        for (const SearchGap& gap : gaps) {
            const auto last = last_.find(Key(gap));
            if (last != last_.end() && all_[last->second].toTjdUt == gap.fromTjdUt) {
                all_[last->second].toTjdUt = gap.toTjdUt;
            } else {
                last_[Key(gap)] = all_.size();
                all_.push_back(gap);
            }
        }
    }

    // One notice a stretch, in the order they begin.
    std::string Notices(const RunContext& context)
    {
        std::stable_sort(all_.begin(), all_.end(),
                         [](const SearchGap& x, const SearchGap& y) { return x.fromTjdUt < y.fromTjdUt; });
        std::string text;
        for (const SearchGap& gap : all_) {
            text += "Error: ephemeris: " + Subject(gap, context) + " from " +
                    IsoDateTime(gap.fromTjdUt, DateCalendar::ProlepticGregorian) + " to " +
                    IsoDateTime(gap.toTjdUt, DateCalendar::ProlepticGregorian) + " are missing: " + gap.reason +
                    "\n";
        }
        return text;
    }

private:
    // The search a stretch belongs to.
    using SearchKey = std::tuple<EventKind, std::size_t, std::size_t>;
    static SearchKey Key(const SearchGap& gap) { return {gap.kind, gap.track, gap.other}; }

    // What is missing, as the search's kind calls it: "Mars (4): events",
    // "lunations: events", "Sun (0) and Moon (1): aspects".
    static std::string Subject(const SearchGap& gap, const RunContext& context)
    {
        return RecordOf(gap.kind).gapSubject(gap, context);
    }

    std::vector<SearchGap> all_;
    std::map<SearchKey, std::size_t> last_;
};

// The slices' events on standard output, then the gaps' notices.
class SliceWriter final : public OrderedWriter<SliceText> {
public:
    SliceWriter(const EventFormat& format, const RunContext& context, OutputStreams& streams,
                ProgressLine* progress)
        : format_(format), context_(context), streams_(streams), progress_(progress)
    {
    }

    std::string Opening() override
    {
        std::string begin;
        format_.Begin(begin);
        return streams_.Out(begin) ? std::string() : streams_.Failure();
    }
    std::string Write(SliceText& text) override
    {
        gaps_.Add(text.gaps);
        if (!streams_.Out(text.out)) return streams_.Failure();
        if (progress_ != nullptr) progress_->SliceWritten(text.events);
        return {};
    }
    std::string Closing() override
    {
        std::string end;
        format_.End(end);
        const bool written = streams_.Out(end);
        streams_.Err(gaps_.Notices(context_));
        return written ? std::string() : streams_.Failure();
    }

private:
    const EventFormat& format_;
    const RunContext& context_;
    OutputStreams& streams_;
    ProgressLine* progress_;
    Gaps gaps_;
};

// Aspects by default are between the bodies whose data is installed: a body
// the library has no position for at the span's start, middle or end (the
// asteroid whose file Debian lacks) would only give a notice per pair.
void KeepAspectBodiesWithData(Ephemeris& ephemeris, EventQuery& query)
{
    std::array<bool, kEventBodyCount> withData{};
    for (const double tjdUt : {query.fromTjdUt, (query.fromTjdUt + query.toTjdUt) / 2.0, query.toTjdUt}) {
        for (const std::size_t body : BodiesWithData(ephemeris, tjdUt, query.zodiac)) withData[body] = true;
    }
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        if (!withData[body]) query.wanted[body][static_cast<std::size_t>(EventKind::Aspect)] = false;
    }
}

// The bodies a row or a notice of the run can name: those asked, and those
// a kind asked names whatever the bodies (the Sun and the Moon for eclipses
// and quarters, the bodies a void period's last aspect can be with). Only
// these names are looked up: the first look-up of a body whose name the
// library does not know reads its whole list of asteroid names.
std::array<bool, kEventBodyCount> BodiesNamed(const EventQuery& query)
{
    std::array<bool, kEventBodyCount> named{};
    for (std::size_t body = 0; body < kEventBodyCount; ++body)
        named[body] = std::ranges::any_of(query.wanted[body], [](bool wanted) { return wanted; });
    for (const KindRecord* record : EventKinds()) {
        if (record->alsoNamed && query.WantsKind(record->kind)) record->alsoNamed(named);
    }
    return named;
}

}  // namespace

RunOutcome RunEvents(const EventsJob& asked, const EphemerisFactory& makeEphemeris, OutputStreams& streams)
{
    EventsJob job = asked;
    RunContext context{job.query.zodiac, {}, job.decimalSeparator, job.zone};
    // The names are looked up once, on this thread; its binding goes on to
    // search when this thread alone does.
    auto ephemeris = makeEphemeris();
    ephemeris->SetEphePath(kLibraryDataPath);
    if (job.query.aspectsBetweenBodiesWithData && job.query.WantsKind(EventKind::Aspect))
        KeepAspectBodiesWithData(*ephemeris, job.query);
    const std::array<bool, kEventBodyCount> named = BodiesNamed(job.query);
    for (std::size_t i = 0; i < kEventBodyCount; ++i) {
        if (named[i]) context.bodyNames[i] = ephemeris->PlanetName(kBodies[i]);
    }
    const std::unique_ptr<EventFormat> format = MakeEventFormat(job.format, context, EventColumns::Of(job.query));
    auto here = std::make_unique<SliceMaker>(job, *format, std::move(ephemeris));

    SliceWriter writer(*format, context, streams, job.progress);
    if (job.progress != nullptr) job.progress->Start(SliceCount(job.query), "events");
    return RunInOrder<SliceText, SliceMaker>(
        SliceCount(job.query), job.threads, std::move(here),
        [&] { return std::make_unique<SliceMaker>(job, *format, makeEphemeris()); }, writer,
        "the event search stopped: ");
}

}  // namespace qsez
