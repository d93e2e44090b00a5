#include "SeriesFormats.h"

#include <cmath>
#include <limits>
#include <optional>

#include "DegSignMin.h"
#include "ReportRows.h"
#include "SeriesMoments.h"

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
    std::string_view error;
};

double Finite(double value)
{
    return std::isfinite(value) ? value : kNone;
}

RowValues ValuesOf(const SeriesContext& context, const MomentReadings& readings, std::size_t index)
{
    const RowReading& row = readings.rows[index];
    RowValues values;
    values.star = index >= kBodyCount;
    if (values.star) {
        values.starAsked = kStars[index - kBodyCount];
        values.name = row.star;
    } else {
        values.body = kBodies[index];
        values.name = context.bodyNames[index];
    }
    values.status = row.status;
    values.error = row.error;
    if (row.status < 0) return values;

    values.longitude = Finite(row.xx[0]);
    values.latitude = Finite(row.xx[1]);
    values.distance = Finite(row.xx[2]);
    if (!values.star) {
        values.speed = Finite(row.xx[3]);
        if (!std::isnan(values.speed)) values.retrograde = values.speed < 0;
    }
    if (!std::isnan(values.longitude)) {
        double longitude = std::fmod(values.longitude, 360.0);
        if (longitude < 0.0) longitude += 360.0;
        if (longitude >= 360.0) longitude = 0.0;  // a tiny negative value rounded up
        const int sign = static_cast<int>(longitude / 30.0);
        values.sign = SignAbbr[static_cast<std::size_t>(sign)];
        values.signDegrees = longitude - 30.0 * sign;
    }
    return values;
}

const char* ZodiacWord(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? "sidereal" : "tropical";
}

// The fields of CSV and JSON, in order: first those of the moment, then
// those of one row.
void WriteMomentFields(FieldWriter& fields, const SeriesContext& context, const MomentReadings& readings)
{
    fields.Text("moment", IsoDateTime(readings.tjdUt));
    fields.Number("jd_ut", Finite(readings.tjdUt));
    fields.Number("jd_et", Finite(readings.tjdEt));
    fields.Number("delta_t_s", Finite(readings.deltaT * 86400.0));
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
}

// ---------------------------------------------------------------- text

class TextFormat final : public SeriesFormat {
public:
    explicit TextFormat(const SeriesContext& context) : context_(context) {}

    void Moment(const MomentReadings& readings, ChunkText& text) const override
    {
        std::string& out = text.Out();
        if (readings.index > 0) out += '\n';
        out.append(context_.zodiac == ZodiacMode::Sidereal ? kSiderealHeader : kTropicalHeader).push_back('\n');
        out.append(kColumnHeader).push_back('\n');
        out.append(kUnitHeader).push_back('\n');
        for (std::size_t i = 0; i < readings.rows.size(); ++i) {
            const RowReading& row = readings.rows[i];
            if (i == kBodyCount) out += " \n";
            if (row.status < 0) text.ErrLine("Error: ephemeris: " + row.error);
            out += i < kBodyCount
                       ? BodyRowText(context_.bodyNames[i], row.status, row.xx, context_.decimalSeparator)
                       : StarRowText(row.star, row.status, row.xx, context_.decimalSeparator);
            out += '\n';
        }
        out += '\n';
        out.append(FooterLine()).push_back('\n');
    }

private:
    SeriesContext context_;
};

// ---------------------------------------------------------------- CSV

class CsvFormat final : public SeriesFormat {
public:
    explicit CsvFormat(const SeriesContext& context) : context_(context) {}

    void Begin(ChunkText& text) const override
    {
        std::string header;
        CsvHeader names(header);
        WriteMomentFields(names, context_, MomentReadings{});
        WriteRowFields(names, RowValues{});
        text.Out().append(header).append("\r\n");
    }

    void Moment(const MomentReadings& readings, ChunkText& text) const override
    {
        // The fields of the moment, made once for all its records.
        std::string moment;
        CsvRecord momentFields(moment);
        WriteMomentFields(momentFields, context_, readings);

        std::string& out = text.Out();
        for (std::size_t i = 0; i < readings.rows.size(); ++i) {
            out += moment;
            CsvRecord row(out, true);
            WriteRowFields(row, ValuesOf(context_, readings, i));
            out += "\r\n";
        }
    }

private:
    SeriesContext context_;
};

// ---------------------------------------------------------------- JSON

class JsonFormat final : public SeriesFormat {
public:
    explicit JsonFormat(const SeriesContext& context) : context_(context) {}

    void Moment(const MomentReadings& readings, ChunkText& text) const override
    {
        std::string& out = text.Out();
        JsonObject moment(out);
        WriteMomentFields(moment, context_, readings);
        moment.BeginArray("rows");
        for (std::size_t i = 0; i < readings.rows.size(); ++i) {
            if (i > 0) out += ',';
            JsonObject row(out);
            WriteRowFields(row, ValuesOf(context_, readings, i));
            row.End();
        }
        moment.EndArray();
        moment.End();
        out += '\n';
    }

private:
    SeriesContext context_;
};

}  // namespace

SeriesFormatKind ParseSeriesFormat(std::string_view text)
{
    if (text == "text") return SeriesFormatKind::Text;
    if (text == "csv") return SeriesFormatKind::Csv;
    if (text == "json") return SeriesFormatKind::Json;
    throw UsageError("--format '" + std::string(text) + "': expected text, csv or json");
}

std::unique_ptr<SeriesFormat> MakeSeriesFormat(SeriesFormatKind kind, const SeriesContext& context)
{
    switch (kind) {
    case SeriesFormatKind::Csv: return std::make_unique<CsvFormat>(context);
    case SeriesFormatKind::Json: return std::make_unique<JsonFormat>(context);
    case SeriesFormatKind::Text: break;
    }
    return std::make_unique<TextFormat>(context);
}

}  // namespace qsez
