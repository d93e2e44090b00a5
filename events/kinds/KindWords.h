// The words, numbers and pieces of text that several kinds' records write.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "DegSignMin.h"
#include "KindRecord.h"

namespace qsez {

// Every moment is written in the calendar of ISO 8601 at every date.
std::string Moment(double tjdUt);
// A moment in UT and, under --tz, in local time:
// "2027-04-03T10:00:00Z (2027-04-03T12:00:00+02:00 CEST)".
std::string MomentAndLocal(double tjdUt, LocalTimes& local);

const char* MotionWord(bool retrograde);
const char* AspectWord(AspectKind kind);
const char* SignAbbrOf(int sign);
const char* SignNameOf(int sign);

// A position as a calendar shows it: degrees within the sign, arcminutes
// rounded to the nearest, and the sign's name, "21°51′ Aries".
std::string PositionInSign(double longitude);
// A word with its first letter in capitals, "Total".
std::string Capitalized(std::string_view word);
// "12.3456°", always with '.'.
std::string Degrees(double value);
// "tropical zodiac; ", which starts most calendar descriptions.
std::string ZodiacOpening(const RunContext& context);
// "Mars (4)", in the notices of stretches without data.
std::string BodyWithNumber(std::size_t body, const RunContext& context);

// The values most kinds share, read from the Event's common members.
std::optional<FieldValue> EventSign(const Event& event, const RunContext& context);
std::optional<FieldValue> EventMotion(const Event& event, const RunContext& context);
std::optional<FieldValue> EventLongitude(const Event& event, const RunContext& context);
std::optional<FieldValue> EventSpeed(const Event& event, const RunContext& context);

// " in AR": the sign the body is in.
void InSign(const Event& event, const TextLine& line, std::string& out);
// "tropical zodiac; longitude 12.3456°, speed 0.9876° a day".
std::string MotionDescription(const Event& event, const RunContext& context);
// An entry at the event's moment, for the event's body alone.
CalendarEntry EntryAtMoment(const Event& event, const RunContext& context, std::string happening,
                            std::string summary, std::string description);

// The Event of a kind found by its own search, at its moment.
Event KindEvent(double tjdUt, std::size_t body, EventKind kind);
// Each of a search's stretches without data as the slice's gaps.
void AddGaps(const std::vector<DataGap>& gaps, EventKind kind, std::size_t track, std::size_t other,
             SliceEvents& found);

// The one pass over each body's track that finds its ingresses and
// stations together: the search of both records.
void SearchBodyMotion(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found);
// The one pass over the Moon's elongation that finds the lunations and the
// quarters together: the search of both records.
void SearchMoonPhases(Ephemeris& ephemeris, const EventQuery& query, const SliceSpan& span, SliceEvents& found);

// Which bodies a kind is for: every body; the Moon alone (the query marks
// eclipses the Moon's too); those whose motion turns, which have stations
// and retrograde periods.
// Each with its note for the messages, which groups the kinds that share it.
bool EveryBody(std::int32_t body);
bool IsTheMoon(std::int32_t body);
inline constexpr const char* kTheMoonsNote = "are the Moon's";
bool HasStations(std::int32_t body);
inline constexpr const char* kStationsNote = "are for every body but the Sun, the Moon and the mean node";

// A field whose column another kind brings: a period's start, which a
// retrograde or void row fills where aspects' periods bring the column.
bool OnlyWhereBrought(const EventQuery& query);

// A body's track, its ingresses and stations: "Mars (4): events".
std::string BodyEventsGap(const SearchGap& gap, const RunContext& context);

// The Sun and the Moon, named by the kinds that are theirs whatever the
// bodies asked.
void NamesSunAndMoon(std::array<bool, kEventBodyCount>& named);

}  // namespace qsez
