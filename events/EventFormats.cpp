#include "EventFormats.h"

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <optional>

#include "DateTime.h"
#include "DegSignMin.h"
#include "FieldWriters.h"
#include "ICalendar.h"
#include "NumberFormat.h"

namespace qsez {

namespace {

const char* KindWord(EventKind kind)
{
    switch (kind) {
    case EventKind::Station: return "station";
    case EventKind::Lunation: return "lunation";
    case EventKind::Ingress: break;
    }
    return "ingress";
}

const char* MotionWord(const Event& event)
{
    return event.retrograde ? "retrograde" : "direct";
}

// What happened: "enters" for an ingress, the motion a station turns to,
// "new" or "full" for a lunation.
const char* EventWord(const Event& event)
{
    switch (event.kind) {
    case EventKind::Station: return MotionWord(event);
    case EventKind::Lunation: return event.full ? "full" : "new";
    case EventKind::Ingress: break;
    }
    return "enters";
}

// The moment is written in the calendar of ISO 8601 at every date.
std::string Moment(const Event& event)
{
    return IsoDateTime(event.tjdUt, DateCalendar::ProlepticGregorian);
}

// The fields of CSV and JSON, in order; under --tz the moment's local time
// follows it.
void WriteEventFields(FieldWriter& fields, const RunContext& context, LocalTimes& local, const Event& event)
{
    fields.Text("moment", Moment(event));
    local.WriteFields(fields, event.tjdUt);
    fields.Number("jd_ut", event.tjdUt);
    fields.Text("zodiac", ZodiacWord(context.zodiac));
    fields.Integer("id", kBodies[event.body]);
    fields.Text("body", context.bodyNames[event.body]);
    fields.Text("kind", KindWord(event.kind));
    fields.Text("event", EventWord(event));
    fields.Text("sign", SignAbbr[static_cast<std::size_t>(event.sign)]);
    fields.Text("from_sign", event.kind == EventKind::Ingress
                                 ? std::optional<std::string_view>(SignAbbr[static_cast<std::size_t>(event.fromSign)])
                                 : std::nullopt);
    fields.Text("motion", MotionWord(event));
    fields.Number("longitude", event.longitude);
    fields.Number("speed", event.speed);
}

// The text, filled with spaces to the width; a longer one is not cut.
void Padded(std::string& out, std::string_view text, std::size_t width)
{
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// ---------------------------------------------------------------- text

// A heading that names the zodiac, then one line an event: the moment (and
// under --tz its local time), the body, the kind, the longitude and speed
// in degrees and degrees per day, and what happened, for example
// 2027-03-20T20:24:42Z  Sun        ingress    0.0000   0.9933  enters AR from PI, direct
class TextEvents final : public EventFormat {
public:
    explicit TextEvents(const RunContext& context) : context_(context) {}

    // The zodiac's heading, the report's, so that a text kept for later says
    // which zodiac its longitudes and signs are in.
    void Begin(std::string& out) const override
    {
        out.append(context_.zodiac == ZodiacMode::Sidereal ? kSiderealHeader : kTropicalHeader).append("\n");
    }
    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        out += Moment(event);
        out += "  ";
        // Under --tz the local time, filled to the width of the most
        // common, "2027-03-20T21:24:42+01:00 CEST".
        if (const std::optional<std::string> localText = local.Text(event.tjdUt)) {
            Padded(out, *localText, 30);
            out += "  ";
        }
        Padded(out, context_.bodyNames[event.body], 10);
        out += ' ';
        Padded(out, KindWord(event.kind), 8);
        // A longitude just below 360 that rounds up is shown as 0.
        const double longitude = event.longitude >= 359.99995 ? event.longitude - 360.0 : event.longitude;
        out += FormatFixed(longitude, 9, 4, context_.decimalSeparator);
        out += FormatFixed(event.speed, 9, 4, context_.decimalSeparator);
        out += "  ";
        out += EventWord(event);
        const char* sign = SignAbbr[static_cast<std::size_t>(event.sign)];
        if (event.kind == EventKind::Ingress) {
            out.append(" ").append(sign).append(" from ");
            out.append(SignAbbr[static_cast<std::size_t>(event.fromSign)]).append(", ").append(MotionWord(event));
        } else {
            out.append(" in ").append(sign);
        }
        out += '\n';
    }

private:
    RunContext context_;
};

// ---------------------------------------------------------------- CSV

class CsvEvents final : public EventFormat {
public:
    explicit CsvEvents(const RunContext& context) : context_(context) {}

