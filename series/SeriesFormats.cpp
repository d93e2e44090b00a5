#include "SeriesFormats.h"

#include <charconv>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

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
    const char* sign = nullptr;
    double signDegrees = kNone;
    enum { No, Yes, Unknown } retrograde = Unknown;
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
        if (!std::isnan(values.speed)) values.retrograde = values.speed < 0 ? RowValues::Yes : RowValues::No;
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

// The shortest text that reads back as the same double; nothing when NaN.
void AppendNumber(std::string& out, double value)
{
    if (std::isnan(value)) return;
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendInteger(std::string& out, std::int64_t value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

const char* ZodiacWord(ZodiacMode zodiac)
{
    return zodiac == ZodiacMode::Sidereal ? "sidereal" : "tropical";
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

constexpr const char* kCsvHeader =
    "moment,jd_ut,jd_et,delta_t_s,zodiac,kind,id,name,status,longitude,latitude,distance,speed,"
    "sign,sign_degrees,retrograde,error\r\n";

class CsvFormat final : public SeriesFormat {
public:
    explicit CsvFormat(const SeriesContext& context) : context_(context) {}

    void Begin(ChunkText& text) const override { text.Out() += kCsvHeader; }

    void Moment(const MomentReadings& readings, ChunkText& text) const override
    {
        // The fields of the moment, the same on each of its records.
        std::string moment = IsoDateTime(readings.tjdUt);
        for (const double number : {readings.tjdUt, readings.tjdEt, readings.deltaT * 86400.0}) {
            moment += ',';
            AppendNumber(moment, number);
        }
        moment.append(",").append(ZodiacWord(context_.zodiac)).push_back(',');

        std::string& out = text.Out();
        for (std::size_t i = 0; i < readings.rows.size(); ++i) {
            const RowValues values = ValuesOf(context_, readings, i);
            out += moment;
            out += values.star ? "star," : "body,";
            if (values.star) {
                AppendCsvField(out, values.starAsked);
            } else {
                AppendInteger(out, values.body);
            }
            out += ',';
            AppendCsvField(out, values.name);
            out += ',';
            AppendInteger(out, values.status);
            for (const double number : {values.longitude, values.latitude, values.distance, values.speed}) {
                out += ',';
                AppendNumber(out, number);
            }
            out += ',';
            if (values.sign != nullptr) out += values.sign;
            out += ',';
            AppendNumber(out, values.signDegrees);
            out += values.retrograde == RowValues::Unknown ? ","
                   : values.retrograde == RowValues::Yes   ? ",true"
                                                           : ",false";
            out += ',';
            AppendCsvField(out, values.error);
            out += "\r\n";
        }
    }

private:
    SeriesContext context_;
};

// ---------------------------------------------------------------- JSON

// A JSON number, or null where the value is missing or not finite.
void AppendJsonNumber(std::string& out, double value)
{
    if (std::isnan(value)) {
        out += "null";
    } else {
        AppendNumber(out, value);
    }
}

class JsonFormat final : public SeriesFormat {
public:
    explicit JsonFormat(const SeriesContext& context) : context_(context) {}

    void Moment(const MomentReadings& readings, ChunkText& text) const override
    {
        std::string& out = text.Out();
        out += "{\"moment\":";
        AppendJsonString(out, IsoDateTime(readings.tjdUt));
        out += ",\"jd_ut\":";
        AppendJsonNumber(out, Finite(readings.tjdUt));
        out += ",\"jd_et\":";
        AppendJsonNumber(out, Finite(readings.tjdEt));
        out += ",\"delta_t_s\":";
        AppendJsonNumber(out, Finite(readings.deltaT * 86400.0));
        out.append(",\"zodiac\":\"").append(ZodiacWord(context_.zodiac)).append("\",\"rows\":[");
        for (std::size_t i = 0; i < readings.rows.size(); ++i) {
            const RowValues values = ValuesOf(context_, readings, i);
            if (i > 0) out += ',';
            out += values.star ? "{\"kind\":\"star\",\"id\":" : "{\"kind\":\"body\",\"id\":";
            if (values.star) {
                AppendJsonString(out, values.starAsked);
            } else {
                AppendInteger(out, values.body);
            }
            out += ",\"name\":";
            AppendJsonString(out, values.name);
            out += ",\"status\":";
            AppendInteger(out, values.status);
            out += ",\"longitude\":";
            AppendJsonNumber(out, values.longitude);
            out += ",\"latitude\":";
            AppendJsonNumber(out, values.latitude);
            out += ",\"distance\":";
            AppendJsonNumber(out, values.distance);
            out += ",\"speed\":";
            AppendJsonNumber(out, values.speed);
            out += ",\"sign\":";
            if (values.sign != nullptr) {
                out.append("\"").append(values.sign).append("\"");
            } else {
                out += "null";
            }
            out += ",\"sign_degrees\":";
            AppendJsonNumber(out, values.signDegrees);
            out += values.retrograde == RowValues::Unknown ? ",\"retrograde\":null"
                   : values.retrograde == RowValues::Yes   ? ",\"retrograde\":true"
                                                           : ",\"retrograde\":false";
            out += ",\"error\":";
            AppendJsonString(out, values.error);
            out += '}';
        }
        out += "]}\n";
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

void AppendCsvField(std::string& out, std::string_view field)
{
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view text)
{
    // Most texts (names, an empty error) need no escaping at all.
    bool plain = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.append("\"").append(text).append("\"");
        return;
    }
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qsez
