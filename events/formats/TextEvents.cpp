// A heading that names the zodiac, then one line an event: the moment (and
// under --tz its local time), the body, the kind, the longitude and speed
// in degrees and degrees per day where the kind has them, and what happened
// as the kind's record writes it, for example
// 2027-03-20T20:24:42Z  Sun        ingress    0.0000   0.9933  enters AR from PI, direct
#include <algorithm>

#include "Formats.h"
#include "NumberFormat.h"
#include "kinds/KindWords.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

// The text, filled with spaces to the width; a longer one is not cut.
void Padded(std::string& out, std::string_view text, std::size_t width)
{
    out += text;
    if (text.size() < width) out.append(width - text.size(), ' ');
}

// A longitude as the text shows it, "  19.2345"; one just below 360 that
// rounds up is shown as 0.
std::string TextLongitude(double longitude, char separator)
{
    return FormatFixed(longitude >= 359.99995 ? longitude - 360.0 : longitude, 9, 4, separator);
}

class TextEvents final : public EventFormat {
public:
    TextEvents(const RunContext& context, const EventColumns& columns)
        : context_(context), columns_(columns), kindWidth_(KindWidth(columns))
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
        const KindRecord& record = RecordOf(event.kind);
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
        Padded(out, record.name, kindWidth_);
        const char separator = context_.decimalSeparator;
        const std::optional<double> longitude = Number(event, Column::Longitude);
        const std::optional<double> speed = Number(event, Column::Speed);
        out += longitude ? TextLongitude(*longitude, separator) : std::string(9, ' ');
        out += speed ? FormatFixed(*speed, 9, 4, separator) : std::string(9, ' ');
        out += "  ";
        out += record.word(event);
        record.text(event, TextLine{context_, local}, out);
        out += '\n';
    }

private:
    // The widest name of the kinds asked, at least the width the first
    // three kinds always had.
    static std::size_t KindWidth(const EventColumns& columns)
    {
        std::size_t width = 8;
        for (const KindRecord* record : EventKinds()) {
            if (columns.Has(record->kind)) width = std::max(width, std::string_view(record->name).size());
        }
        return width;
    }

    // The kind's value in a number column, as CSV and JSON have it.
    std::optional<double> Number(const Event& event, Column column) const
    {
        const auto value = columns_.ValueOf(event.kind, column);
        if (!value) return std::nullopt;
        const std::optional<FieldValue> field = value(event, context_);
        return field ? std::optional(std::get<double>(*field)) : std::nullopt;
    }

    RunContext context_;
    EventColumns columns_;
    std::size_t kindWidth_;
};

}  // namespace

std::unique_ptr<EventFormat> MakeTextEvents(const RunContext& context, const EventColumns& columns)
{
    return std::make_unique<TextEvents>(context, columns);
}

}  // namespace qsez
