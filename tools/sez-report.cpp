// sez-report: the ephemeris table for one moment on standard output, without
// a window. The six field texts go through the same conversion and checks as
// the window's fields.
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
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
    "Exit status: 0 report written, 1 date rejected, a field not an integer or\n"
    "the output not written, 2 usage error.\n";

// Standard output, through the C library's buffer (no C++ streams: the
// program stays small). The first write error is kept, so that a report that
// did not reach its file is not taken for written.
class Output {
public:
    void Write(std::string_view text)
    {
        if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) Failed();
    }
    void Flush()
    {
        if (std::fflush(stdout) != 0) Failed();
    }
    // Flushes; 0 when everything was written, else the first error number.
    int Finish()
    {
        Flush();
        return error_;
    }

private:
    void Failed()
    {
        if (error_ == 0) error_ = errno != 0 ? errno : EIO;
    }
    int error_ = 0;
};

// Lines go to standard output the moment they are made.
class StreamReport final : public qsez::Report {
public:
    explicit StreamReport(Output& output) : output_(output) {}

    void Clear() override { lines_.clear(); }
    void Append(const std::string& line) override
    {
        lines_.push_back(line);
        output_.Write(line);
        output_.Write("\n");
    }
    int Count() const override { return static_cast<int>(lines_.size()); }
    std::string Line(int index) const override { return lines_.at(static_cast<std::size_t>(index)); }

private:
    Output& output_;
    std::vector<std::string> lines_;
};

// "Error: <text>" on standard error, after what standard output holds so far.
void SayError(Output& output, const std::string& text)
{
    output.Flush();
    std::fputs(("Error: " + text + "\n").c_str(), stderr);
}

class StderrNotices final : public qsez::Notices {
public:
    explicit StderrNotices(Output& output) : output_(output) {}

    void ShowError(const std::string& text) override { SayError(output_, text); }
    void ShowMessage(const std::string& text) override { SayError(output_, text); }
    void LibraryError(const std::string& text) override { SayError(output_, "ephemeris: " + text); }

private:
    Output& output_;
};

// The exit status once standard output is flushed: a run whose output could
// not be written fails, and says why.
int Finish(Output& output, int status)
{
    if (const int error = output.Finish(); error != 0) {
        std::fprintf(stderr, "Error: cannot write to standard output: %s\n", std::strerror(error));
        return status == 0 ? 1 : status;
    }
    return status;
}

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
    Output output;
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
            output.Write(kUsage);
            return Finish(output, 0);
        } else if (!optionsEnded && arg.size() > 2 && arg.starts_with("--")) {
            std::fprintf(stderr, "sez-report: unknown option %s\n\n%s", arg.c_str(), kUsage);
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
        std::fprintf(stderr, "sez-report: expected six fields, got %zu\n\n%s", fields.size(), kUsage);
        return 2;
    }

    qsez::SwissEphemeris ephemeris;
    StreamReport report(output);
    StderrNotices notices(output);
    qsez::Chart chart(ephemeris, report, notices);
    chart.SetDecimalSeparator(UserDecimalSeparator());
    int status = 1;
    try {
        status = chart.Calculate(input) ? 0 : 1;
    } catch (const std::exception& failure) {
        SayError(output, qsez::WithFullStop(qsez::FailureMessage(failure)));
    }
    ephemeris.Close();
    return Finish(output, status);
}
