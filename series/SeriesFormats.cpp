#include "SeriesFormats.h"

#include <cmath>
#include <limits>
#include <optional>

#include "Angles.h"
#include "DateTime.h"
#include "DegSignMin.h"
#include "FieldWriters.h"
#include "ReportPipeline.h"

namespace qsez {

namespace {

constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

// One body or star row as CSV and JSON show it. A number that the library
// did not give (a failed call, a star's speed, which the star calls do not
// ask for) or that is not finite is NaN here and written as no value.
struct RowValues {
    bool star = false;
    std::int32_t body = 0;
    std::string_view starAsked;
    std::string_view name;
    std::int32_t status = 0;
    double longitude = kNone, latitude = kNone, distance = kNone, speed = kNone;
    std::optional<std::string_view> sign;
    double signDegrees = kNone;
    std::optional<bool> retrograde;
    std::string_view error;                // failed calls only
    std::optional<std::string_view> source;  // calls that succeeded only
};

double Finite(double value)
{
    return std::isfinite(value) ? value : kNone;
}

RowValues ValuesOf(const RunContext& context, std::size_t index, const RowReading& row)
{
    RowValues values;
    values.star = index >= kBodyCount;
    if (values.star) {
        // The name asked, without the spaces that pad it in the report's
        // column: "Aldebaran".
        values.starAsked = kStars[index - kBodyCount];
        values.starAsked = values.starAsked.substr(0, values.starAsked.find_last_not_of(' ') + 1);
        values.name = row.star;
    } else {
        values.body = kBodies[index];
        values.name = context.bodyNames[index];
    }
    values.status = row.status;
    if (row.status < 0) {
        values.error = row.error;
        return values;
    }
    // The library's text for a call that succeeded says only that it fell
    // back on its analytic ephemeris, which the source names.
    values.source = SourceOf(row) == RowSource::Analytic ? "analytic" : "files";

    values.longitude = Finite(row.xx[0]);
    values.latitude = Finite(row.xx[1]);
    values.distance = Finite(row.xx[2]);
    if (!values.star) {
        values.speed = Finite(row.xx[3]);
        if (!std::isnan(values.speed)) values.retrograde = values.speed < 0;
    }
    if (!std::isnan(values.longitude)) {
        const double longitude = Normalized(values.longitude);
        const int sign = SignOf(longitude);
        values.sign = SignAbbr[static_cast<std::size_t>(sign)];
        values.signDegrees = longitude - 30.0 * sign;
    }
    return values;
}

// The fields of CSV and JSON, in order: first those of the moment, then
// those of one row. The moment is in the proleptic Gregorian calendar of
// ISO 8601 at every date, so that other programs read the day it names;
// under --tz its local time follows it.
void WriteMomentFields(FieldWriter& fields, const RunContext& context, LocalTimes& local, const MomentTimes& times)
{
    fields.Text("moment", IsoDateTime(times.tjdUt, DateCalendar::ProlepticGregorian));
    local.WriteFields(fields, times.tjdUt);
    fields.Number("jd_ut", Finite(times.tjdUt));
    fields.Number("jd_et", Finite(times.tjdEt));
    fields.Number("delta_t_s", Finite(times.deltaT * 86400.0));
    fields.Text("zodiac", ZodiacWord(context.zodiac));
}

void WriteRowFields(FieldWriter& fields, const RowValues& values)
{
    fields.Text("kind", values.star ? "star" : "body");
    if (values.star) {
        fields.Text("id", values.starAsked);
    } else {
        fields.Integer("id", values.body);
    }
    fields.Text("name", values.name);
    fields.Integer("status", values.status);
    fields.Number("longitude", values.longitude);
    fields.Number("latitude", values.latitude);
    fields.Number("distance", values.distance);
    fields.Number("speed", values.speed);
    fields.Text("sign", values.sign);
    fields.Number("sign_degrees", values.signDegrees);
    fields.Boolean("retrograde", values.retrograde);
    fields.Text("error", values.error);
    fields.Text("source", values.source);
}

// CSV and JSON carry a failed row's reason in its record; a data file the
// library did not find is also said on standard error, once a run
// (ChunkText::WriteTo).
void NoteMissingFile(ChunkText& text, std::int64_t moment, const RowReading& reading)
{
    if (reading.status < 0 && IsMissingFileMessage(reading.error)) text.Message(moment, reading.error);
}

// ---------------------------------------------------------------- text

// The report's lines on standard output, each library error on standard
// error just before its row.
class TextLines final : public ReportLineMaker {
public:
    TextLines(const RunContext& context, std::int64_t moment, ChunkText& text)
        : ReportLineMaker(context.zodiac, context.decimalSeparator), context_(context), moment_(moment), text_(text)
    {
    }

private:
    void Line(std::string_view line) override { text_.Out().append(line).push_back('\n'); }
    void LibraryError(const std::string& text) override { text_.Message(moment_, text); }
    std::string BodyName(std::size_t row) override { return context_.bodyNames[row]; }

    const RunContext& context_;
    const std::int64_t moment_;
    ChunkText& text_;
};

class TextFormat final : public SeriesFormat {
public:
    explicit TextFormat(const RunContext& context, bool headings = false, std::string firstNote = {})
        : context_(context), headings_(headings), firstNote_(std::move(firstNote))
    {
    }

