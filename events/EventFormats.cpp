#include "EventFormats.h"

#include <algorithm>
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
    return kEventKindNames[static_cast<std::size_t>(kind)];
}

constexpr const char* kEclipseTypeWords[] = {"total", "annular", "hybrid", "partial", "penumbral"};
static_assert(std::size(kEclipseTypeWords) == static_cast<std::size_t>(EclipseType::Penumbral) + 1);

const char* EclipseTypeWord(const Eclipse& eclipse)
{
    return kEclipseTypeWords[static_cast<std::size_t>(eclipse.type)];
}

const char* MotionWord(bool retrograde)
{
    return retrograde ? "retrograde" : "direct";
}

const char* MotionWord(const Event& event)
{
    return MotionWord(event.retrograde);
}

const char* AspectWord(AspectKind kind)
{
    return kAspectNames[static_cast<std::size_t>(kind)];
}

const char* SignAbbrOf(int sign)
{
    return SignAbbr[static_cast<std::size_t>(sign)];
}

// What happened: "enters" for an ingress, the motion a station turns to,
// "new" or "full" for a lunation, the aspect, "first" or "last" for a
// quarter, the eclipse's type, "retrograde" or "void" for a period.
const char* EventWord(const Event& event)
{
    switch (event.kind) {
    case EventKind::Station: return MotionWord(event);
    case EventKind::Lunation: return event.full ? "full" : "new";
    case EventKind::Aspect: return AspectWord(std::get<Aspect>(event.almanac).kind);
    case EventKind::Quarter: return std::get<Quarter>(event.almanac).last ? "last" : "first";
    case EventKind::Eclipse: return EclipseTypeWord(std::get<Eclipse>(event.almanac));
    case EventKind::Retrograde: return "retrograde";
    case EventKind::Void: return "void";
    case EventKind::Ingress: break;
    }
    return "enters";
}

// Every moment is written in the calendar of ISO 8601 at every date.
std::string Moment(double tjdUt)
{
    return IsoDateTime(tjdUt, DateCalendar::ProlepticGregorian);
}

// The moments a period starts and ends, for the kinds that last and an
// aspect's period within the orb.
struct Period {
    double startTjdUt = 0.0;
    double endTjdUt = 0.0;
};

std::optional<Period> PeriodOf(const Event& event)
{
    if (const auto* period = std::get_if<RetrogradePeriod>(&event.almanac))
        return Period{period->startTjdUt, period->endTjdUt};
    if (const auto* period = std::get_if<VoidPeriod>(&event.almanac)) return Period{period->startTjdUt, period->endTjdUt};
    if (event.aspectPeriod) return Period{event.aspectPeriod->startTjdUt, event.aspectPeriod->endTjdUt};
    return std::nullopt;
}

// The other body of an aspect, or of a void period's last aspect, and the
// aspect.
struct AspectPartner {
    std::size_t body = 0;
    AspectKind aspect = AspectKind::Conjunction;
};

std::optional<AspectPartner> PartnerOf(const Event& event)
{
    if (const auto* aspect = std::get_if<Aspect>(&event.almanac)) return AspectPartner{aspect->second, aspect->kind};
    if (const auto* period = std::get_if<VoidPeriod>(&event.almanac))
        return AspectPartner{period->lastAspectBody, period->lastAspect};
    return std::nullopt;
}

// The kinds whose rows carry the body's speed, sign, motion and longitude
// in the common columns.
bool HasSpeed(EventKind kind)
{
    return kind == EventKind::Ingress || kind == EventKind::Station || kind == EventKind::Lunation;
}
bool HasLongitude(EventKind kind)
{
    return HasSpeed(kind) || kind == EventKind::Aspect || kind == EventKind::Quarter || kind == EventKind::Retrograde;
}
bool HasMotion(EventKind kind)
{
    return HasSpeed(kind) || kind == EventKind::Aspect || kind == EventKind::Retrograde;
}

std::optional<std::string_view> Maybe(bool has, std::string_view text)
{
    return has ? std::optional<std::string_view>(text) : std::nullopt;
}

// A number, or an empty field (CSV) or null (JSON).
void MaybeNumber(FieldWriter& fields, std::string_view key, std::optional<double> value)
{
    if (value) {
        fields.Number(key, *value);
    } else {
        fields.Text(key, std::nullopt);
    }
}

