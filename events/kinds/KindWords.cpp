/*
 * Turns the shared members of an Event into words, numbers and calendar text, and runs the two
 * searches that serve more than one kind. The searches walk a slice, start each event with
 * KindEvent, fill in the members its kind needs and append it to the slice's events, while AddGaps
 * appends the stretches without data. The field and text functions later read those members back.
 * Events and gaps name a body by its row, which kBodies maps to a library number; the body
 * predicates take the library number itself.
 */
#include "KindWords.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "BodyMotion.h"
#include "DateTime.h"
#include "DegSignMin.h"
#include "NumberFormat.h"
#include "Phases.h"
#include "Quarters.h"

namespace qsez {

std::string Moment(double tjdUt)
{
    return IsoDateTime(tjdUt, DateCalendar::ProlepticGregorian);
}

std::string MomentAndLocal(double tjdUt, LocalTimes& local)
{
    std::string text = Moment(tjdUt);
    if (const std::optional<std::string> localText = local.Text(tjdUt)) text.append(" (").append(*localText).append(")");
    return text;
}

const char* MotionWord(bool retrograde)
{
    return retrograde ? "retrograde" : "direct";
}

const char* AspectWord(AspectKind kind)
{
    return kAspectNames[static_cast<std::size_t>(kind)];
}

// The caller must pass 0 to 11, counted from Aries; the cast would turn a negative sign into a
// huge index.
const char* SignAbbrOf(int sign)
{
    return SignAbbr[static_cast<std::size_t>(sign)];
}

const char* SignNameOf(int sign)
{
    return SignName[static_cast<std::size_t>(sign)];
}

std::string PositionInSign(double longitude)
{
    constexpr long kMinutesInCircle = 360 * 60;
    // Rounding to whole arcminutes comes before the split, so a carry reaches the degrees and the
    // sign: 29.9999 gives 1800 minutes, which is 0°00′ of the second sign, not 30°00′ of the
    // first. 359.9999 gives 21600, which the remainder brings back to 0.
    long minutes = std::lround(longitude * 60.0) % kMinutesInCircle;
    // The remainder of a negative number is negative: -0.5 degrees gives -30, then 21570, which is
    // 29°30′ of the twelfth sign.
    if (minutes < 0) minutes += kMinutesInCircle;
    const long sign = minutes / (30 * 60);
    const long withinSign = minutes % (30 * 60);
    char text[48];
    std::snprintf(text, sizeof text, "%ld\u00b0%02ld\u2032 %s", withinSign / 60, withinSign % 60,
                  SignName[static_cast<std::size_t>(sign)]);
    return text;
}

std::string Capitalized(std::string_view word)
{
    std::string text(word);
    // Plain ASCII arithmetic, so the locale plays no part; an empty word or another first
    // character passes unchanged.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text;
}

std::string Degrees(double value)
{
    return FormatFixed(value, 0, 4, '.') + "\u00b0";
}

std::string ZodiacOpening(const RunContext& context)
{
    return std::string(ZodiacWord(context.zodiac)) + " zodiac; ";
}

std::string BodyWithNumber(std::size_t body, const RunContext& context)
{
    return context.bodyNames[body] + " (" + std::to_string(kBodies[body]) + ")";
}

std::optional<FieldValue> EventSign(const Event& event, const RunContext&)
{
    return std::string_view(SignAbbrOf(event.sign));
}

std::optional<FieldValue> EventMotion(const Event& event, const RunContext&)
{
    return std::string_view(MotionWord(event.retrograde));
}

std::optional<FieldValue> EventLongitude(const Event& event, const RunContext&)
{
    return event.longitude;
}

std::optional<FieldValue> EventSpeed(const Event& event, const RunContext&)
{
    return event.speed;
}

void InSign(const Event& event, const TextLine&, std::string& out)
{
    out.append(" in ").append(SignAbbrOf(event.sign));
}

std::string MotionDescription(const Event& event, const RunContext& context)
{
    return ZodiacOpening(context) + "longitude " + Degrees(event.longitude) + ", speed " + Degrees(event.speed) +
           " a day";
}

CalendarEntry EntryAtMoment(const Event& event, const RunContext& context, std::string happening,
                            std::string summary, std::string description)
{
    // The same moment is the identity and the start, and there is no end. The list of bodies holds
    // a view of the run's name, so the context must outlive the entry.
    return CalendarEntry{{context.bodyNames[event.body]}, std::move(happening), event.tjdUt, event.tjdUt,
                         std::nullopt, std::move(summary), std::move(description)};
}

Event KindEvent(double tjdUt, std::size_t body, EventKind kind)
{
    Event event;
    event.tjdUt = tjdUt;
    event.body = body;
    event.kind = kind;
    return event;
}

void AddGaps(const std::vector<DataGap>& gaps, EventKind kind, std::size_t track, std::size_t other,
             SliceEvents& found)
{
    for (const DataGap& gap : gaps) found.gaps.push_back({track, kind, other, gap.fromTjdUt, gap.toTjdUt, gap.reason});
}

void SearchBodyMotion(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    for (std::size_t body = 0; body < kEventBodyCount; ++body) {
        const bool ingresses = query.Wants(body, EventKind::Ingress);
        const bool stations = query.Wants(body, EventKind::Station);
        if (!ingresses && !stations) continue;
        const BodyMotion motion = FindBodyMotion(ephemeris, body, span.from, span.to, query.zodiac, ingresses, stations);
        const auto eventAt = [body](const Sample& sample, EventKind kind) {
            Event event = KindEvent(sample.t, body, kind);
            event.longitude = sample.longitude;
            event.speed = sample.speed;
            return event;
        };
        // Marks where this body's events begin, so the sort below leaves alone what was already in
        // the slice.
        const std::size_t first = found.events.size();
        for (const Ingress& ingress : motion.ingresses) {
            Event event = eventAt(ingress.sample, EventKind::Ingress);
            // Taken from the search, since the longitude here lies on the boundary and could round
            // into either sign.
            event.sign = ingress.sign;
            event.fromSign = ingress.fromSign;
            event.retrograde = ingress.retrograde;
            found.events.push_back(event);
        }
        for (const Station& station : motion.stations) {
            Event event = eventAt(station.sample, EventKind::Station);
            event.sign = SignOf(station.sample.longitude);
            // The motion that follows the turn, since the speed at the turn itself is about zero.
            event.retrograde = station.retrogradeAfter;
            found.events.push_back(event);
        }
        // Merges two lists appended one after the other; being stable, it keeps an ingress before
        // a station of the same moment.
        std::stable_sort(found.events.begin() + static_cast<std::ptrdiff_t>(first), found.events.end(),
                         [](const Event& x, const Event& y) { return x.tjdUt < y.tjdUt; });
        // One track serves both kinds, so its gaps are filed once, under Ingress, even when
        // stations alone were wanted.
        AddGaps(motion.gaps, EventKind::Ingress, body, 0, found);
    }
}

void SearchMoonPhases(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found)
{
    const PhaseKinds which{query.Wants(kMoonIndex, EventKind::Lunation), query.Wants(kMoonIndex, EventKind::Quarter)};
    const PhaseSearch phases = FindPhases(ephemeris, span.from, span.to, query.zodiac, which);
    for (const Phase& phase : phases.phases) {
        const Sample& at = phase.sample;
        // 0 is new and 2 is full; the odd values are the quarters, which go out as a kind of their
        // own.
        const bool quarter = phase.quarter % 2 != 0;
        Event event = KindEvent(at.t, kMoonIndex, quarter ? EventKind::Quarter : EventKind::Lunation);
        event.longitude = at.longitude;
        event.sign = SignOf(at.longitude);
        if (quarter) {
            // The quarter's record reads this with std::get, so it must be set. Speed and
            // retrograde are left unfilled, as no quarter column shows them.
            event.almanac = QuarterOf(phase);
        } else {
            event.speed = at.speed;
            event.retrograde = at.speed < 0.0;
            event.full = phase.quarter == 2;
        }
        found.events.push_back(std::move(event));
    }
    // Each kind names its own stretches without data, as when searched alone.
    if (which.lunations) AddGaps(phases.gaps, EventKind::Lunation, kLunationTrack, 0, found);
    if (which.quarters) AddGaps(phases.gaps, EventKind::Quarter, kMoonIndex, 0, found);
}

bool EveryBody(std::int32_t)
{
    return true;
}

bool IsTheMoon(std::int32_t body)
{
    return body == kMoonNumber;
}

bool OnlyWhereBrought(const EventQuery&)
{
    return false;
}

std::string BodyEventsGap(const SearchGap& gap, const RunContext& context)
{
    return BodyWithNumber(gap.track, context) + ": events";
}

bool HasStations(std::int32_t body)
{
    return std::ranges::any_of(kBodyRecords,
                               [body](const BodyRecord& record) { return record.number == body && record.stations; });
}

void NamesSunAndMoon(std::array<bool, kEventBodyCount>& named)
{
    // The array is indexed by row, so the library numbers are converted first; the other marks
    // stay as they were.
    named[RowOfBody(kSunNumber)] = named[RowOfBody(kMoonNumber)] = true;
}

}  // namespace qsez