    MomentTimes Moment(Ephemeris& ephemeris, LocalTimes& local, std::int64_t index, double tjdUt,
                       ChunkText& text) const override
    {
        if (index > 0) text.Out() += '\n';
        if (headings_) Heading(local, tjdUt, index == 0 ? firstNote_ : std::string(), text.Out());
        TextLines lines(context_, index, text);
        return ReadMoment(ephemeris, tjdUt, context_.zodiac, lines, context_.rows);
    }

private:
    // A report read apart from the series says which moment it is, in UT
    // and under --tz in local time, and which zodiac:
    // "2027-07-01T12:00:00Z (2027-07-01T14:00:00+02:00 CEST), tropical zodiac".
    void Heading(LocalTimes& local, double tjdUt, const std::string& note, std::string& out) const
    {
        out += IsoDateTime(tjdUt, DateCalendar::ProlepticGregorian);
        if (const std::optional<std::string> localText = local.Text(tjdUt)) out.append(" (").append(*localText) += ')';
        out.append(", ").append(ZodiacWord(context_.zodiac)).append(" zodiac");
        if (!note.empty()) out.append("; ").append(note);
        out += '\n';
    }

    RunContext context_;
    bool headings_;
    std::string firstNote_;
};

// ---------------------------------------------------------------- CSV

// The records of one moment: the moment's fields, made once, open each.
class CsvRecords final : public MomentVisitor {
public:
    CsvRecords(const RunContext& context, LocalTimes& local, std::int64_t index, ChunkText& text)
        : context_(context), local_(local), index_(index), text_(text), out_(text.Out())
    {
    }

    void Times(const MomentTimes& times) override
    {
        CsvRecord fields(moment_);
        WriteMomentFields(fields, context_, local_, times);
    }
    void Row(std::size_t row, const RowReading& reading) override
    {
        NoteMissingFile(text_, index_, reading);
        out_ += moment_;
        CsvRecord fields(out_, true);
        WriteRowFields(fields, ValuesOf(context_, row, reading));
        out_ += "\r\n";
    }

private:
    const RunContext& context_;
    LocalTimes& local_;
    const std::int64_t index_;
    ChunkText& text_;
    std::string& out_;
    std::string moment_;
};

class CsvFormat final : public SeriesFormat {
public:
    explicit CsvFormat(const RunContext& context) : context_(context) {}

    void Begin(ChunkText& text) const override
    {
        std::string header;
        CsvHeader names(header);
        // No moment: the header looks no local time up.
        LocalTimes local(context_.zone);
        WriteMomentFields(names, context_, local, MomentTimes{kNone, kNone, kNone});
        WriteRowFields(names, RowValues{});
        text.Out().append(header).append("\r\n");
    }

    MomentTimes Moment(Ephemeris& ephemeris, LocalTimes& local, std::int64_t index, double tjdUt,
                       ChunkText& text) const override
    {
        CsvRecords records(context_, local, index, text);
        return ReadMoment(ephemeris, tjdUt, context_.zodiac, records, context_.rows);
    }

private:
    RunContext context_;
};

// ---------------------------------------------------------------- JSON

// The object of one moment, on one line, with its rows in an array.
class JsonMoment final : public MomentVisitor {
public:
    JsonMoment(const RunContext& context, LocalTimes& local, std::int64_t index, ChunkText& text)
        : context_(context), local_(local), index_(index), text_(text), out_(text.Out()), moment_(out_)
    {
    }

    void Times(const MomentTimes& times) override
    {
        WriteMomentFields(moment_, context_, local_, times);
        moment_.BeginArray("rows");
    }
    void Row(std::size_t row, const RowReading& reading) override
    {
        if (!firstRow_) out_ += ',';
        firstRow_ = false;
        NoteMissingFile(text_, index_, reading);
        JsonObject fields(out_);
        WriteRowFields(fields, ValuesOf(context_, row, reading));
        fields.End();
    }
    void End() override
    {
        moment_.EndArray();
        moment_.End();
        out_ += '\n';
    }

private:
    const RunContext& context_;
    LocalTimes& local_;
    const std::int64_t index_;
    ChunkText& text_;
    std::string& out_;
    JsonObject moment_;
    bool firstRow_ = true;
};

class JsonFormat final : public SeriesFormat {
public:
    explicit JsonFormat(const RunContext& context) : context_(context) {}

    MomentTimes Moment(Ephemeris& ephemeris, LocalTimes& local, std::int64_t index, double tjdUt,
                       ChunkText& text) const override
    {
        JsonMoment moment(context_, local, index, text);
        return ReadMoment(ephemeris, tjdUt, context_.zodiac, moment, context_.rows);
    }

private:
    RunContext context_;
};

}  // namespace

std::unique_ptr<SeriesFormat> MakeSeriesFormat(OutputFormat kind, const RunContext& context, bool headings,
                                               const std::string& firstNote)
{
    if (kind == OutputFormat::Text) return std::make_unique<TextFormat>(context, headings, firstNote);
    return MakeFormat<SeriesFormat, TextFormat, CsvFormat, JsonFormat>(kind, context);
}

}  // namespace qsez