// The fields of CSV and JSON, in order: those every kind has, then those of
// each almanac kind the run asks, empty in the rows of other kinds. Under
// --tz the moment's local time follows it.
void WriteEventFields(FieldWriter& fields, const EventColumns& columns, const RunContext& context,
                      LocalTimes& local, const Event& event)
{
    const EventKind kind = event.kind;
    fields.Text("moment", Moment(event.tjdUt));
    local.WriteFields(fields, event.tjdUt);
    fields.Number("jd_ut", event.tjdUt);
    fields.Text("zodiac", ZodiacWord(context.zodiac));
    fields.Integer("id", kBodies[event.body]);
    fields.Text("body", context.bodyNames[event.body]);
    fields.Text("kind", KindWord(kind));
    fields.Text("event", EventWord(event));
    fields.Text("sign", Maybe(kind != EventKind::Eclipse, SignAbbrOf(event.sign)));
    fields.Text("from_sign", Maybe(kind == EventKind::Ingress, SignAbbrOf(event.fromSign)));
    fields.Text("motion", Maybe(HasMotion(kind), MotionWord(event)));
    MaybeNumber(fields, "longitude", HasLongitude(kind) ? std::optional(event.longitude) : std::nullopt);
    MaybeNumber(fields, "speed", HasSpeed(kind) ? std::optional(event.speed) : std::nullopt);

    const std::optional<AspectPartner> partner = PartnerOf(event);
    if (columns.Has(EventKind::Aspect) || columns.Has(EventKind::Void)) {
        MaybeNumber(fields, "other_id", partner ? std::optional<double>(kBodies[partner->body]) : std::nullopt);
        fields.Text("other_body", Maybe(partner.has_value(), partner ? context.bodyNames[partner->body] : ""));
        fields.Text("aspect", Maybe(partner.has_value(), partner ? AspectWord(partner->aspect) : ""));
    }
    if (columns.Has(EventKind::Aspect)) {
        const auto* aspect = std::get_if<Aspect>(&event.almanac);
        MaybeNumber(fields, "angle", aspect ? std::optional<double>(aspect->difference) : std::nullopt);
        MaybeNumber(fields, "other_longitude", aspect ? std::optional(aspect->secondLongitude) : std::nullopt);
        fields.Text("other_motion", Maybe(aspect != nullptr, MotionWord(aspect && aspect->secondRetrograde)));
    }
    // A period's start is the moment of a retrograde or void row, but not
    // of an aspect's row: its column comes with aspects' periods alone.
    const std::optional<Period> period = PeriodOf(event);
    const auto periodMoment = [&](const char* prefix, std::optional<double> tjdUt) {
        const std::string text = tjdUt ? Moment(*tjdUt) : std::string();
        fields.Text(prefix, Maybe(tjdUt.has_value(), text));
        MaybeNumber(fields, std::string(prefix) + "_jd_ut", tjdUt);
        local.WriteFields(fields, tjdUt.value_or(std::numeric_limits<double>::quiet_NaN()), std::string(prefix) + "_");
    };
    if (columns.aspectPeriods) periodMoment("start", period ? std::optional(period->startTjdUt) : std::nullopt);
    if (columns.Has(EventKind::Retrograde) || columns.Has(EventKind::Void) || columns.aspectPeriods)
        periodMoment("end", period ? std::optional(period->endTjdUt) : std::nullopt);
    if (columns.Has(EventKind::Retrograde)) {
        const auto* period = std::get_if<RetrogradePeriod>(&event.almanac);
        MaybeNumber(fields, "end_longitude", period ? std::optional(period->endLongitude) : std::nullopt);
    }
    if (columns.Has(EventKind::Void)) {
        const auto* period = std::get_if<VoidPeriod>(&event.almanac);
        fields.Text("next_sign", Maybe(period != nullptr, SignAbbrOf(period ? period->nextSign : 0)));
    }
    if (columns.Has(EventKind::Eclipse)) {
        const auto* eclipse = std::get_if<Eclipse>(&event.almanac);
        const bool solar = eclipse && eclipse->solar;
        fields.Text("eclipse", Maybe(eclipse != nullptr, solar ? "solar" : "lunar"));
        MaybeNumber(fields, "magnitude", eclipse ? std::optional(eclipse->magnitude) : std::nullopt);
        MaybeNumber(fields, "penumbral_magnitude",
                    eclipse && !solar ? std::optional(eclipse->penumbralMagnitude) : std::nullopt);
        MaybeNumber(fields, "place_longitude", solar ? std::optional(eclipse->longitude) : std::nullopt);
        MaybeNumber(fields, "place_latitude", solar ? std::optional(eclipse->latitude) : std::nullopt);
    }
}

