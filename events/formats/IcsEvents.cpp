// One VEVENT an event, at its moment, or from its start to its end for a
// period, between the calendar's beginning and end; the kind's record says
// what it holds. Every event of the run has the run's DTSTAMP.
#include "DateTime.h"
#include "Formats.h"
#include "ICalendar.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

ical::UtcTime CalendarTime(double tjdUt)
{
    const UtDateTime moment = DateTimeOfTjd(tjdUt, DateCalendar::ProlepticGregorian);
    return {moment.year, moment.month, moment.day, moment.hour, moment.minute, moment.second};
}

class IcsEvents final : public EventFormat {
public:
    explicit IcsEvents(const RunContext& context) : context_(context), stamp_(ical::RunStamp().time) {}

    void Begin(std::string& out) const override { out += ical::CalendarBegin(); }
    // In UT whatever --tz: a calendar program shows each event in its own
    // local time.
    void Write(const Event& event, LocalTimes& /*local*/, std::string& out) const override
    {
        const KindRecord& record = RecordOf(event.kind);
        const std::optional<CalendarEntry> entry = record.calendar(event, context_);
        if (!entry) return;
        const ical::EventIdentity identity{record.name, entry->bodies, entry->happening, ZodiacWord(context_.zodiac),
                                           CalendarTime(entry->identityTjdUt)};
        // A sidereal run's entries say so where a person reads them: the
        // same sky gives other signs in the tropical zodiac.
        const std::string summary =
            context_.zodiac == ZodiacMode::Sidereal ? entry->summary + " (sidereal)" : entry->summary;
        const ical::Event calendarEvent{ical::EventUid(identity),
                                        CalendarTime(entry->startTjdUt),
                                        entry->endTjdUt ? std::optional(CalendarTime(*entry->endTjdUt)) : std::nullopt,
                                        summary,
                                        entry->description,
                                        {record.name}};
        out += ical::EventText(calendarEvent, stamp_);
    }
    void End(std::string& out) const override { out += ical::CalendarEnd(); }

private:
    RunContext context_;
    ical::UtcTime stamp_;
};

}  // namespace

std::unique_ptr<EventFormat> MakeIcsEvents(const RunContext& context)
{
    return std::make_unique<IcsEvents>(context);
}

}  // namespace qsez