    void Begin(std::string& out) const override
    {
        std::string header;
        CsvHeader names(header);
        // No moment: the header looks no local time up.
        LocalTimes local(context_.zone);
        Event none;
        none.tjdUt = std::numeric_limits<double>::quiet_NaN();
        WriteEventFields(names, context_, local, none);
        out.append(header).append("\r\n");
    }
    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        CsvRecord record(out);
        WriteEventFields(record, context_, local, event);
        out += "\r\n";
    }

private:
    RunContext context_;
};

// ---------------------------------------------------------------- JSON

class JsonEvents final : public EventFormat {
public:
    explicit JsonEvents(const RunContext& context) : context_(context) {}

    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        JsonObject object(out);
        WriteEventFields(object, context_, local, event);
        object.End();
        out += '\n';
    }

private:
    RunContext context_;
};

// ---------------------------------------------------------------- iCalendar

// A position as a calendar shows it: degrees within the sign, arcminutes
// rounded to the nearest (as DegSignMin rounds them), and the sign's name,
// "21°51′ Aries".
std::string PositionInSign(double longitude)
{
    constexpr long kMinutesInCircle = 360 * 60;
    long minutes = std::lround(longitude * 60.0) % kMinutesInCircle;
    if (minutes < 0) minutes += kMinutesInCircle;
    const long sign = minutes / (30 * 60);
    const long withinSign = minutes % (30 * 60);
    char text[48];
    std::snprintf(text, sizeof text, "%ld\u00b0%02ld\u2032 %s", withinSign / 60, withinSign % 60,
                  SignName[static_cast<std::size_t>(sign)]);
    return text;
}

// What a person reads in the calendar: "Mercury turns retrograde at 21°51′
// Aries", "Full Moon in Libra", "Sun enters Aries".
std::string Summary(const Event& event, const std::string& body)
{
    const char* sign = SignName[static_cast<std::size_t>(event.sign)];
    switch (event.kind) {
    case EventKind::Station:
        return body + " turns " + MotionWord(event) + " at " + PositionInSign(event.longitude);
    case EventKind::Lunation: return std::string(event.full ? "Full" : "New") + " Moon in " + sign;
    case EventKind::Ingress: break;
    }
    return body + " enters " + sign + (event.retrograde ? " (retrograde)" : "");
}

// One VEVENT an event, at its moment, between the calendar's beginning and
// end. Every event of the run has the run's DTSTAMP.
class IcsEvents final : public EventFormat {
public:
    explicit IcsEvents(const RunContext& context) : context_(context), stamp_(ical::RunStamp().time) {}

    void Begin(std::string& out) const override { out += ical::CalendarBegin(); }
    // In UT whatever --tz: a calendar program shows each event in its own
    // local time.
    void Write(const Event& event, LocalTimes& /*local*/, std::string& out) const override
    {
        const UtDateTime moment = DateTimeOfTjd(event.tjdUt, DateCalendar::ProlepticGregorian);
        const ical::UtcTime start{moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second};
        const std::string& body = context_.bodyNames[event.body];
        const std::string happening = event.kind == EventKind::Ingress
                                          ? std::string("enters ") + SignName[static_cast<std::size_t>(event.sign)]
                                          : std::string(EventWord(event));
        const ical::EventIdentity identity{KindWord(event.kind), {body}, happening, ZodiacWord(context_.zodiac), start};
        ical::Event calendarEvent{ical::EventUid(identity), start, std::nullopt, Summary(event, body), std::nullopt};
        calendarEvent.description = std::string(ZodiacWord(context_.zodiac)) + " zodiac; longitude " +
                                    FormatFixed(event.longitude, 0, 4, '.') + "\u00b0, speed " +
                                    FormatFixed(event.speed, 0, 4, '.') + "\u00b0 a day";
        out += ical::EventText(calendarEvent, stamp_);
    }
    void End(std::string& out) const override { out += ical::CalendarEnd(); }

private:
    RunContext context_;
    ical::UtcTime stamp_;
};

}  // namespace

std::unique_ptr<EventFormat> MakeEventFormat(OutputFormat kind, const RunContext& context)
{
    if (kind == OutputFormat::Ics) return std::make_unique<IcsEvents>(context);
    return MakeFormat<EventFormat, TextEvents, CsvEvents, JsonEvents>(kind, context);
}

}  // namespace qsez