// The text, filled with spaces to the width; a longer one is not cut.
void Padded(std::string& out, std::string_view text, std::size_t width)
{
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// ---------------------------------------------------------------- text

// A longitude as the text shows it, "  19.2345"; one just below 360 that
// rounds up is shown as 0.
std::string TextLongitude(double longitude, char separator)
{
    return FormatFixed(longitude >= 359.99995 ? longitude - 360.0 : longitude, 9, 4, separator);
}

// A heading that names the zodiac, then one line an event: the moment (and
// under --tz its local time), the body, the kind, the longitude and speed
// in degrees and degrees per day where the kind has them, and what happened, for example
// 2027-03-20T20:24:42Z  Sun        ingress    0.0000   0.9933  enters AR from PI, direct
class TextEvents final : public EventFormat {
public:
    TextEvents(const RunContext& context, const EventColumns& columns)
        : context_(context), kindWidth_(KindWidth(columns))
    {
    }

    // The zodiac's heading, the report's, so that a text kept for later says
    // which zodiac its longitudes and signs are in.
    void Begin(std::string& out) const override
    {
        out.append(context_.zodiac == ZodiacMode::Sidereal ? kSiderealHeader : kTropicalHeader).append("\n");
    }
    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        out += Moment(event.tjdUt);
        out += "  ";
        // Under --tz the local time, filled to the width of the most
        // common, "2027-03-20T21:24:42+01:00 CEST".
        if (const std::optional<std::string> localText = local.Text(event.tjdUt)) {
            Padded(out, *localText, 30);
            out += "  ";
        }
        Padded(out, context_.bodyNames[event.body], 10);
        out += ' ';
        Padded(out, KindWord(event.kind), kindWidth_);
        const char separator = context_.decimalSeparator;
        out += HasLongitude(event.kind) ? TextLongitude(event.longitude, separator) : std::string(9, ' ');
        out += HasSpeed(event.kind) ? FormatFixed(event.speed, 9, 4, separator) : std::string(9, ' ');
        out += "  ";
        Happening(event, local, out);
        out += '\n';
    }

private:
    // The widest name of the kinds asked, at least the width the first
    // three kinds always had.
    static std::size_t KindWidth(const EventColumns& columns)
    {
        std::size_t width = 8;
        for (std::size_t kind = 0; kind < kEventKindCount; ++kind) {
            if (columns.Has(static_cast<EventKind>(kind)))
                width = std::max(width, std::string_view(kEventKindNames[kind]).size());
        }
        return width;
    }

    // A period's start or end in UT and, under --tz, in local time:
    // "2027-04-03T10:00:00Z (2027-04-03T12:00:00+02:00 CEST)".
    static std::string MomentAndLocal(double tjdUt, LocalTimes& local)
    {
        std::string text = Moment(tjdUt);
        if (const std::optional<std::string> localText = local.Text(tjdUt)) text.append(" (").append(*localText).append(")");
        return text;
    }

    void Happening(const Event& event, LocalTimes& local, std::string& out) const
    {
        const char separator = context_.decimalSeparator;
        out += EventWord(event);
        const char* sign = SignAbbrOf(event.sign);
        switch (event.kind) {
        case EventKind::Ingress:
            out.append(" ").append(sign).append(" from ").append(SignAbbrOf(event.fromSign));
            out.append(", ").append(MotionWord(event));
            return;
        case EventKind::Aspect: {
            // "square Mars at 196.1234 (angle 270), Sun direct, Mars retrograde"
            const auto& aspect = std::get<Aspect>(event.almanac);
            const std::string& first = context_.bodyNames[aspect.first];
            const std::string& second = context_.bodyNames[aspect.second];
            out.append(" ").append(second).append(" at ").append(FormatFixed(aspect.secondLongitude, 0, 4, separator));
            out.append(" (angle ").append(std::to_string(aspect.difference)).append("), ");
            out.append(first).append(" ").append(MotionWord(aspect.firstRetrograde)).append(", ");
            out.append(second).append(" ").append(MotionWord(aspect.secondRetrograde));
            if (aspect.touch) out += ", a touch";
            // ", within the orb from 2027-01-02T03:04:05Z until 2027-01-09T10:11:12Z"
            if (event.aspectPeriod) {
                out.append(", within the orb from ").append(MomentAndLocal(event.aspectPeriod->startTjdUt, local));
                out.append(" until ").append(MomentAndLocal(event.aspectPeriod->endTjdUt, local));
            }
            return;
        }
        case EventKind::Quarter: out.append(" quarter in ").append(sign); return;
        case EventKind::Eclipse: {
            // "total solar, magnitude 1.0566 at 104.1345 E 25.2867 N", "partial lunar,
            // magnitude 0.0800, penumbral 1.0100"
            const auto& eclipse = std::get<Eclipse>(event.almanac);
            out.append(eclipse.solar ? " solar" : " lunar");
            out.append(", magnitude ").append(FormatFixed(eclipse.magnitude, 0, 4, separator));
            if (eclipse.solar) {
                out.append(" at ").append(FormatFixed(std::abs(eclipse.longitude), 0, 4, separator));
                out.append(eclipse.longitude < 0.0 ? " W " : " E ");
                out.append(FormatFixed(std::abs(eclipse.latitude), 0, 4, separator));
                out.append(eclipse.latitude < 0.0 ? " S" : " N");
            } else {
                out.append(", penumbral ").append(FormatFixed(eclipse.penumbralMagnitude, 0, 4, separator));
            }
            return;
        }
        case EventKind::Retrograde: {
            // "in AR until 2027-04-03T10:00:00Z at 5.1234 in AR"
            const auto& period = std::get<RetrogradePeriod>(event.almanac);
            out.append(" in ").append(sign).append(" until ").append(MomentAndLocal(period.endTjdUt, local));
            out.append(" at ").append(FormatFixed(period.endLongitude, 0, 4, separator));
            out.append(" in ").append(SignAbbrOf(SignOf(period.endLongitude)));
            return;
        }
        case EventKind::Void: {
            // "in CN after trine Saturn, until 2027-01-09T03:04:05Z, enters LE"
            const auto& period = std::get<VoidPeriod>(event.almanac);
            out.append(" in ").append(sign).append(" after ").append(AspectWord(period.lastAspect));
            out.append(" ").append(context_.bodyNames[period.lastAspectBody]);
            out.append(", until ").append(MomentAndLocal(period.endTjdUt, local)).append(", enters ").append(SignAbbrOf(period.nextSign));
            return;
        }
        case EventKind::Station:
        case EventKind::Lunation: break;
        }
        out.append(" in ").append(sign);
    }

    RunContext context_;
    std::size_t kindWidth_;
};

