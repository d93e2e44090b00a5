// Arbitrary field texts and zodiac choice through the field conversion, the
// date check, JulDay and a whole Calculate with the real ephemeris library.
//
// Input layout: the first byte's lowest bit picks the sidereal zodiac; the
// rest is split at its first five newlines into month, day, year, hour,
// minute and second (the last field keeps any further newlines). Missing
// fields are empty texts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "Calendar.h"
#include "Chart.h"
#include "ChartTestSupport.h"
#include "FieldConversion.h"
#include "FuzzCheck.h"
#include "SwissEphemeris.h"

namespace {

constexpr const char* kMarker = "previous report";

// Counts the notices instead of showing them, and checks that each error box
// carries one of the three texts a calculation can give.
class CountingNotices final : public qsez::Notices {
public:
    void ShowError(const std::string& text) override
    {
        const std::string_view t(text);
        FUZZ_CHECK((t.starts_with("The date entered:") && t.ends_with(" is not a valid date, cannot proceed.")) ||
                   t == "The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD." ||
                   t == "The GMT hour should be between 0 and 24.");
        ++errors;
    }
    void ShowMessage(const std::string&) override { ++messages; }
    void LibraryError(const std::string&) override { ++libraryErrors; }

    int errors = 0;
    int messages = 0;
    int libraryErrors = 0;
};

std::vector<std::string> SplitFields(std::string_view text)
{
    std::vector<std::string> fields;
    while (fields.size() < 5) {
        const std::size_t newline = text.find('\n');
        if (newline == std::string_view::npos) break;
        fields.emplace_back(text.substr(0, newline));
        text.remove_prefix(newline + 1);
    }
    fields.emplace_back(text);
    fields.resize(6);
    return fields;
}

// Conversion, date check and day number on their own, as far as they go.
void ConvertAndCheck(const std::vector<std::string>& fields)
{
    std::int32_t values[6] = {};
    bool converted[6] = {};
    for (std::size_t i = 0; i < 6; ++i) {
        try {
            values[i] = qsez::StrToInt(fields[i]);
            converted[i] = true;
            // Every value converts back from its plain decimal text.
            FUZZ_CHECK(qsez::StrToInt(std::to_string(values[i])) == values[i]);
        } catch (const qsez::ConversionError&) {
        }
    }
    if (converted[0] && converted[1] && converted[2]) {
        const bool valid = qsez::IsValidDate(values[2], values[0], values[1]);
        const std::int64_t jdn = qsez::JulDay(values[0], values[1], values[2]);
        // A valid date of years 1..9999 lies within these day numbers; the
        // low 16 bits decide validity, so only a year within 1..9999 is bound.
        if (valid && values[2] >= 1 && values[2] <= 9999 && values[0] >= 1 && values[0] <= 12 &&
            values[1] >= 1 && values[1] <= 31)
            FUZZ_CHECK(jdn >= 1721424 && jdn <= 5373484);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static qsez::SwissEphemeris ephemeris;

    const bool sidereal = (data[0] & 1) != 0;
    const std::vector<std::string> fields =
        SplitFields(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    ConvertAndCheck(fields);

    qsez::ChartInput input;
    input.month = fields[0];
    input.day = fields[1];
    input.year = fields[2];
    input.hour = fields[3];
    input.minute = fields[4];
    input.second = fields[5];
    input.zodiac = sidereal ? qsez::ZodiacMode::Sidereal : qsez::ZodiacMode::Tropical;

    qsez::test::VectorReport report;
    report.Append(kMarker);
    CountingNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    try {
        if (chart.Calculate(input)) {
            FUZZ_CHECK(report.Count() == qsez::kReportLineCount);
            FUZZ_CHECK(report.Line(qsez::kSpaceLine) == " " && report.Line(qsez::kEmptyLine).empty());
            for (std::size_t row = 0; row < qsez::kRowCount; ++row) {
                const std::string line = report.Line(qsez::RowLine(row));
                if (line.ends_with(qsez::kNoData)) continue;
                // A row with a position shows numbers, never a non-finite value.
                FUZZ_CHECK(line.find("NAN") == std::string::npos);
                FUZZ_CHECK(line.find("INF") == std::string::npos);
            }
        } else {
            // A rejected date: one error box, the previous report untouched.
            FUZZ_CHECK(notices.errors == 1);
            FUZZ_CHECK(report.Count() == 1 && report.Line(0) == kMarker);
        }
    } catch (const qsez::ConversionError&) {
        // Expected for a field that is not an integer.
    }
    // With the real library no row ever fails with an exception.
    FUZZ_CHECK(notices.messages == 0);
    return 0;
}
