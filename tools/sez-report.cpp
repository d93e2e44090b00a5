// sez-report: the ephemeris table for one moment on standard output, without
// a window. The six field texts go through the same conversion and checks as
// the window's fields.
#include <clocale>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <string>
#include <vector>

#include "Chart.h"
#include "FieldConversion.h"
#include "NumberFormat.h"
#include "SwissEphemeris.h"

namespace {

constexpr const char* kUsage =
    "Usage: sez-report [--sidereal] [--] [MONTH DAY YEAR HOUR MINUTE SECOND]\n"
    "\n"
    "Prints the geocentric positions of fifteen bodies and five fixed stars for\n"
    "one moment in GMT, in the tropical zodiac or, with --sidereal, in the\n"
    "sidereal zodiac (Fagan/Bradley). Without the six fields the current local\n"
    "date and time are used. Fields are integers: decimal, or hexadecimal\n"
    "after $, x or 0x. Use -- before a first field that starts with '-'.\n"
    "\n"
    "Exit status: 0 report written, 1 date rejected or a field not an integer,\n"
    "2 usage error.\n";

// Lines go to standard output the moment they are made.
class StreamReport final : public qsez::Report {
public:
    void Clear() override { lines_.clear(); }
    void Append(const std::string& line) override
    {
        lines_.push_back(line);
        std::cout << line << '\n';
    }
    int Count() const override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const override { return lines_.at(static_cast<std::size_t>(index)); }

private:
    std::vector<std::string> lines_;
};

class StderrNotices final : public qsez::Notices {
public:
    void ShowError(const std::string& text) override { Say(text); }
    void ShowMessage(const std::string& text) override { Say(text); }
    void LibraryError(const std::string& text) override { Say("ephemeris: " + text); }

    static void Say(const std::string& text)
    {
        std::cout.flush();
        std::cerr << "Error: " << text << '\n';
    }
};

// The decimal point of the user's numeric locale (LC_ALL, LC_NUMERIC, LANG),
// as any command-line program reads it. A locale that is not installed gives
// the C locale's '.'.
char UserDecimalSeparator()
{
    if (std::setlocale(LC_NUMERIC, "") == nullptr) return '.';
    return qsez::DecimalSeparatorFrom(std::localeconv()->decimal_point);
}

std::string LocalClockText()
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%d.%m.%Y %H.%M.%S", &local);
    return text;
}

}  // namespace

int main(int argc, char** argv)
{
    qsez::ChartInput input;
    std::vector<std::string> fields;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--sidereal") {
            input.zodiac = qsez::ZodiacMode::Sidereal;
        } else if (!optionsEnded && (arg == "--help" || arg == "-h")) {
            std::cout << kUsage;
            return 0;
        } else if (!optionsEnded && arg.size() > 2 && arg.starts_with("--")) {
            std::cerr << "sez-report: unknown option " << arg << "\n\n" << kUsage;
            return 2;
        } else {
            fields.push_back(arg);
        }
    }
    if (fields.empty()) {
        qsez::FillFromClockText(LocalClockText(), input);
    } else if (fields.size() == 6) {
        input.month = fields[0];
        input.day = fields[1];
        input.year = fields[2];
        input.hour = fields[3];
        input.minute = fields[4];
        input.second = fields[5];
    } else {
        std::cerr << "sez-report: expected six fields, got " << fields.size() << "\n\n" << kUsage;
        return 2;
    }

    qsez::SwissEphemeris ephemeris;
    StreamReport report;
    StderrNotices notices;
    qsez::Chart chart(ephemeris, report, notices);
    chart.SetDecimalSeparator(UserDecimalSeparator());
    try {
        const bool written = chart.Calculate(input);
        std::cout.flush();
        ephemeris.Close();
        return written ? 0 : 1;
    } catch (const std::exception& failure) {
        StderrNotices::Say(qsez::WithFullStop(qsez::FailureMessage(failure)));
        return 1;
    }
}