// ---------------------------------------------------------------- CSV

class CsvEvents final : public EventFormat {
public:
    CsvEvents(const RunContext& context, const EventColumns& columns) : context_(context), columns_(columns) {}

    void Begin(std::string& out) const override
    {
        std::string header;
        CsvHeader names(header);
        // No moment: the header looks no local time up.
        LocalTimes local(context_.zone);
        Event none;
        none.tjdUt = std::numeric_limits<double>::quiet_NaN();
        WriteEventFields(names, columns_, context_, local, none);
        out.append(header).append("\r\n");
    }
    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        CsvRecord record(out);
        WriteEventFields(record, columns_, context_, local, event);
        out += "\r\n";
    }

private:
    RunContext context_;
    EventColumns columns_;
};

// ---------------------------------------------------------------- JSON

class JsonEvents final : public EventFormat {
public:
    JsonEvents(const RunContext& context, const EventColumns& columns) : context_(context), columns_(columns) {}

    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        JsonObject object(out);
        WriteEventFields(object, columns_, context_, local, event);
        object.End();
        out += '\n';
    }

private:
    RunContext context_;
    EventColumns columns_;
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

// A word with its first letter in capitals, "Total".
std::string Capitalized(std::string_view word)
{
    std::string text(word);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

// What a person reads in the calendar: "Mercury turns retrograde at 21°51′
// Aries", "Full Moon in Libra", "Sun enters Aries", "Sun square Mars",
// "Total lunar eclipse", "Mercury retrograde from 21°51′ Aries to 5°12′
// Aries", "Moon void of course until it enters Leo".
std::string Summary(const Event& event, const RunContext& context)
{
    const std::string& body = context.bodyNames[event.body];
    const char* sign = SignName[static_cast<std::size_t>(event.sign)];
    switch (event.kind) {
    case EventKind::Station:
        return body + " turns " + MotionWord(event) + " at " + PositionInSign(event.longitude);
    case EventKind::Lunation: return std::string(event.full ? "Full" : "New") + " Moon in " + sign;
    case EventKind::Aspect: {
        const auto& aspect = std::get<Aspect>(event.almanac);
        return body + " " + AspectWord(aspect.kind) + " " + context.bodyNames[aspect.second];
    }
    case EventKind::Quarter: return Capitalized(EventWord(event)) + " quarter Moon in " + sign;
    case EventKind::Eclipse: {
        const auto& eclipse = std::get<Eclipse>(event.almanac);
        return Capitalized(EclipseTypeWord(eclipse)) + (eclipse.solar ? " solar" : " lunar") + " eclipse";
    }
    case EventKind::Retrograde: {
        const auto& period = std::get<RetrogradePeriod>(event.almanac);
        return body + " retrograde from " + PositionInSign(period.startLongitude) + " to " +
               PositionInSign(period.endLongitude);
    }
    case EventKind::Void:
        return body + " void of course until it enters " +
               SignName[static_cast<std::size_t>(std::get<VoidPeriod>(event.almanac).nextSign)];
    case EventKind::Ingress: break;
    }
    return body + " enters " + sign + (event.retrograde ? " (retrograde)" : "");
}

std::string Degrees(double value)
{
    return FormatFixed(value, 0, 4, '.') + "\u00b0";
}

// The figures behind the summary, after the zodiac's name.
std::string Description(const Event& event, const RunContext& context)
{
    std::string text = std::string(ZodiacWord(context.zodiac)) + " zodiac; ";
    switch (event.kind) {
    case EventKind::Aspect: {
        const auto& aspect = std::get<Aspect>(event.almanac);
        return text + context.bodyNames[aspect.first] + " at " + Degrees(aspect.firstLongitude) + ", " +
               MotionWord(aspect.firstRetrograde) + "; " + context.bodyNames[aspect.second] + " at " +
               Degrees(aspect.secondLongitude) + ", " + MotionWord(aspect.secondRetrograde) + "; angle " +
               std::to_string(aspect.difference) + "\u00b0" + (aspect.touch ? "; a touch" : "");
    }
    case EventKind::Quarter: {
        const auto& quarter = std::get<Quarter>(event.almanac);
        return text + "Moon at " + Degrees(quarter.moonLongitude) + ", Sun at " + Degrees(quarter.sunLongitude);
    }
    case EventKind::Eclipse: {
        const auto& eclipse = std::get<Eclipse>(event.almanac);
        if (!eclipse.solar)
            return "umbral magnitude " + FormatFixed(eclipse.magnitude, 0, 4, '.') + ", penumbral magnitude " +
                   FormatFixed(eclipse.penumbralMagnitude, 0, 4, '.');
        return "magnitude " + FormatFixed(eclipse.magnitude, 0, 4, '.') + "; greatest eclipse at longitude " +
               Degrees(eclipse.longitude) + ", latitude " + Degrees(eclipse.latitude);
    }
    case EventKind::Retrograde: {
        const auto& period = std::get<RetrogradePeriod>(event.almanac);
        return text + "stations at " + Degrees(period.startLongitude) + " and " + Degrees(period.endLongitude);
    }
    case EventKind::Void: {
        const auto& period = std::get<VoidPeriod>(event.almanac);
        return text + "in " + SignName[static_cast<std::size_t>(period.sign)] + " after its " +
               AspectWord(period.lastAspect) + " to " + context.bodyNames[period.lastAspectBody];
    }
    case EventKind::Ingress:
    case EventKind::Station:
    case EventKind::Lunation: break;
    }
    return text + "longitude " + Degrees(event.longitude) + ", speed " + Degrees(event.speed) + " a day";
}

ical::UtcTime CalendarTime(double tjdUt)
{
    const UtDateTime moment = DateTimeOfTjd(tjdUt, DateCalendar::ProlepticGregorian);
    return {moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second};
}

// One VEVENT an event, at its moment, or from its start to its end for a
// period, between the calendar's beginning and end. Every event of the run
// has the run's DTSTAMP.
class IcsEvents final : public EventFormat {
public:
    explicit IcsEvents(const RunContext& context) : context_(context), stamp_(ical::RunStamp().time) {}

    void Begin(std::string& out) const override { out += ical::CalendarBegin(); }
    // In UT whatever --tz: a calendar program shows each event in its own
    // local time.
    void Write(const Event& event, LocalTimes& /*local*/, std::string& out) const override
    {
        if (event.aspectPeriod) {
            // One entry a period, at the row of its first exact moment in the span.
            if (event.firstOfAspectPeriod) WriteAspectPeriod(event, *event.aspectPeriod, out);
            return;
        }
        const ical::UtcTime start = CalendarTime(event.tjdUt);
        const std::string happening = event.kind == EventKind::Ingress
                                          ? std::string("enters ") + SignName[static_cast<std::size_t>(event.sign)]
                                          : std::string(EventWord(event));
        ical::EventIdentity identity{KindWord(event.kind), {context_.bodyNames[event.body]}, happening,
                                     ZodiacWord(context_.zodiac), start};
        if (const std::optional<AspectPartner> partner = PartnerOf(event))
            identity.bodies.push_back(context_.bodyNames[partner->body]);
        const std::optional<Period> period = PeriodOf(event);
        ical::Event calendarEvent{ical::EventUid(identity), start,
                                  period ? std::optional(CalendarTime(period->endTjdUt)) : std::nullopt,
                                  Summary(event, context_), Description(event, context_)};
        out += ical::EventText(calendarEvent, stamp_);
    }
    void End(std::string& out) const override { out += ical::CalendarEnd(); }

private:
    // From the period's start to its end, its exact moments in the
    // description. The UID is that of the period's first exact moment, which
    // does not move with the span asked.
    void WriteAspectPeriod(const Event& event, const AspectPeriod& period, std::string& out) const
    {
        const std::string happening = std::string(AspectWord(period.kind)) + " period";
        const ical::EventIdentity identity{KindWord(event.kind),
                                           {context_.bodyNames[period.first], context_.bodyNames[period.second]},
                                           happening, ZodiacWord(context_.zodiac),
                                           CalendarTime(period.exacts.front().tjdUt)};
        std::string description = std::string(ZodiacWord(context_.zodiac)) + " zodiac; angle " +
                                  std::to_string(period.difference) + "\u00b0; exact at ";
        for (std::size_t i = 0; i < period.exacts.size(); ++i) {
            if (i > 0) description += ", ";
            description += Moment(period.exacts[i].tjdUt);
        }
        // A zero orb's period is its moment alone, which has no DTEND.
        const std::optional<ical::UtcTime> end =
            period.endTjdUt > period.startTjdUt ? std::optional(CalendarTime(period.endTjdUt)) : std::nullopt;
        ical::Event calendarEvent{ical::EventUid(identity), CalendarTime(period.startTjdUt), end,
                                  Summary(event, context_), description};
        out += ical::EventText(calendarEvent, stamp_);
    }

    RunContext context_;
    ical::UtcTime stamp_;
};

}  // namespace

EventColumns EventColumns::Of(const EventQuery& query)
{
    EventColumns columns;
    for (std::size_t kind = 0; kind < kEventKindCount; ++kind) columns.kinds[kind] = query.WantsKind(static_cast<EventKind>(kind));
    columns.aspectPeriods = columns.Has(EventKind::Aspect) && query.orbDegrees.has_value();
    return columns;
}

std::unique_ptr<EventFormat> MakeEventFormat(OutputFormat kind, const RunContext& context, const EventColumns& columns)
{
    switch (kind) {
    case OutputFormat::Csv: return std::make_unique<CsvEvents>(context, columns);
    case OutputFormat::Json: return std::make_unique<JsonEvents>(context, columns);
    case OutputFormat::Ics: return std::make_unique<IcsEvents>(context);
    case OutputFormat::Text: break;
    }
    return std::make_unique<TextEvents>(context, columns);
}

}  // namespace qsez
