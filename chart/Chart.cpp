#include "Chart.h"

namespace qsez {

namespace {

// The report's lines as the window shows them: appended one by one, each
// body's name asked as its row is made, and a row that fails shown in a
// plain box and left out while the report goes on.
class AppendedLines final : public ReportLineMaker {
public:
    AppendedLines(ZodiacMode zodiac, char decimalSeparator, Ephemeris& ephemeris, Report& report,
                  Notices& notices)
        : ReportLineMaker(zodiac, decimalSeparator), ephemeris_(ephemeris), report_(report), notices_(notices)
    {
    }

    void RowFailed(const std::exception& failure) override { notices_.ShowMessage(failure.what()); }

private:
    void Line(std::string_view line) override { report_.Append(std::string(line)); }
    void LibraryError(const std::string& text) override { notices_.LibraryError(text); }
    std::string BodyName(std::size_t row) override { return ephemeris_.PlanetName(kBodies[row]); }

    Ephemeris& ephemeris_;
    Report& report_;
    Notices& notices_;
};

}  // namespace

Chart::Chart(Ephemeris& ephemeris, Report& report, Notices& notices)
    : ephemeris_(ephemeris), report_(report), notices_(notices)
{
}

bool Chart::Calculate(const ChartInput& input)
{
    if (!ConvertDate(input, kWindowMomentRules, notices_, fields_)) return false;

    ephemeris_.SetEphePath(kLibraryDataPath);
    report_.Clear();
    if (OutsideAccurateYears(fields_.year)) notices_.ShowError(kAccuracyNotice);

    if (!ConvertTime(input, kWindowMomentRules, notices_, fields_)) return false;
    AppendedLines lines(input.zodiac, decimalSeparator_, ephemeris_, report_, notices_);
    times_ = ReadMoment(ephemeris_, TjdUtOf(fields_), input.zodiac, lines);
    return true;
}

}  // namespace qsez
