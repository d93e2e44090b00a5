// sez-report events end to end: the real program with the real library and
// data, checked against the library called directly.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <regex>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <nlohmann/json.hpp>
#include <swephexp.h>

#include "Bodies.h"
#include "DataFolder.h"
#include "LocalColumns.h"
#include "ProcessRun.h"
#include "RecordLists.h"
#include "kinds/Registry.h"

namespace {

using qsez::test::Lines;
using qsez::test::ProcessRun;

using Args = std::vector<std::string>;
using Env = std::vector<std::pair<std::string, std::string>>;

constexpr double kSecond = 1.0 / 86400;
const std::string kAccuracyNoticeLine =
    "Notice: The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.\n";

ProcessRun RunEvents(const Args& args, Env env = {})
{
    env.insert(env.begin(), {"LC_ALL", "C"});
    Args all{"events"};
    all.insert(all.end(), args.begin(), args.end());
    return qsez::test::RunProgram(SEZ_REPORT, all, env);
}

// --from 1 1 <first> 0 0 0 --to 1 1 <last> 0 0 0, then the options.
Args Years(int first, int last, const Args& options)
{
    Args args{"--from", "1", "1", std::to_string(first), "0", "0", "0",
              "--to",   "1", "1", std::to_string(last),  "0", "0", "0"};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

std::vector<nlohmann::json> JsonLines(const std::string& text)
{
    std::vector<nlohmann::json> events;
    for (const std::string& line : Lines(text)) events.push_back(nlohmann::json::parse(line));
    return events;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The UT day number of a moment as written, 2027-03-20T20:24:42Z, read in
// the proleptic Gregorian calendar by the library.
double DayNumberOf(const std::string& moment)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    EXPECT_EQ(std::sscanf(moment.c_str(), "%d-%d-%dT%d:%d:%dZ", &year, &month, &day, &hour, &minute, &second), 6)
        << moment;
    return swe_julday(year, month, day, hour + minute / 60.0 + second / 3600.0, SE_GREG_CAL);
}

struct Reading {
    double longitude = 0;
    double speed = 0;
};

Reading LibraryAt(double tjdUt, std::int32_t body)
{
    char serr[AS_MAXCH];
    double xx[6] = {};
    swe_set_ephe_path("");
    EXPECT_GE(swe_calc(tjdUt + swe_deltat(tjdUt), body, SEFLG_SPEED, xx, serr), 0) << serr;
    return {xx[0], xx[3]};
}

// An angle difference within (-180, 180].
double Wrapped(double degrees)
{
    double angle = std::fmod(degrees, 360.0);
    if (angle > 180) angle -= 360;
    if (angle <= -180) angle += 360;
    return angle;
}

// The two letters of the sign the library puts a body in at a moment.
std::string SignAt(double tjdUt, std::int32_t body)
{
    static const char* const kSigns[] = {"AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SA", "CP", "AQ", "PI"};
    return kSigns[static_cast<int>(std::floor(LibraryAt(tjdUt, body).longitude / 30.0)) % 12];
}

// The comma-separated fields of a CSV record whose fields hold no commas.
std::vector<std::string> CsvFields(std::string record)
{
    if (!record.empty() && record.back() == '\r') record.pop_back();
    std::vector<std::string> fields;
    for (std::size_t start = 0;;) {
        const std::size_t comma = record.find(',', start);
        fields.push_back(record.substr(start, comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// The place of a column in a CSV header; a column it lacks fails the test.
std::size_t ColumnOf(const std::vector<std::string>& header, const std::string& name)
{
    const auto at = std::ranges::find(header, name);
    EXPECT_NE(at, header.end()) << name;
    return static_cast<std::size_t>(at - header.begin());
}

// ---------------------------------------------------------------------------
// Each kind against a second computation at the moment written.

// The equinoxes and solstices: the Sun's longitude, asked of the library one
// second before and after the moment as written, lies on either side of 0,
// 90, 180 or 270 degrees. 2000 also against the published times, to the
// minute; year 1000 is outside the data files, and its moments are in the
// proleptic Gregorian calendar (the March equinox on the 20th).
TEST(EventsSun, EquinoxesAndSolsticesBracketTheirLongitude)
{
    for (const int year : {1000, 1801, 2000, 2027, 2398}) {
        const ProcessRun run = RunEvents(Years(year, year + 1, {"--bodies", "sun", "--format", "json"}));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<nlohmann::json> events = JsonLines(run.out);
        ASSERT_EQ(events.size(), 12u) << year;
        std::vector<std::string> seasons;
        for (const nlohmann::json& event : events) {
            EXPECT_EQ(event.at("kind"), "ingress");
            const std::string sign = event.at("sign");
            if (sign != "AR" && sign != "CN" && sign != "LI" && sign != "CP") continue;
            const std::string moment = event.at("moment");
            seasons.push_back(moment);
            const double boundary = sign == "AR" ? 0 : sign == "CN" ? 90 : sign == "LI" ? 180 : 270;
            const double t = DayNumberOf(moment);
            EXPECT_LT(Wrapped(LibraryAt(t - kSecond, 0).longitude - boundary), 0) << moment;
            EXPECT_GT(Wrapped(LibraryAt(t + kSecond, 0).longitude - boundary), 0) << moment;
            EXPECT_NEAR(event.at("jd_ut").get<double>(), t, 0.5 * kSecond) << moment;
        }
        ASSERT_EQ(seasons.size(), 4u);
        if (year == 2000) {
            // The almanac's times, to the nearest minute.
            const char* published[] = {"2000-03-20T07:35:00Z", "2000-06-21T01:48:00Z", "2000-09-22T17:27:00Z",
                                       "2000-12-21T13:37:00Z"};
            for (std::size_t i = 0; i < 4; ++i)
                EXPECT_NEAR(DayNumberOf(seasons[i]), DayNumberOf(published[i]), 60 * kSecond) << seasons[i];
        }
        // In the Julian calendar, which the report's day numbers use before
        // 1582, this is 14 March.
        if (year == 1000) {
            EXPECT_EQ(seasons[0].substr(0, 10), "1000-03-20");
        }
    }
    swe_close();
}

// Stations: the library's speed has opposite signs one second before and
// after the moment, in the direction the station names. (For Saturn and
// the slower bodies the library's speed is too noisy near a station for a
// second either side; their stations are checked against the brute-force
// scan in test_events.cpp.)
TEST(EventsStations, SpeedChangesSignWithinASecond)
{
    const ProcessRun run =
        RunEvents(Years(2020, 2030, {"--bodies", "mercury,venus,mars,ceres", "--kinds", "station", "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> events = JsonLines(run.out);
    EXPECT_GT(events.size(), 80u);
    for (const nlohmann::json& event : events) {
        const double t = event.at("jd_ut");
        const bool retrograde = event.at("event") == "retrograde";
        EXPECT_EQ(event.at("motion"), event.at("event"));
        EXPECT_EQ(LibraryAt(t - kSecond, event.at("id")).speed > 0, retrograde) << event.dump();
        EXPECT_EQ(LibraryAt(t + kSecond, event.at("id")).speed < 0, retrograde) << event.dump();
    }
    swe_close();
}

// Lunations: the Moon's elongation from the Sun crosses 0 (new) or 180
// degrees (full) between one second before and after the moment written.
TEST(EventsLunations, ElongationCrossesNewAndFull)
{
    const ProcessRun run = RunEvents(Years(2024, 2025, {"--kinds", "lunation", "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<nlohmann::json> events = JsonLines(run.out);
    ASSERT_EQ(events.size(), 25u);  // 12 full and 13 new Moons in 2024
    const auto elongation = [](double t) { return LibraryAt(t, 1).longitude - LibraryAt(t, 0).longitude; };
    for (const nlohmann::json& event : events) {
        EXPECT_EQ(event.at("body"), "Moon");
        const double target = event.at("event") == "full" ? 180 : 0;
        const double t = DayNumberOf(event.at("moment"));
        EXPECT_LT(Wrapped(elongation(t - kSecond) - target), 0) << event.dump();
        EXPECT_GT(Wrapped(elongation(t + kSecond) - target), 0) << event.dump();
    }
    EXPECT_EQ(events[0].at("moment").get<std::string>().substr(0, 16), "2024-01-11T11:57");  // new Moon
    EXPECT_EQ(events[1].at("moment").get<std::string>().substr(0, 16), "2024-01-25T17:54");  // full Moon
    swe_close();
}

// ---------------------------------------------------------------------------
// The almanac's kinds against the library, the other kinds' rows and
// published figures.

// --from FROM --to TO, then the options.
Args Span(const std::string& from, const std::string& to, const Args& options)
{
    Args args{"--from", from, "--to", to};
    args.insert(args.end(), options.begin(), options.end());
    return args;
}

// The aspects of Sun, Moon, Mars and Saturn and the quarter Moons of three
// months: the first body's longitude minus the second's, asked of the
// library a second before and after the moment, lies on either side of the
// angle written, whose name is that of its aspect; the motion of each body
// is the sign of its speed then. The quarters are where the elongation
// passes 90 (first) and 270 degrees (last), one between each two lunations
// of the same run. Asking squares alone gives the same square rows, and an
// orb of 0 or 15 degrees is taken.
TEST(EventsAlmanac, AspectsAndQuartersBracketTheirAngles)
{
    const Args span = Span("2027-01-01", "2027-04-01", {"--bodies", "sun,moon,mars,saturn", "--format", "json"});
    const auto with = [&span](const Args& options) {
        Args args = span;
        args.insert(args.end(), options.begin(), options.end());
        const ProcessRun run = RunEvents(args);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "");
        return JsonLines(run.out);
    };
    const std::vector<nlohmann::json> events = with({"--kinds", "aspect,quarter,lunation"});
    std::string phases;  // N, 1, F, 3 in the order they come
    const std::map<int, std::string> aspectOfAngle = {{0, "conjunction"}, {60, "sextile"}, {300, "sextile"},
                                                      {90, "square"},     {270, "square"}, {120, "trine"},
                                                      {240, "trine"},     {180, "opposition"}};
    std::map<std::string, int> count;
    std::vector<nlohmann::json> squares;
    for (const nlohmann::json& event : events) {
        const std::string kind = event.at("kind");
        const double t = DayNumberOf(event.at("moment"));
        ++count[kind];
        if (kind == "lunation") phases += event.at("event") == "new" ? "N" : "F";
        if (kind == "lunation") continue;
        if (kind == "quarter") {
            phases += event.at("event") == "first" ? "1" : "3";
            EXPECT_EQ(event.at("body"), "Moon");
            const double target = event.at("event") == "first" ? 90 : 270;
            const auto elongation = [](double at) { return LibraryAt(at, 1).longitude - LibraryAt(at, 0).longitude; };
            EXPECT_LT(Wrapped(elongation(t - kSecond) - target), 0) << event.dump();
            EXPECT_GT(Wrapped(elongation(t + kSecond) - target), 0) << event.dump();
            continue;
        }
        ASSERT_EQ(kind, "aspect");
        const int first = event.at("id"), second = event.at("other_id");
        const int angle = event.at("angle");
        ASSERT_TRUE(aspectOfAngle.contains(angle)) << event.dump();
        EXPECT_EQ(event.at("aspect"), aspectOfAngle.at(angle));
        EXPECT_EQ(event.at("event"), event.at("aspect"));
        const auto separation = [&](double at) {
            return Wrapped(LibraryAt(at, first).longitude - LibraryAt(at, second).longitude - angle);
        };
        EXPECT_LT(separation(t - kSecond) * separation(t + kSecond), 0) << event.dump();
        EXPECT_NEAR(Wrapped(event.at("longitude").get<double>() - LibraryAt(t, first).longitude), 0, 1e-3);
        EXPECT_NEAR(Wrapped(event.at("other_longitude").get<double>() - LibraryAt(t, second).longitude), 0, 1e-3);
        EXPECT_EQ(event.at("motion"), LibraryAt(t, first).speed < 0 ? "retrograde" : "direct") << event.dump();
        EXPECT_EQ(event.at("other_motion"), LibraryAt(t, second).speed < 0 ? "retrograde" : "direct")
            << event.dump();
        if (event.at("aspect") == "square") squares.push_back(event);
    }
    ASSERT_GE(phases.size(), 12u);
    const std::string cycle = "N1F3N1F3";
    EXPECT_EQ(phases, (cycle + cycle + cycle).substr(cycle.find(phases.substr(0, 4)), phases.size()));
    EXPECT_GT(count["aspect"], 50);
    EXPECT_EQ(with({"--kinds", "aspect", "--aspects", "Square"}), squares);
    for (const char* orb : {"0", "15"}) EXPECT_EQ(with({"--kinds", "aspect", "--orb", orb}).size(), static_cast<std::size_t>(count["aspect"]));
    swe_close();
}

// The columns are written in the program and named in the README and the
// manual page: every column of a run with every kind, --orb and --tz is
// named in both, so that a column added or renamed in one place alone fails.
TEST(EventsAlmanac, EveryColumnIsNamedInTheReadmeAndTheManualPage)
{
    const ProcessRun run = RunEvents({"--from", "2027-01-01", "--to", "2027-02-01", "--kinds", "all", "--orb", "3",
                                      "--tz", "Europe/Berlin", "--format", "csv"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> header = CsvFields(Lines(run.out).at(0));
    ASSERT_GT(header.size(), 30u);
    const std::string readme = qsez::test::Slurp(README_MD), manual = qsez::test::Slurp(MAN_PAGE);
    const std::regex word("[a-z_]+");
    for (const std::string* text : {&readme, &manual}) {
        std::set<std::string> words;
        for (auto it = std::sregex_iterator(text->begin(), text->end(), word); it != std::sregex_iterator(); ++it)
            words.insert(it->str());
        for (const std::string& column : header)
            EXPECT_TRUE(words.count(column) != 0)
                << column << " is not named in " << (text == &readme ? "README.md" : "the manual page");
    }
}

// --kinds all is the eight kinds named one by one.
TEST(EventsKinds, AllIsEveryKind)
{
    const Args span = Span("2027-01-01", "2027-03-01", {"--bodies", "sun,moon,mercury,mars", "--format", "csv"});
    const auto with = [&span](const std::string& kinds) {
        Args args = span;
        args.insert(args.end(), {"--kinds", kinds});
        const ProcessRun run = RunEvents(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out;
    };
    const std::string every = with("ingress,station,lunation,aspect,quarter,eclipse,retrograde,void");
    EXPECT_GT(Lines(every).size(), 100u);
    EXPECT_EQ(with("all"), every);
    EXPECT_EQ(with("All,ingress"), every);
}

// Each kind the program knows has a case here that checks its rows against
// the library called directly; a kind added without one fails, named. The
// rows of a year of every kind for four bodies, in JSON.
TEST(EventsKinds, EveryKindsRowsAgreeWithTheLibrary)
{
    const ProcessRun run = RunEvents(
        Span("2027-01-01", "2028-01-01", {"--kinds", "all", "--bodies", "sun,moon,mercury,mars", "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    constexpr double kMinute = 60 * kSecond, kHour = 60 * kMinute;
    const auto elongation = [](double t) { return LibraryAt(t, 1).longitude - LibraryAt(t, 0).longitude; };
    // The angle changes sign across the moment t.
    const auto crosses = [](const std::function<double(double)>& angle, double t, double around) {
        return Wrapped(angle(t - around)) * Wrapped(angle(t + around)) < 0;
    };
    const auto motion = [](double speed) { return std::string(speed < 0 ? "retrograde" : "direct"); };
    using Check = std::function<void(const nlohmann::json&, double, int)>;
    const std::map<std::string, Check> cases = {
        {"ingress",
         [&](const nlohmann::json& row, double t, int body) {
             EXPECT_NE(SignAt(t - kMinute, body), SignAt(t + kMinute, body));
             EXPECT_EQ(row.at("sign"), SignAt(t + kMinute, body));
             EXPECT_EQ(row.at("from_sign"), SignAt(t - kMinute, body));
             EXPECT_EQ(row.at("motion"), motion(LibraryAt(t, body).speed));
         }},
        {"station",
         [&](const nlohmann::json& row, double t, int body) {
             EXPECT_LT(LibraryAt(t - kHour, body).speed * LibraryAt(t + kHour, body).speed, 0);
             EXPECT_EQ(row.at("event"), motion(LibraryAt(t + kHour, body).speed));
         }},
        {"lunation",
         [&](const nlohmann::json& row, double t, int) {
             const double target = row.at("event") == "full" ? 180 : 0;
             EXPECT_TRUE(crosses([&](double at) { return elongation(at) - target; }, t, kMinute));
         }},
        {"aspect",
         [&](const nlohmann::json& row, double t, int body) {
             const int other = row.at("other_id"), angle = row.at("angle");
             EXPECT_NEAR(Wrapped(LibraryAt(t, body).longitude - LibraryAt(t, other).longitude - angle), 0, 0.01);
         }},
        {"quarter",
         [&](const nlohmann::json& row, double t, int) {
             const double target = row.at("event") == "first" ? 90 : 270;
             EXPECT_TRUE(crosses([&](double at) { return elongation(at) - target; }, t, kMinute));
         }},
        {"eclipse",
         [&](const nlohmann::json& row, double t, int) {
             // At greatest eclipse the Moon is within a degree of
             // conjunction (solar) or opposition (lunar) in longitude.
             const bool solar = row.at("eclipse") == "solar";
             EXPECT_EQ(row.at("body"), solar ? "Sun" : "Moon");
             EXPECT_NEAR(Wrapped(elongation(t) - (solar ? 0 : 180)), 0, 1.0);
         }},
        {"retrograde",
         [&](const nlohmann::json& row, double t, int body) {
             const double end = row.at("end_jd_ut");
             EXPECT_GT(LibraryAt(t - kHour, body).speed, 0);
             EXPECT_LT(LibraryAt(t + kHour, body).speed, 0);
             EXPECT_LT(LibraryAt(end - kHour, body).speed, 0);
             EXPECT_GT(LibraryAt(end + kHour, body).speed, 0);
         }},
        {"void",
         [&](const nlohmann::json& row, double t, int) {
             // Ends as the Moon enters the next sign; starts at an exact
             // aspect, either way round, to the body named.
             const double end = row.at("end_jd_ut");
             EXPECT_EQ(row.at("next_sign"), SignAt(end + kMinute, 1));
             EXPECT_EQ(row.at("sign"), SignAt(end - kMinute, 1));
             const std::map<std::string, double> angles = {{"conjunction", 0}, {"sextile", 60}, {"square", 90},
                                                           {"trine", 120},      {"opposition", 180}};
             const double angle = angles.at(row.at("aspect"));
             const double separation = LibraryAt(t, 1).longitude - LibraryAt(t, row.at("other_id")).longitude;
             EXPECT_NEAR(std::min(std::abs(Wrapped(separation - angle)), std::abs(Wrapped(separation + angle))), 0,
                         0.01);
         }},
    };
    std::map<std::string, int> rows;
    for (const nlohmann::json& row : JsonLines(run.out)) {
        const std::string kind = row.at("kind");
        ++rows[kind];
        const auto check = cases.find(kind);
        if (check == cases.end()) continue;
        SCOPED_TRACE(row.dump());
        check->second(row, row.at("jd_ut").get<double>(), row.at("id").get<int>());
    }
    for (const qsez::KindRecord* record : qsez::EventKinds()) {
        EXPECT_TRUE(cases.contains(record->name)) << "the kind " << record->name << " has no case in this test";
        EXPECT_GT(rows[record->name], 0) << "no " << record->name << " in 2027";
    }
    swe_close();
}

// The text's line of each kind says what the same run's JSON row holds
// (whose values the test above checks against the library), in the words
// the README shows; a kind without its line's shape here fails, named.
TEST(EventsKinds, EveryKindsTextLineSaysWhatItsRowHolds)
{
    const Args span = Span("2027-01-01", "2028-01-01", {"--kinds", "all", "--bodies", "sun,moon,mercury,mars"});
    Args json = span;
    json.insert(json.end(), {"--format", "json"});
    const ProcessRun text = RunEvents(span), rows = RunEvents(json);
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(rows.status, 0) << rows.err;
    std::vector<std::string> lines = Lines(text.out);
    lines.erase(lines.begin());  // the zodiac's heading
    const std::vector<nlohmann::json> events = JsonLines(rows.out);
    ASSERT_EQ(lines.size(), events.size());
    const auto fixed = [](const nlohmann::json& number) {
        char digits[32];
        std::snprintf(digits, sizeof digits, "%.4f", number.get<double>());
        return std::string(digits);
    };
    const auto signOf = [](double longitude) {
        static const char* const kSigns[] = {"AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SA", "CP", "AQ", "PI"};
        return std::string(kSigns[static_cast<int>(std::floor(longitude / 30.0)) % 12]);
    };
    using Said = std::function<std::vector<std::string>(const nlohmann::json&)>;
    // Each kind's shape, and what its groups say of the row.
    const std::map<std::string, std::pair<std::regex, Said>> shapes = {
        {"ingress", {std::regex("enters (\\w\\w) from (\\w\\w), (direct|retrograde)"),
                     [](const nlohmann::json& row) { return std::vector<std::string>{row["sign"], row["from_sign"], row["motion"]}; }}},
        {"station", {std::regex("(direct|retrograde) in (\\w\\w)"),
                     [](const nlohmann::json& row) { return std::vector<std::string>{row["event"], row["sign"]}; }}},
        {"lunation", {std::regex("(new|full) in (\\w\\w)"),
                      [](const nlohmann::json& row) { return std::vector<std::string>{row["event"], row["sign"]}; }}},
        {"aspect", {std::regex("(\\w+) (\\w+) at ([\\d.]+) \\(angle (\\d+)\\), \\w+ (direct|retrograde), \\w+ "
                               "(direct|retrograde)(, a touch)?"),
                    [&](const nlohmann::json& row) {
                        return std::vector<std::string>{row["aspect"], row["other_body"], fixed(row["other_longitude"]),
                                                        std::to_string(row["angle"].get<int>()), row["motion"],
                                                        row["other_motion"]};
                    }}},
        {"quarter", {std::regex("(first|last) quarter in (\\w\\w)"),
                     [](const nlohmann::json& row) { return std::vector<std::string>{row["event"], row["sign"]}; }}},
        {"eclipse", {std::regex("(\\w+) (solar|lunar), (?:umbral )?magnitude (-?[\\d.]+)(?: at [\\d.]+ [EW] [\\d.]+ "
                                "[NS]|, penumbral [\\d.]+)"),
                     [&](const nlohmann::json& row) {
                         const bool solar = row["eclipse"] == "solar";
                         return std::vector<std::string>{row["event"], row["eclipse"],
                                                         fixed(row[solar ? "magnitude" : "umbral_magnitude"])};
                     }}},
        {"retrograde", {std::regex("retrograde in (\\w\\w) until (\\S+) at ([\\d.]+) in (\\w\\w)"),
                        [&](const nlohmann::json& row) {
                            return std::vector<std::string>{row["sign"], row["end"], fixed(row["end_longitude"]),
                                                            signOf(row["end_longitude"].get<double>())};
                        }}},
        {"void", {std::regex("void in (\\w\\w) after (\\w+) (\\w+), until (\\S+), enters (\\w\\w)"),
                  [](const nlohmann::json& row) {
                      return std::vector<std::string>{row["sign"], row["aspect"], row["other_body"], row["end"],
                                                      row["next_sign"]};
                  }}},
    };
    std::set<std::string> seen;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const nlohmann::json& row = events[i];
        const std::string kind = row.at("kind");
        seen.insert(kind);
        const auto shape = shapes.find(kind);
        if (shape == shapes.end()) continue;
        // moment, body, kind, longitude and speed, then what happened.
        const std::string& line = lines[i];
        ASSERT_GT(line.size(), 62u) << line;
        EXPECT_TRUE(line.starts_with(row.at("moment").get<std::string>() + "  " + row.at("body").get<std::string>()))
            << line;
        const std::string longitude = line.substr(43, 9);
        if (row.contains("longitude") && !row.at("longitude").is_null()) {
            // One that rounds up to 360 is shown as 0.
            const std::string degrees = fixed(row.at("longitude"));
            EXPECT_EQ(longitude.substr(longitude.find_first_not_of(' ')), degrees == "360.0000" ? "0.0000" : degrees)
                << line;
        } else {
            EXPECT_EQ(longitude, std::string(9, ' ')) << line;
        }
        std::smatch said;
        const std::string happening = line.substr(63);
        ASSERT_TRUE(std::regex_match(happening, said, shape->second.first)) << kind << ": " << line;
        const std::vector<std::string> expected = shape->second.second(row);
        for (std::size_t group = 0; group < expected.size(); ++group)
            EXPECT_EQ(said[group + 1].str(), expected[group]) << kind << " part " << group + 1 << ": " << line;
    }
    for (const qsez::KindRecord* record : qsez::EventKinds()) {
        EXPECT_TRUE(shapes.contains(record->name)) << "the kind " << record->name << " has no line's shape here";
        EXPECT_TRUE(seen.contains(record->name)) << "no " << record->name << " in 2027";
    }
}

// A row names the bodies of its kind even where --bodies does not ask them:
// the Sun and the Moon of eclipses and quarters, the body of a void
// period's last aspect. Each name is the library's for the row's number.
TEST(EventsKinds, RowsNameTheBodiesTheirKindBringsAsTheLibraryDoes)
{
    const auto libraryName = [](int body) {
        char name[AS_MAXCH] = {};
        swe_get_planet_name(body, name);
        return std::string(name);
    };
    for (const Args& options : {Args{"--bodies", "mercury", "--kinds", "eclipse,quarter"},
                                Args{"--bodies", "moon", "--kinds", "void"},
                                Args{"--bodies", "moon", "--kinds", "void", "--void-bodies"}}) {
        Args args = options;
        args.insert(args.end(), {"--format", "json"});
        const ProcessRun run = RunEvents(Span("2027-01-01", "2028-01-01", args));
        ASSERT_EQ(run.status, 0) << run.err;
        std::set<std::string> others;
        const std::vector<nlohmann::json> rows = JsonLines(run.out);
        ASSERT_GT(rows.size(), 10u) << options.back();
        for (const nlohmann::json& row : rows) {
            EXPECT_EQ(row.at("body"), libraryName(row.at("id"))) << row.dump();
            if (row.contains("other_id")) {
                EXPECT_EQ(row.at("other_body"), libraryName(row.at("other_id"))) << row.dump();
                others.insert(row.at("other_body"));
            }
        }
        if (options[3] == "void") {
            EXPECT_GE(others.size(), options.size() > 4 ? 7u : 5u) << options.back();
        }
    }
    swe_close();
}

// Every kind is documented: a term of its own in the events part of the
// README and of the manual page, and the manual page's NAME line names it.
// The lists of what --kinds takes, in both and in the usage, are the kinds
// the program knows, in their order, then all.
TEST(EventsKinds, EveryKindIsDocumentedAndEveryListOfThemIsComplete)
{
    std::vector<std::string> values;
    for (const qsez::KindRecord* record : qsez::EventKinds()) values.emplace_back(record->name);
    values.emplace_back(qsez::kAllKinds);
    const auto between = [](const std::string& text, const std::string& from, const std::string& to) {
        const std::size_t start = text.find(from);
        EXPECT_NE(start, std::string::npos) << from;
        if (start == std::string::npos) return std::string();
        return text.substr(start, text.find(to, start + from.size()) - start);
    };
    const auto words = [](const std::string& text, const std::string& pattern) {
        std::vector<std::string> found;
        const std::regex word(pattern);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), word); it != std::sregex_iterator(); ++it)
            found.push_back((*it)[1]);
        return found;
    };

    const std::string readme = qsez::test::Slurp(README_MD), manual = qsez::test::Slurp(MAN_PAGE);
    const std::string readmeEvents = between(readme, "### Events", "\n### ");
    const std::string manualEvents = between(manual, ".SS Events", "\n.SS ");
    const std::string nameLine = between(manual, ".SH NAME", ".SH SYNOPSIS");
    for (const qsez::KindRecord* record : qsez::EventKinds()) {
        const std::string name = record->name;
        EXPECT_NE(readmeEvents.find("\n- `" + name + "`: "), std::string::npos)
            << "README.md's events have no entry for " << name;
        EXPECT_TRUE(std::regex_search(manualEvents, std::regex("\n\\.(B|IR) " + name + "( ,)?\n")))
            << "the manual page's events have no term for " << name;
        EXPECT_NE(nameLine.find(name), std::string::npos) << "the manual page's NAME line lacks " << name;
    }
    EXPECT_EQ(words(between(readmeEvents, "`--kinds` any of", "for every kind"), "`([a-z]+)`"), values)
        << "README.md's list of --kinds";
    EXPECT_EQ(words(between(manual, ".BI \\-\\-kinds", "for every kind"), "\n\\.BR? ([a-z]+)"), values)
        << "the manual page's list of --kinds";
    const ProcessRun help = RunEvents({"--help"});
    ASSERT_EQ(help.status, 0);
    std::string usage = between(help.out, "--kinds LIST    any of", "(every kind)");
    usage.erase(std::remove(usage.begin(), usage.end(), '\n'), usage.end());
    EXPECT_EQ(words(usage.substr(usage.find("any of") + 6), " ([a-z]+),?"), values) << "the usage's list of --kinds";
}

// Without --bodies, aspects are between the bodies whose data is installed:
// none with the asteroid whose file Debian lacks, and no notice for its
// pairs; every other pair of bodies has its aspects. Named, that asteroid's
// pairs are searched and their stretch named.
TEST(EventsAlmanac, AspectsByDefaultBetweenTheBodiesWithData)
{
    const Args span = {"--from", "2024-01-01", "--to", "2024-07-01", "--kinds", "aspect", "--format", "json"};
    const ProcessRun all = RunEvents(span);
    ASSERT_EQ(all.status, 0) << all.err;
    EXPECT_EQ(all.err, "");
    std::set<std::pair<int, int>> pairs;
    for (const nlohmann::json& row : JsonLines(all.out))
        pairs.insert({row.at("id").get<int>(), row.at("other_id").get<int>()});
    std::set<int> bodies;
    for (const auto& [first, second] : pairs) bodies.insert({first, second});
    EXPECT_EQ(bodies.count(1009001), 0u);
    // Sun to Ceres: every body with data meets another in half a year.
    const std::set<std::int32_t> withData = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15, 16, 17};
    const std::set<std::int32_t> withoutData = {1009001};
    EXPECT_TRUE(qsez::test::ListHoldsEveryBody(
        "tests/test_events_cli.cpp's withData (EventsAlmanac.AspectsByDefaultBetweenTheBodiesWithData)", withData,
        "add each there, or to withoutData beside it if Debian's data has no file for it", withoutData));
    EXPECT_EQ(bodies, std::set<int>(withData.begin(), withData.end()));

    Args named = span;
    named.insert(named.end(), {"--bodies", "sun,moon,1009001"});
    const ProcessRun withAsteroid = RunEvents(named);
    EXPECT_EQ(withAsteroid.status, 0) << withAsteroid.err;
    EXPECT_EQ(Occurrences(withAsteroid.err, " aspects from 2024-01-01T00:00:00Z to 2024-07-01T00:00:00Z are missing"),
              2u)
        << withAsteroid.err;
}

// Mercury's retrograde periods, each whole and once: a span that starts
// inside one gives it with both its stations, outside the span; a span whose
// slices meet inside one gives it once. Each period runs from a station row
// turning retrograde to the next turning direct, of the same run; the
// library's speed changes sign a minute either side of both ends.
TEST(EventsAlmanac, RetrogradePeriodsAreWholeAndOnce)
{
    constexpr double kMinute = 60 * kSecond;
    // 1 April to 25 April 2024 is one; slices are 180 days long, and the
    // second span's first slice ends on 10 April.
    const ProcessRun inside =
        RunEvents(Span("2024-04-10", "2024-04-12", {"--kinds", "retrograde", "--bodies", "mercury", "--format", "json"}));
    ASSERT_EQ(inside.status, 0) << inside.err;
    const std::vector<nlohmann::json> one = JsonLines(inside.out);
    ASSERT_EQ(one.size(), 1u) << inside.out;
    EXPECT_EQ(one[0].at("moment").get<std::string>().substr(0, 13), "2024-04-01T22");
    EXPECT_EQ(one[0].at("end").get<std::string>().substr(0, 13), "2024-04-25T12");

    const ProcessRun across = RunEvents(Span("2023-10-13T00:00:00Z", "2026-01-01",
                                             {"--kinds", "station,retrograde", "--bodies", "mercury,mars", "--format",
                                              "json", "--threads", "2"}));
    ASSERT_EQ(across.status, 0) << across.err;
    std::map<int, std::vector<nlohmann::json>> stations;  // by body
    std::vector<nlohmann::json> periods;
    for (const nlohmann::json& event : JsonLines(across.out)) {
        (event.at("kind") == "station" ? stations[event.at("id").get<int>()] : periods).push_back(event);
    }
    ASSERT_TRUE(std::ranges::any_of(periods, [&](const nlohmann::json& p) { return p.at("moment") == one[0].at("moment"); }));
    // Every retrograde station of the run with its direct one after it in the
    // run starts exactly one period.
    std::size_t paired = 0;
    for (auto& [body, rows] : stations) {
        for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
            if (rows[i].at("event") != "retrograde") continue;
            ++paired;
            const auto match = std::ranges::count_if(periods, [&](const nlohmann::json& p) {
                return p.at("id") == body && std::abs(p.at("jd_ut").get<double>() - rows[i].at("jd_ut").get<double>()) < kSecond &&
                       std::abs(p.at("end_jd_ut").get<double>() - rows[i + 1].at("jd_ut").get<double>()) < kSecond;
            });
            EXPECT_EQ(match, 1) << rows[i].dump();
        }
    }
    EXPECT_GE(paired, 8u);
    // Mars turns direct on 24 February 2025 after a station in December
    // 2024; Mercury's periods of the span, 7 in all, and Mars' one.
    EXPECT_EQ(periods.size(), 8u) << across.out;
    for (const nlohmann::json& period : periods) {
        const int body = period.at("id");
        const double start = period.at("jd_ut"), end = period.at("end_jd_ut");
        EXPECT_EQ(period.at("motion"), "retrograde");
        EXPECT_GT(LibraryAt(start - kMinute, body).speed, 0) << period.dump();
        EXPECT_LT(LibraryAt(start + kMinute, body).speed, 0) << period.dump();
        EXPECT_LT(LibraryAt(end - kMinute, body).speed, 0) << period.dump();
        EXPECT_GT(LibraryAt(end + kMinute, body).speed, 0) << period.dump();
        EXPECT_NEAR(Wrapped(period.at("end_longitude").get<double>() - LibraryAt(end, body).longitude), 0, 1e-3);
    }
    swe_close();
}

// The Moon's void periods of half a year, rebuilt from the ingress and
// aspect rows of the same run: each starts at the Moon's last aspect to one
// of the void bodies in a sign and ends at the next ingress after which the
// Moon makes such an aspect again; each comes once, also where two slices
// of the span meet. --void-bodies adds Uranus, Neptune and Pluto, which
// changes some periods of these months.
TEST(EventsAlmanac, VoidPeriodsFollowTheAspectAndIngressRows)
{
    const std::string classical = "moon,sun,mercury,venus,mars,jupiter,saturn";
    std::vector<std::vector<nlohmann::json>> voidRows;
    for (const bool outer : {false, true}) {
        SCOPED_TRACE(outer ? "with --void-bodies" : "the classical bodies");
        Args options{"--kinds", "ingress,aspect,void", "--format", "json", "--bodies",
                     outer ? classical + ",uranus,neptune,pluto" : classical};
        if (outer) options.push_back("--void-bodies");
        // Slices meet 180 days after the start, on 16 March 2027.
        const ProcessRun run = RunEvents(Span("2026-09-17", "2027-04-01", options));
        ASSERT_EQ(run.status, 0) << run.err;
        struct Ingress { double t; std::string sign; };
        struct MoonAspect { double t; std::string body, aspect, sign; };
        std::vector<Ingress> ingresses;
        std::vector<MoonAspect> aspects;
        std::vector<nlohmann::json> periods;
        for (const nlohmann::json& event : JsonLines(run.out)) {
            const std::string kind = event.at("kind");
            if (kind == "void") periods.push_back(event);
            if (kind == "ingress" && event.at("body") == "Moon") ingresses.push_back({event.at("jd_ut"), event.at("sign")});
            if (kind != "aspect") continue;
            const bool moonFirst = event.at("body") == "Moon";
            if (!moonFirst && event.at("other_body") != "Moon") continue;
            const double moonLongitude = event.at(moonFirst ? "longitude" : "other_longitude");
            static const char* const kAbbr[] = {"AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SA", "CP", "AQ", "PI"};
            aspects.push_back({event.at("jd_ut"), event.at(moonFirst ? "other_body" : "body"), event.at("aspect"),
                               kAbbr[static_cast<int>(moonLongitude / 30) % 12]});
        }
        ASSERT_GE(ingresses.size(), 12u);
        // The last aspect in each stay from one ingress to the next.
        std::vector<std::optional<MoonAspect>> last(ingresses.size() - 1);
        for (std::size_t k = 0; k + 1 < ingresses.size(); ++k) {
            for (const MoonAspect& a : aspects) {
                if (a.t > ingresses[k].t - kSecond && a.t < ingresses[k + 1].t + kSecond && a.sign == ingresses[k].sign)
                    last[k] = a;
            }
        }
        std::size_t checked = 0;
        for (std::size_t k = 0; k < last.size(); ++k) {
            if (!last[k]) continue;
            std::size_t end = k + 1;
            while (end < last.size() && !last[end]) ++end;
            if (end == last.size()) break;  // its end lies past the run's rows
            const auto starts = [&](const nlohmann::json& p) {
                return std::abs(p.at("jd_ut").get<double>() - last[k]->t) < kSecond;
            };
            EXPECT_EQ(std::ranges::count_if(periods, starts), 1) << "periods from the aspect at " << last[k]->t;
            const auto found = std::ranges::find_if(periods, starts);
            ASSERT_NE(found, periods.end());
            EXPECT_NEAR(found->at("end_jd_ut").get<double>(), ingresses[end].t, kSecond) << found->dump();
            EXPECT_EQ(found->at("other_body"), last[k]->body);
            EXPECT_EQ(found->at("aspect"), last[k]->aspect);
            EXPECT_EQ(found->at("sign"), ingresses[k].sign);
            EXPECT_EQ(found->at("next_sign"), ingresses[end].sign);
            ++checked;
        }
        EXPECT_GE(checked, 60u);
        // And no period the rows do not show: each starts at one of the
        // last aspects, or before the first ingress of the run.
        for (const nlohmann::json& p : periods) {
            const double start = p.at("jd_ut");
            if (start < ingresses.front().t) continue;
            EXPECT_TRUE(std::ranges::any_of(last, [&](const std::optional<MoonAspect>& a) {
                return a && std::abs(a->t - start) < kSecond;
            })) << p.dump();
        }
        voidRows.push_back(periods);
    }
    EXPECT_NE(voidRows[0], voidRows[1]);
}

// The eclipses of 2024 and 2025, as published: their dates, kinds and
// types; the magnitudes of the total lunar eclipse of 14 March 2025 (umbral
// 1.178, penumbral 2.259); for the total solar eclipse of 8 April 2024 the
// place of greatest eclipse, 25.3 N 104.1 W, and the magnitude there. NASA
// publishes 1.0566; the library's figure, from its own eclipse search and
// place of greatest eclipse called here directly, is 1.0575 (its radii of
// the Sun and the Moon differ a little from NASA's), and the program prints
// the library's. --bodies does not limit them.
// The magnitude at greatest eclipse, as the library's own search and place
// of greatest eclipse give it, of the first solar eclipse after tjdUt.
double LibraryMagnitudeOfTheSolarEclipseAfter(double tjdUt)
{
    double tret[10] = {}, place[10] = {}, attr[20] = {};
    char serr[AS_MAXCH] = {};
    EXPECT_GT(swe_sol_eclipse_when_glob(tjdUt, SEFLG_SWIEPH, SE_ECL_ALLTYPES_SOLAR, tret, 0, serr), 0) << serr;
    EXPECT_GE(swe_sol_eclipse_where(tret[0], SEFLG_SWIEPH, place, attr, serr), 0) << serr;
    swe_close();
    return attr[8];
}

TEST(EventsAlmanac, EclipsesOfTwoYearsAsPublished)
{
    const ProcessRun run =
        RunEvents(Span("2024-01-01", "2026-01-01", {"--kinds", "eclipse", "--bodies", "mercury", "--format", "csv"}));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_FALSE(lines.empty());
    const std::vector<std::string> header = CsvFields(lines[0]);
    const auto column = [&header](const std::string& name) { return ColumnOf(header, name); };
    std::vector<std::string> found;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::vector<std::string> row = CsvFields(lines[i]);
        ASSERT_EQ(row.size(), header.size()) << lines[i];
        const std::string date = row[column("moment")].substr(0, 10);
        const std::string eclipse = row[column("eclipse")];
        found.push_back(date + " " + row[column("event")] + " " + eclipse);
        EXPECT_EQ(row[column("sign")], "") << lines[i];
        EXPECT_EQ(row[column("body")], eclipse == "solar" ? "Sun" : "Moon");
        // A solar eclipse's magnitude, a lunar one's umbral magnitude.
        EXPECT_EQ(row[column(eclipse == "solar" ? "umbral_magnitude" : "magnitude")], "") << lines[i];
        const double magnitude = std::stod(row[column(eclipse == "solar" ? "magnitude" : "umbral_magnitude")]);
        if (date == "2024-03-25") {
            // A penumbral eclipse (penumbral magnitude 0.9577 published):
            // its umbral magnitude negative, as canons give it.
            EXPECT_LT(magnitude, -0.1);
            EXPECT_NEAR(std::stod(row[column("penumbral_magnitude")]), 0.9577, 0.002);
        }
        if (date == "2025-03-14") {
            EXPECT_NEAR(magnitude, 1.178, 0.002);
            EXPECT_NEAR(std::stod(row[column("penumbral_magnitude")]), 2.259, 0.002);
            EXPECT_EQ(row[column("place_longitude")], "");
        }
        if (date == "2024-04-08") {
            EXPECT_NEAR(magnitude, LibraryMagnitudeOfTheSolarEclipseAfter(swe_julday(2024, 4, 1, 0, SE_GREG_CAL)),
                        1e-5);
            EXPECT_NEAR(magnitude, 1.0575, 0.00005);
            EXPECT_NEAR(std::stod(row[column("place_longitude")]), -104.1, 0.2);
            EXPECT_NEAR(std::stod(row[column("place_latitude")]), 25.3, 0.2);
            EXPECT_EQ(row[column("penumbral_magnitude")], "");
        }
    }
    EXPECT_EQ(found, (std::vector<std::string>{
                         "2024-03-25 penumbral lunar", "2024-04-08 total solar", "2024-09-18 partial lunar",
                         "2024-10-02 annular solar", "2025-03-14 total lunar", "2025-03-29 partial solar",
                         "2025-09-07 total lunar", "2025-09-21 partial solar"}));

    // The text says the same in words: "total solar, magnitude 1.0575 at
    // 104.1542 W 25.2855 N", "total lunar, umbral magnitude 1.1781, penumbral
    // 2.2597".
    const ProcessRun text = RunEvents(Span("2024-01-01", "2026-01-01", {"--kinds", "eclipse", "--bodies", "mercury"}));
    ASSERT_EQ(text.status, 0) << text.err;
    const std::regex solar(R"(solar, magnitude ([0-9.]+) at ([0-9.]+) ([EW]) ([0-9.]+) ([NS])$)");
    const std::regex lunar(R"(lunar, umbral magnitude ([0-9.]+), penumbral ([0-9.]+)$)");
    std::set<std::string> checked;
    for (const std::string& line : Lines(text.out)) {
        std::smatch m;
        const std::string date = line.substr(0, 10);
        if (date == "2024-04-08") {
            ASSERT_TRUE(std::regex_search(line, m, solar)) << line;
            EXPECT_NEAR(std::stod(m[1]), 1.0566, 0.002) << line;
            EXPECT_NEAR(std::stod(m[2]) * (m[3] == "W" ? -1 : 1), -104.1, 0.2) << line;
            EXPECT_NEAR(std::stod(m[4]) * (m[5] == "S" ? -1 : 1), 25.3, 0.2) << line;
            checked.insert(date);
        }
        if (date == "2025-03-14") {
            ASSERT_TRUE(std::regex_search(line, m, lunar)) << line;
            EXPECT_NEAR(std::stod(m[1]), 1.178, 0.002) << line;
            EXPECT_NEAR(std::stod(m[2]), 2.259, 0.002) << line;
            checked.insert(date);
        }
    }
    EXPECT_EQ(checked, (std::set<std::string>{"2024-04-08", "2025-03-14"}));
}

// Every almanac kind over a span whose first months lack Chiron's and
// Pholus' data: the same bytes on standard output and error from one thread
// and from several, in each format, and one notice for each search the gap
// stopped, over the slices it spans.
TEST(EventsAlmanac, OutputDoesNotDependOnTheThreads)
{
    const Env stamp{{"SOURCE_DATE_EPOCH", "1800000000"}};
    for (const char* format : {"text", "csv", "json", "ics"}) {
        const Args span = Span("1799-07-01", "1801-01-01",
                               {"--kinds", "aspect,quarter,eclipse,retrograde,void", "--bodies",
                                "sun,moon,mercury,chiron,pholus", "--format", format});
        std::optional<ProcessRun> one;
        for (const char* threads : {"1", "2", "3"}) {
            Args args = span;
            args.insert(args.end(), {"--threads", threads});
            const ProcessRun run = RunEvents(args, stamp);
            EXPECT_EQ(run.status, 0);
            if (!one) {
                one = run;
                EXPECT_GT(Lines(run.out).size(), 100u);
                for (const char* search : {"Sun (0) and Chiron (15): aspects from 1799-07-01T00:00:00Z to 1800-",
                                           "Moon (1) and Chiron (15): aspects from 1799-07-01T00:00:00Z to 1800-",
                                           "Moon (1) and Pholus (16): aspects from 1799-07-01T00:00:00Z to 1800-",
                                           "Chiron (15) and Pholus (16): aspects from 1799-07-01T00:00:00Z to 1800-",
                                           "Chiron (15): retrograde periods from 1799-07-01T00:00:00Z to 1800-"}) {
                    EXPECT_EQ(Occurrences(run.err, search), 1u) << search << "\n" << run.err;
                }
                for (const char* kind : {"aspect", "quarter", "eclipse", "retrograde", "void"})
                    EXPECT_GT(Occurrences(run.out, kind), 0u) << format << " " << kind;
                continue;
            }
            EXPECT_TRUE(run.out == one->out) << format << " on " << threads << " threads differs";
            EXPECT_EQ(run.err, one->err);
        }
    }
}

// ---------------------------------------------------------------------------
// Calendar files, read by real calendar programs.

const char* const kSignNames[] = {"Aries", "Taurus",      "Gemini",    "Cancer",   "Leo",      "Virgo",
                                  "Libra", "Scorpio", "Sagittarius", "Capricorn", "Aquarius", "Pisces"};

// The seconds since 1970 of a UT moment as python3-icalendar writes it,
// 2027-01-07T20:24:24Z.
std::time_t UnixSecondsOf(const std::string& moment)
{
    std::tm tm{};
    EXPECT_NE(strptime(moment.c_str(), "%Y-%m-%dT%H:%M:%SZ", &tm), nullptr) << moment;
    return timegm(&tm);
}

// The local time of a moment in a zone, to the minute, by the C library's
// own zone code: "2027-01-07 21:24".
std::string LocalMinute(std::time_t seconds, const char* zone)
{
    const char* saved = std::getenv("TZ");
    const std::string before = saved ? saved : "";
    setenv("TZ", zone, 1);
    tzset();
    std::tm local{};
    localtime_r(&seconds, &local);
    if (saved) setenv("TZ", before.c_str(), 1); else unsetenv("TZ");
    tzset();
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// khal with a configuration, a database and a calendar folder of its own in
// a temporary folder, never the user's, in its own local zone.
class Khal {
public:
    explicit Khal(const std::string& zone)
    {
        folder_.Write("config", "[calendars]\n[[sky]]\npath = " + folder_.Path() + "/sky\ntype = calendar\n"
                                "[locale]\nlocal_timezone = " + zone + "\ndefault_timezone = " + zone + "\n"
                                "timeformat = %H:%M\ndateformat = %Y-%m-%d\nlongdateformat = %Y-%m-%d\n"
                                "datetimeformat = %Y-%m-%d %H:%M\nlongdatetimeformat = %Y-%m-%d %H:%M\n"
                                "[sqlite]\npath = " + folder_.Path() + "/khal.db\n");
        std::filesystem::create_directory(folder_.Path() + "/sky");
    }
    ProcessRun Run(const Args& args) const
    {
        Args all{"-c", folder_.Path() + "/config"};
        all.insert(all.end(), args.begin(), args.end());
        const std::string home = folder_.Path();
        return qsez::test::RunProgram(
            KHAL, all, {{"HOME", home}, {"XDG_CONFIG_HOME", home}, {"XDG_DATA_HOME", home}, {"LC_ALL", "C.UTF-8"}});
    }
    std::string Write(const std::string& calendar) const
    {
        folder_.Write("events.ics", calendar);
        return folder_.Path() + "/events.ics";
    }

private:
    qsez::test::DataFolder folder_;
};

// A year of lunations as a calendar file: python3-icalendar reads every event
// at the moment the library's elongation crosses 0 or 180 degrees, with a
// summary naming the Moon's sign then; khal imports it and lists each at its
// local time in Berlin as an instant (by the C library's zone code), and a second import
// of the same file leaves it with as many events as before.
TEST(EventsCalendar, AYearOfLunationsInPythonIcalendarAndKhal)
{
    const ProcessRun run = RunEvents(Years(2027, 2028, {"--kinds", "lunation", "--format", "ics"}),
                                     {{"SOURCE_DATE_EPOCH", "1800000000"}});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const Khal khal("Europe/Berlin");
    const std::string file = khal.Write(run.out);

    const ProcessRun read = qsez::test::RunProgram(PYTHON3, {READ_ICALENDAR, file}, {});
    ASSERT_EQ(read.status, 0) << read.err;
    const nlohmann::json calendar = nlohmann::json::parse(read.out);
    EXPECT_EQ(calendar.at("version"), "2.0");
    EXPECT_EQ(calendar.at("errors"), nlohmann::json::array());
    const nlohmann::json& events = calendar.at("events");
    ASSERT_EQ(events.size(), 25u);  // 13 new and 12 full Moons in 2027
    const auto elongation = [](double t) { return LibraryAt(t, 1).longitude - LibraryAt(t, 0).longitude; };
    std::vector<std::string> expectedListing;
    std::set<std::string> uids;
    for (const nlohmann::json& event : events) {
        const std::string start = event.at("dtstart");
        const double t = DayNumberOf(start);
        const bool full = std::abs(Wrapped(elongation(t) - 180)) < 1;
        const double target = full ? 180 : 0;
        EXPECT_LT(Wrapped(elongation(t - kSecond) - target), 0) << event.dump();
        EXPECT_GT(Wrapped(elongation(t + kSecond) - target), 0) << event.dump();
        const std::string summary = std::string(full ? "Full" : "New") + " Moon in " +
                                    kSignNames[static_cast<int>(LibraryAt(t, 1).longitude / 30) % 12];
        EXPECT_EQ(event.at("summary"), summary);
        EXPECT_EQ(event.at("dtstamp"), "2027-01-15T08:00:00Z");  // date -u -d @1800000000
        // The moment to the minute, what happened and where it is written:
        // 2027-01-07T20:24:24Z gives 20270107T2024Z-...@quorvane.example.
        const std::string minute = start.substr(0, 4) + start.substr(5, 2) + start.substr(8, 5) + start.substr(14, 2);
        EXPECT_EQ(event.at("uid"), minute + "Z-lunation-moon-" + (full ? "full" : "new") +
                                       "-tropical@quorvane.example");
        uids.insert(event.at("uid").get<std::string>());
        // An instant starts and ends at its minute: not an hour's block.
        const std::string minuteInBerlin = LocalMinute(UnixSecondsOf(start), "Europe/Berlin");
        expectedListing.push_back(minuteInBerlin + " " + minuteInBerlin + " " + summary);
    }
    EXPECT_EQ(uids.size(), events.size());

    const Args list{"list", "--format", "{start} {end} {title}", "--day-format", "", "2027-01-01", "2028-01-01"};
    for (int import = 1; import <= 2; ++import) {
        const ProcessRun imported = khal.Run({"import", "--batch", "-a", "sky", file});
        ASSERT_EQ(imported.status, 0) << imported.err;
        const ProcessRun listed = khal.Run(list);
        ASSERT_EQ(listed.status, 0) << listed.err;
        std::vector<std::string> lines;
        for (const std::string& line : Lines(listed.out))
            if (!line.empty()) lines.push_back(line);
        EXPECT_EQ(lines, expectedListing) << "after import " << import;
    }
}

const std::vector<std::string> kSignAbbreviations = {"AR", "TA", "GE", "CN", "LE", "VI",
                                                     "LI", "SC", "SA", "CP", "AQ", "PI"};

// A run's events as JSON Lines, and as a calendar file read back by
// python3-icalendar (read_icalendar.py's JSON).
struct CalendarBesideJson {
    nlohmann::json calendar = {{"events", nlohmann::json::array()}, {"errors", nlohmann::json::array()}};
    std::vector<nlohmann::json> json;
};

CalendarBesideJson ReadCalendarBesideJson(const Args& span)
{
    CalendarBesideJson read;
    Args asJson = span, asIcs = span;
    asJson.insert(asJson.end(), {"--format", "json"});
    asIcs.insert(asIcs.end(), {"--format", "ics"});
    const ProcessRun json = RunEvents(asJson);
    const ProcessRun ics = RunEvents(asIcs);
    EXPECT_EQ(json.status, 0) << json.err;
    EXPECT_EQ(ics.status, 0) << ics.err;
    qsez::test::DataFolder folder;
    folder.Write("events.ics", ics.out);
    const ProcessRun calendar = qsez::test::RunProgram(PYTHON3, {READ_ICALENDAR, folder.Path() + "/events.ics"}, {});
    EXPECT_EQ(calendar.status, 0) << calendar.err;
    if (json.status != 0 || ics.status != 0 || calendar.status != 0) return read;
    read.calendar = nlohmann::json::parse(calendar.out);
    read.json = JsonLines(json.out);
    return read;
}

// Mercury's year as a calendar: the same events as its JSON Lines, each
// summary saying what happened in words and, for a station, where, to the
// arcminute, with the sign's name; each UID the moment to the minute.
TEST(EventsCalendar, StationsAndIngressesInWords)
{
    const Args span = Years(2027, 2028, {"--bodies", "Mercury"});
    const CalendarBesideJson read = ReadCalendarBesideJson(span);
    const nlohmann::json& events = read.calendar.at("events");
    const std::vector<nlohmann::json>& expected = read.json;
    ASSERT_EQ(events.size(), expected.size());
    const std::vector<std::string>& abbreviations = kSignAbbreviations;
    int stations = 0;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const nlohmann::json& event = events[i];
        const nlohmann::json& fields = expected[i];
        EXPECT_EQ(event.at("dtstart"), fields.at("moment"));
        const std::size_t sign =
            std::find(abbreviations.begin(), abbreviations.end(), fields.at("sign")) - abbreviations.begin();
        ASSERT_LT(sign, 12u) << fields.dump();
        const std::string summary = event.at("summary");
        const std::string uidStart = event.at("uid").get<std::string>().substr(0, 14);
        const std::string moment = fields.at("moment");
        EXPECT_EQ(uidStart, moment.substr(0, 4) + moment.substr(5, 2) + moment.substr(8, 5) + moment.substr(14, 2) +
                                "Z")
            << event.dump();
        if (fields.at("kind") == "ingress") {
            EXPECT_EQ(summary, std::string("Mercury enters ") + kSignNames[sign] +
                                   (fields.at("motion") == "retrograde" ? " (retrograde)" : ""));
            continue;
        }
        ++stations;
        int degrees = -1, minutes = -1;
        char name[16] = {};
        const std::string prefix = "Mercury turns " + fields.at("event").get<std::string>() + " at ";
        ASSERT_TRUE(summary.starts_with(prefix)) << summary;
        ASSERT_EQ(std::sscanf(summary.c_str() + prefix.size(), "%d\u00B0%d\u2032 %15s", &degrees, &minutes, name), 3)
            << summary;
        EXPECT_STREQ(name, kSignNames[sign]) << summary;
        const double arcminutes = (fields.at("longitude").get<double>() - 30.0 * sign) * 60.0;
        EXPECT_LE(std::abs(degrees * 60 + minutes - arcminutes), 0.5) << summary << " " << fields.dump();
        EXPECT_LT(minutes, 60);
    }
    EXPECT_GE(stations, 6);  // Mercury turns retrograde three or four times a year, and direct as often
}

// Every kind's calendar entries, read back by python3-icalendar beside the
// same run's JSON Lines: each entry is transparent (an almanac never makes
// its reader busy), carries its kind as its category, lasts no time when
// its row is an instant and lasts its period when the row has an end, and
// says "sidereal" in its summary when the run is sidereal, and only then.
TEST(EventsCalendar, EntriesAreTransparentInstantsOrPeriodsOfTheirKind)
{
    for (const char* zodiac : {"tropical", "sidereal"}) {
        const CalendarBesideJson read = ReadCalendarBesideJson(
            Years(2027, 2028, {"--kinds", "all", "--bodies", "sun,moon,mercury,mars,saturn", "--zodiac", zodiac}));
        const nlohmann::json& events = read.calendar.at("events");
        ASSERT_EQ(events.size(), read.json.size()) << zodiac;
        std::set<std::string> kinds;
        for (std::size_t i = 0; i < events.size(); ++i) {
            const nlohmann::json& event = events[i];
            const nlohmann::json& row = read.json[i];
            const std::string kind = row.at("kind");
            kinds.insert(kind);
            EXPECT_EQ(event.at("transp"), "TRANSPARENT") << event.dump();
            EXPECT_EQ(event.at("categories"), nlohmann::json::array({kind})) << event.dump();
            if (row.contains("end") && !row.at("end").is_null()) {
                EXPECT_EQ(event.at("dtend"), row.at("end")) << event.dump();
                EXPECT_EQ(event.at("duration"), nullptr) << event.dump();
            } else {
                EXPECT_EQ(event.at("dtend"), nullptr) << event.dump();
                EXPECT_EQ(event.at("duration"), 0.0) << event.dump();
            }
            const std::string summary = event.at("summary");
            EXPECT_EQ(summary.find("sidereal") != std::string::npos, std::string(zodiac) == "sidereal") << summary;
        }
        // Every kind was there to be checked.
        for (const qsez::KindRecord* record : qsez::EventKinds())
            EXPECT_EQ(kinds.count(record->name), 1u) << zodiac << ": no " << record->name << " in 2027";
    }
}

// The almanac's kinds of 2025 as a calendar, read by python3-icalendar: the
// same events as the JSON Lines, a period from DTSTART at its start to
// DTEND at its end and any other at its moment alone, summaries in words
// made of the JSON's fields, and a UID of its own each.
TEST(EventsCalendar, AlmanacPeriodsAndSummariesInWords)
{
    const Args span = Span("2025-01-01", "2026-01-01",
                           {"--kinds", "aspect,quarter,eclipse,retrograde,void", "--bodies", "moon,mercury,venus",
                            "--aspects", "conjunction"});
    const CalendarBesideJson read = ReadCalendarBesideJson(span);
    EXPECT_EQ(read.calendar.at("errors"), nlohmann::json::array());
    const nlohmann::json& events = read.calendar.at("events");
    const std::vector<nlohmann::json>& expected = read.json;
    ASSERT_EQ(events.size(), expected.size());
    const auto signName = [](const nlohmann::json& abbreviation) {
        const auto at = std::ranges::find(kSignAbbreviations, abbreviation.get<std::string>());
        EXPECT_NE(at, kSignAbbreviations.end()) << abbreviation;
        return std::string(kSignNames[(at - kSignAbbreviations.begin()) % 12]);
    };
    // "21°51′ Aries" read back and held to the longitude, to half an arcminute.
    const auto expectPosition = [](const std::string& text, double longitude) {
        int degrees = -1, minutes = -1;
        char name[16] = {};
        ASSERT_EQ(std::sscanf(text.c_str(), "%d\u00B0%d\u2032 %15s", &degrees, &minutes, name), 3) << text;
        const int sign = static_cast<int>(std::ranges::find(kSignNames, std::string(name)) - std::begin(kSignNames));
        ASSERT_LT(sign, 12) << text;
        EXPECT_LE(std::abs(Wrapped((sign * 30 + degrees + minutes / 60.0) - longitude) * 60), 0.5) << text;
    };
    std::set<std::string> uids, kinds;
    for (std::size_t i = 0; i < events.size(); ++i) {
        const nlohmann::json& event = events[i];
        const nlohmann::json& fields = expected[i];
        const std::string kind = fields.at("kind");
        const std::string summary = event.at("summary");
        kinds.insert(kind);
        uids.insert(event.at("uid").get<std::string>());
        EXPECT_EQ(event.at("dtstart"), fields.at("moment"));
        const bool period = kind == "retrograde" || kind == "void";
        EXPECT_EQ(event.at("dtend"), period ? fields.at("end") : nlohmann::json()) << fields.dump();
        if (period) EXPECT_GT(event.at("dtend").get<std::string>(), event.at("dtstart").get<std::string>());
        if (kind == "aspect") {
            EXPECT_EQ(summary, fields.at("body").get<std::string>() + " conjunction " +
                                   fields.at("other_body").get<std::string>());
        } else if (kind == "quarter") {
            EXPECT_EQ(summary, std::string(fields.at("event") == "first" ? "First" : "Last") + " quarter Moon in " +
                                   signName(fields.at("sign")));
        } else if (kind == "void") {
            EXPECT_EQ(summary, "Moon void of course until it enters " + signName(fields.at("next_sign")));
        } else if (kind == "retrograde") {
            const std::string prefix = fields.at("body").get<std::string>() + " retrograde from ";
            ASSERT_TRUE(summary.starts_with(prefix)) << summary;
            const std::size_t to = summary.find(" to ");
            ASSERT_NE(to, std::string::npos) << summary;
            expectPosition(summary.substr(prefix.size(), to - prefix.size()), fields.at("longitude"));
            expectPosition(summary.substr(to + 4), fields.at("end_longitude"));
        }
    }
    EXPECT_EQ(uids.size(), events.size());
    EXPECT_EQ(kinds, (std::set<std::string>{"aspect", "quarter", "eclipse", "retrograde", "void"}));
    // The eclipses of 2025, in words.
    std::vector<std::string> eclipses;
    for (const nlohmann::json& event : events) {
        const std::string summary = event.at("summary");
        if (summary.ends_with(" eclipse")) eclipses.push_back(event.at("dtstart").get<std::string>().substr(0, 10) + " " + summary);
    }
    EXPECT_EQ(eclipses, (std::vector<std::string>{"2025-03-14 Total lunar eclipse", "2025-03-29 Partial solar eclipse",
                                                  "2025-09-07 Total lunar eclipse",
                                                  "2025-09-21 Partial solar eclipse"}));
    // The total lunar eclipse of 14 March 2025 as published: umbral
    // magnitude 1.178, penumbral 2.259.
    const auto march = std::ranges::find_if(events, [](const nlohmann::json& event) {
        return event.at("dtstart").get<std::string>().starts_with("2025-03-14") &&
               event.at("summary") == "Total lunar eclipse";
    });
    ASSERT_NE(march, events.end());
    double umbral = 0, penumbral = 0;
    ASSERT_EQ(std::sscanf(march->at("description").get<std::string>().c_str(),
                          "umbral magnitude %lf, penumbral magnitude %lf", &umbral, &penumbral),
              2)
        << march->dump();
    EXPECT_NEAR(umbral, 1.178, 0.002);
    EXPECT_NEAR(penumbral, 2.259, 0.002);
}

// ---------------------------------------------------------------------------
// Aspects' periods within an orb (--orb).

// The first body's longitude less the second's less the angle, from the
// library, within (-180, 180].
double SeparationAt(double tjdUt, const nlohmann::json& row)
{
    return Wrapped(LibraryAt(tjdUt, row.at("id")).longitude - LibraryAt(tjdUt, row.at("other_id")).longitude -
                   row.at("angle").get<double>());
}

// The largest separation from the angle between two moments, scanned every
// hour and at both ends.
double WidestSeparation(double from, double to, const nlohmann::json& row)
{
    constexpr double kHour = 1.0 / 24;
    double widest = std::abs(SeparationAt(to, row));
    for (double t = from; t < to; t += kHour) widest = std::max(widest, std::abs(SeparationAt(t, row)));
    return widest;
}

// A period's identity in the rows: the pair, the angle, its start and end.
using PeriodKey = std::tuple<int, int, int, std::string, std::string>;

PeriodKey PeriodOfRow(const nlohmann::json& row)
{
    return {row.at("id"), row.at("other_id"), row.at("angle"), row.at("start"), row.at("end")};
}

// The aspects of six bodies over half a year, each with its period within
// 4 degrees, in New York's local time. Against the library: the separation
// from the angle lies outside the orb a second before the start and after
// the end, and inside a second after the start and before the end, and
// never leaves the orb in between (scanned every hour), so each period is
// whole even where it reaches outside the span. Two exact rows of a pair
// and angle share a period exactly when the separation stays within the
// orb between them. The local columns of start and end are as zdump gives
// them, and the text shows both with their local time.
TEST(EventsAspectPeriods, EdgesMeetTheOrbAndHoldTheExactsBetween)
{
    constexpr double kOrb = 4;
    const Args span = Span("2027-01-01", "2027-07-01",
                           {"--kinds", "aspect", "--bodies", "sun,mercury,venus,mars,jupiter,saturn", "--orb", "4",
                            "--tz", "America/New_York"});
    Args json = span;
    json.insert(json.end(), {"--format", "json"});
    const ProcessRun jsonRun = RunEvents(json);
    const ProcessRun textRun = RunEvents(span);
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;
    ASSERT_EQ(textRun.status, 0) << textRun.err;
    EXPECT_EQ(jsonRun.err, "");
    const std::vector<nlohmann::json> rows = JsonLines(jsonRun.out);
    ASSERT_GT(rows.size(), 20u);

    const std::vector<qsez::ZdumpLine> transitions = qsez::Zdump("America/New_York", 2024, 2030);
    std::set<PeriodKey> checked;
    bool startsBeforeSpan = false;
    for (const nlohmann::json& row : rows) {
        SCOPED_TRACE(row.dump());
        const double start = row.at("start_jd_ut"), end = row.at("end_jd_ut");
        const double moment = row.at("jd_ut");
        EXPECT_NEAR(DayNumberOf(row.at("start")), start, 0.51 * kSecond);
        EXPECT_NEAR(DayNumberOf(row.at("end")), end, 0.51 * kSecond);
        EXPECT_LE(start, moment);
        EXPECT_LE(moment, end);
        qsez::test::ExpectAsZdumpGivesIt(transitions, {row.at("start"), row.at("start_local"), row.at("start_zone")});
        qsez::test::ExpectAsZdumpGivesIt(transitions, {row.at("end"), row.at("end_local"), row.at("end_zone")});
        const std::string shown = "within the orb from " + row.at("start").get<std::string>() + " (" +
                                  row.at("start_local").get<std::string>() + " " +
                                  row.at("start_zone").get<std::string>() + ") until " +
                                  row.at("end").get<std::string>() + " (" + row.at("end_local").get<std::string>() +
                                  " " + row.at("end_zone").get<std::string>() + ")";
        EXPECT_NE(textRun.out.find(shown), std::string::npos) << shown;
        startsBeforeSpan = startsBeforeSpan || row.at("start") < "2027-01-01";
        if (!checked.insert(PeriodOfRow(row)).second) continue;
        EXPECT_GT(std::abs(SeparationAt(start - kSecond, row)), kOrb);
        EXPECT_LT(std::abs(SeparationAt(start + kSecond, row)), kOrb);
        EXPECT_LT(std::abs(SeparationAt(end - kSecond, row)), kOrb);
        EXPECT_GT(std::abs(SeparationAt(end + kSecond, row)), kOrb);
        EXPECT_LE(WidestSeparation(start + kSecond, end - kSecond, row), kOrb);
    }
    EXPECT_TRUE(startsBeforeSpan);

    // Consecutive exact rows of each pair and angle.
    std::map<std::tuple<int, int, int>, const nlohmann::json*> previous;
    int shared = 0, apart = 0;
    for (const nlohmann::json& row : rows) {
        const nlohmann::json*& last = previous[{row.at("id"), row.at("other_id"), row.at("angle")}];
        if (last != nullptr) {
            const double widest = WidestSeparation(last->at("jd_ut"), row.at("jd_ut"), row);
            SCOPED_TRACE(last->dump() + "\n" + row.dump());
            if (std::abs(widest - kOrb) > 0.01) {
                EXPECT_EQ(PeriodOfRow(*last) == PeriodOfRow(row), widest < kOrb);
            }
            (widest < kOrb ? shared : apart) += 1;
        }
        last = &row;
    }
    EXPECT_GT(shared, 0);
    EXPECT_GT(apart, 0);
    swe_close();
}

// The great conjunction of 1980-81, a retrograde triple pass: within 3
// degrees one period holds all three exact moments; within 1 degree the
// separation from 4 March to 24 July 1981 leaves the orb (WidestSeparation
// says so) and the third has a period of its own; within 0 degrees each is
// its own moment. A span that starts after
// the first exact moment gives the other two with the same whole period,
// and its calendar the same single event: from the period's start to its
// end, all three moments in its description, and the same UID.
TEST(EventsAspectPeriods, TriplePassIsOnePeriodWithThreeExacts)
{
    const Args pair = {"--kinds", "aspect", "--bodies", "jupiter,saturn", "--aspects", "conjunction"};
    const auto rowsOf = [&pair](const std::string& from, const char* orb) {
        Args args = Span(from, "1982-01-01", pair);
        args.insert(args.end(), {"--orb", orb, "--format", "json"});
        const ProcessRun run = RunEvents(args);
        EXPECT_EQ(run.status, 0) << run.err;
        return JsonLines(run.out);
    };
    const std::vector<nlohmann::json> wide = rowsOf("1980-01-01", "3");
    ASSERT_EQ(wide.size(), 3u);
    for (const nlohmann::json& row : wide) EXPECT_EQ(PeriodOfRow(row), PeriodOfRow(wide[0])) << row.dump();
    EXPECT_LT(WidestSeparation(wide[0].at("jd_ut"), wide[2].at("jd_ut"), wide[0]), 3);

    const std::vector<nlohmann::json> narrow = rowsOf("1980-01-01", "1");
    ASSERT_EQ(narrow.size(), 3u);
    EXPECT_GT(WidestSeparation(narrow[1].at("jd_ut"), narrow[2].at("jd_ut"), narrow[0]), 1);
    EXPECT_EQ(PeriodOfRow(narrow[0]), PeriodOfRow(narrow[1]));
    EXPECT_LT(narrow[1].at("end").get<std::string>(), narrow[2].at("start").get<std::string>());

    // With no orb at all each period is its exact moment alone.
    for (const nlohmann::json& row : rowsOf("1980-01-01", "0")) {
        EXPECT_EQ(row.at("start"), row.at("moment"));
        EXPECT_EQ(row.at("end"), row.at("moment"));
    }

    const std::vector<nlohmann::json> later = rowsOf("1981-01-01", "3");
    ASSERT_EQ(later.size(), 2u);
    for (std::size_t i = 0; i < later.size(); ++i) {
        EXPECT_EQ(later[i].at("moment"), wide[i + 1].at("moment"));
        EXPECT_EQ(PeriodOfRow(later[i]), PeriodOfRow(wide[0]));
    }

    const auto calendarOf = [&pair](const std::string& from) {
        Args args = Span(from, "1982-01-01", pair);
        args.insert(args.end(), {"--orb", "3"});
        return ReadCalendarBesideJson(args).calendar;
    };
    const nlohmann::json whole = calendarOf("1980-01-01");
    const nlohmann::json fromLater = calendarOf("1981-01-01");
    EXPECT_EQ(whole.at("errors"), nlohmann::json::array());
    ASSERT_EQ(whole.at("events").size(), 1u);
    ASSERT_EQ(fromLater.at("events").size(), 1u);
    const nlohmann::json& event = whole.at("events")[0];
    EXPECT_EQ(event.at("dtstart"), wide[0].at("start"));
    EXPECT_EQ(event.at("dtend"), wide[0].at("end"));
    EXPECT_EQ(event.at("summary"), "Jupiter conjunction Saturn");
    const std::string description = event.at("description");
    for (const nlohmann::json& row : wide)
        EXPECT_NE(description.find(row.at("moment").get<std::string>()), std::string::npos) << description;
    EXPECT_TRUE(event.at("uid").get<std::string>().starts_with("19801231T2124Z-")) << event.dump();
    for (const char* field : {"uid", "dtstart", "dtend", "description"})
        EXPECT_EQ(fromLater.at("events")[0].at(field), event.at(field)) << field;
    swe_close();
}

// A year of aspects among six bodies, the Moon included, with their
// periods: the exact rows are those of the same run without --orb; the
// calendar has one event a period, from its start to its end, at the rows'
// periods, with each row's moment in its period's description and a UID of
// its own; and every format gives the same bytes on 1, 2 and 3 threads.
// Periods cross the slices' ends: the span's first 180 days end on 30 March
// 1981, between the second and third exact conjunctions of Jupiter and
// Saturn, in one period within 6 degrees.
TEST(EventsAspectPeriods, EachExactOnceOnePeriodAnEventWhateverTheThreads)
{
    const Args bodies = {"--kinds", "aspect", "--bodies", "sun,moon,mercury,mars,jupiter,saturn"};
    Args span = Span("1980-10-01", "1981-10-01", bodies), plain = span;
    span.insert(span.end(), {"--orb", "6"});
    plain.insert(plain.end(), {"--format", "json"});
    const ProcessRun withoutOrb = RunEvents(plain);
    ASSERT_EQ(withoutOrb.status, 0) << withoutOrb.err;
    const CalendarBesideJson read = ReadCalendarBesideJson(span);
    std::vector<nlohmann::json> exacts = read.json;
    for (nlohmann::json& row : exacts)
        for (const char* field : {"start", "start_jd_ut", "end", "end_jd_ut"}) row.erase(field);
    EXPECT_EQ(exacts, JsonLines(withoutOrb.out));
    const auto jupiterSaturn = std::ranges::count_if(read.json, [](const nlohmann::json& row) {
        return row.at("body") == "Jupiter" && row.at("other_body") == "Saturn" && row.at("angle") == 0;
    });
    EXPECT_EQ(jupiterSaturn, 3);

    EXPECT_EQ(read.calendar.at("errors"), nlohmann::json::array());
    std::map<PeriodKey, std::vector<std::string>> periods;
    for (const nlohmann::json& row : read.json) periods[PeriodOfRow(row)].push_back(row.at("moment"));
    std::map<std::pair<std::string, std::string>, std::string> descriptions;  // by start and end
    std::set<std::string> uids;
    for (const nlohmann::json& event : read.calendar.at("events")) {
        descriptions[{event.at("dtstart"), event.at("dtend")}] += event.at("description").get<std::string>();
        uids.insert(event.at("uid").get<std::string>());
    }
    EXPECT_EQ(read.calendar.at("events").size(), periods.size());
    EXPECT_EQ(uids.size(), periods.size());
    for (const auto& [period, moments] : periods) {
        const auto found = descriptions.find({std::get<3>(period), std::get<4>(period)});
        ASSERT_NE(found, descriptions.end()) << std::get<3>(period);
        for (const std::string& moment : moments) EXPECT_NE(found->second.find(moment), std::string::npos) << moment;
    }

    const Env stamp{{"SOURCE_DATE_EPOCH", "1800000000"}};
    for (const char* format : {"text", "csv", "json", "ics"}) {
        std::optional<ProcessRun> one;
        for (const char* threads : {"1", "2", "3"}) {
            Args args = span;
            args.insert(args.end(), {"--tz", "Europe/Berlin", "--format", format, "--threads", threads});
            const ProcessRun run = RunEvents(args, stamp);
            EXPECT_EQ(run.status, 0) << run.err;
            if (!one) {
                one = run;
                EXPECT_GT(Lines(run.out).size(), 400u) << format;
                continue;
            }
            EXPECT_TRUE(run.out == one->out) << format << " on " << threads << " threads differs";
            EXPECT_EQ(run.err, one->err);
        }
    }
}

// A calendar needs events: a report or series refuses it with the reason,
// and a calendar file that meets the file-size limit ends at a whole line.
TEST(EventsCalendar, ReportRefusesItAndALimitedFileEndsAtAWholeLine)
{
    const ProcessRun report = qsez::test::RunProgram(SEZ_REPORT, {"--format", "ics", "1", "1", "2027", "0", "0", "0"},
                                                     {{"LC_ALL", "C"}});
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.out, "");
    EXPECT_TRUE(report.err.starts_with("sez-report: --format ics: a calendar file holds events")) << report.err;

    char path[] = "/tmp/qsez-events-ics-XXXXXX";
    close(mkstemp(path));
    const std::string script = "ulimit -f 8; \"$0\" events --from 1 1 1900 0 0 0 --to 1 1 2000 0 0 0 "
                               "--format ics >\"$1\"; echo $?";
    const ProcessRun run = qsez::test::RunProgram("/bin/bash", {"-c", script, SEZ_REPORT, path}, {});
    const std::string written = qsez::test::Slurp(path);
    unlink(path);
    EXPECT_TRUE(run.out.ends_with("3\n")) << run.out << run.err;
    EXPECT_GT(written.size(), 1000u);
    EXPECT_LE(written.size(), 8u * 1024);
    EXPECT_TRUE(written.ends_with("\r\n")) << written.substr(written.size() - 80);
    EXPECT_TRUE(written.starts_with("BEGIN:VCALENDAR\r\n"));
}

// ---------------------------------------------------------------------------
// The formats and the threads.

// The same bytes on standard output and error from one thread and from
// several, in each format, over a span in which Chiron, Pholus and Ceres
// have no data until 1800.
TEST(EventsThreads, OutputDoesNotDependOnTheThreads)
{
    // A calendar's DTSTAMP is fixed by SOURCE_DATE_EPOCH; the run's start
    // would do as well, were the runs certain to start in the same second.
    const Env stamp{{"SOURCE_DATE_EPOCH", "1800000000"}};
    for (const char* format : {"text", "csv", "json", "ics"}) {
        const Args span = Years(1798, 1802, {"--format", format});
        Args oneThread = span;
        oneThread.insert(oneThread.end(), {"--threads", "1"});
        const ProcessRun one = RunEvents(oneThread, stamp);
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_GT(Lines(one.out).size(), 1000u);
        EXPECT_EQ(Occurrences(one.err, kAccuracyNoticeLine), 1u);
        for (const char* threads : {"2", "3"}) {
            Args more = span;
            more.insert(more.end(), {"--threads", threads});
            const ProcessRun run = RunEvents(more, stamp);
            EXPECT_EQ(run.status, 0);
            EXPECT_TRUE(run.out == one.out) << format << " on " << threads << " threads differs";
            EXPECT_EQ(run.err, one.err);
        }
    }
}

// One line a event in text; CSV with a header and the same events; JSON
// Lines with the same fields, each line strict JSON. In each the moment is
// ISO 8601 in the proleptic Gregorian calendar, the day its jd_ut counts,
// also across 1582, where the typed fields count in the Julian calendar.
TEST(EventsFormats, TextCsvAndJsonHoldTheSameEvents)
{
    for (const Args& span : {
             Args{"--from", "3", "1", "2027", "0", "0", "0", "--to", "4", "1", "2027", "0", "0", "0"},
             // Julian 25 September 1582 to Gregorian 25 October.
             Args{"--from", "9", "25", "1582", "0", "0", "0", "--to", "10", "25", "1582", "0", "0", "0"},
         }) {
        SCOPED_TRACE(span[3]);
        const auto with = [&span](const char* format) {
            Args args = span;
            args.insert(args.end(), {"--bodies", "sun,mercury,moon", "--format", format});
            return args;
        };
        const ProcessRun text = RunEvents(with("text"));
        const ProcessRun csv = RunEvents(with("csv"));
        const ProcessRun json = RunEvents(with("json"));
        ASSERT_EQ(text.status + csv.status + json.status, 0);
        const std::vector<std::string> textLines = Lines(text.out);
        const std::vector<std::string> csvLines = Lines(csv.out);
        const std::vector<nlohmann::json> events = JsonLines(json.out);
        ASSERT_GT(events.size(), 10u);
        ASSERT_EQ(csvLines.size(), events.size() + 1);
        // The text's heading names the zodiac, as the issue asks.
        ASSERT_EQ(textLines.size(), events.size() + 1);
        EXPECT_EQ(textLines[0], "Geocentric Tropical Zodiac");
        EXPECT_EQ(csvLines[0], "moment,jd_ut,zodiac,id,body,kind,event,sign,from_sign,motion,longitude,speed\r");
        if (span[3] == "2027") {
            const char* equinox =
                "2027-03-20T20:24:42Z  Sun        ingress    0.0000   0.9933  enters AR from PI, direct";
            EXPECT_NE(std::find(textLines.begin(), textLines.end(), equinox), textLines.end()) << text.out;
        } else {
            EXPECT_EQ(events.front().at("moment").get<std::string>().substr(0, 8), "1582-10-") << json.out;
        }
        for (std::size_t i = 0; i < events.size(); ++i) {
            const nlohmann::json& e = events[i];
            const std::string moment = e.at("moment");
            EXPECT_NEAR(DayNumberOf(moment), e.at("jd_ut").get<double>(), 0.5 * kSecond + 1e-9) << moment;
            EXPECT_EQ(textLines[i + 1].substr(0, 20), moment);
            EXPECT_EQ(csvLines[i + 1].substr(0, 21), moment + ",");
            EXPECT_EQ(e.at("zodiac"), "tropical");
            EXPECT_EQ(e.at("from_sign").is_null(), e.at("kind") != "ingress") << e.dump();
            const std::string fields = e.at("body").get<std::string>() + "," + e.at("kind").get<std::string>() +
                                       "," + e.at("event").get<std::string>() + "," + e.at("sign").get<std::string>() +
                                       ",";
            EXPECT_NE(csvLines[i + 1].find(fields), std::string::npos) << csvLines[i + 1];
            if (e.at("kind") != "ingress") continue;
            // The signs entered and left are where the library puts the body
            // a minute after and before; the text and CSV name the same.
            const double jdUt = e.at("jd_ut");
            const std::string sign = e.at("sign");
            const std::string from = e.at("from_sign");
            EXPECT_EQ(sign, SignAt(jdUt + 60 * kSecond, e.at("id"))) << e.dump();
            EXPECT_EQ(from, SignAt(jdUt - 60 * kSecond, e.at("id"))) << e.dump();
            EXPECT_NE(textLines[i + 1].find("enters " + sign + " from " + from + ","), std::string::npos)
                << textLines[i + 1];
            const std::vector<std::string> record = CsvFields(csvLines[i + 1]);
            ASSERT_EQ(record.size(), 12u) << csvLines[i + 1];
            EXPECT_EQ(record[7], sign);
            EXPECT_EQ(record[8], from);
        }
    }
}

// The text takes the locale's decimal point, CSV and JSON never; the
// sidereal zodiac moves the ingresses by the ayanamsa, some 24 days.
TEST(EventsFormats, DecimalCommaAndSiderealZodiac)
{
    const Args span = Years(2027, 2028, {"--bodies", "sun"});
    const ProcessRun comma = RunEvents(span, {{"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_EQ(comma.status, 0);
    EXPECT_NE(comma.out.find("    0,0000   0,9933  enters AR from PI"), std::string::npos) << comma.out;
    Args siderealText = span;
    siderealText.push_back("--sidereal");
    EXPECT_TRUE(RunEvents(siderealText).out.starts_with("Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)\n"));

    Args sidereal = span;
    sidereal.insert(sidereal.end(), {"--zodiac", "Sidereal", "--format", "json"});
    const ProcessRun run = RunEvents(sidereal);
    ASSERT_EQ(run.status, 0);
    const std::vector<nlohmann::json> events = JsonLines(run.out);
    ASSERT_EQ(events.size(), 12u);
    EXPECT_EQ(events[3].at("sign"), "AR");
    EXPECT_EQ(events[3].at("zodiac"), "sidereal");
    const double ayanamsaDays = DayNumberOf(events[3].at("moment")) - DayNumberOf("2027-03-20T20:24:42Z");
    EXPECT_GT(ayanamsaDays, 24);
    EXPECT_LT(ayanamsaDays, 26);
}

// ---------------------------------------------------------------------------
// Notices, bad input and output that cannot be written.

// The accuracy notice once when the span leaves 1800 to 2399; one notice for
// each stretch in which a body has no data, naming it and the library's
// reason, whatever the number of slices it spans.
TEST(EventsNotices, AccuracyAndMissingData)
{
    const ProcessRun inside = RunEvents(Years(2000, 2010, {"--bodies", "chiron"}));
    EXPECT_EQ(inside.status, 0);
    EXPECT_EQ(inside.err, "");

    const ProcessRun outside = RunEvents(Years(1700, 1810, {"--bodies", "chiron,1009001,venus"}));
    EXPECT_EQ(outside.status, 0);
    const std::vector<std::string> err = Lines(outside.err);
    ASSERT_EQ(err.size(), 3u) << outside.err;
    EXPECT_EQ(err[0] + "\n", kAccuracyNoticeLine);
    EXPECT_TRUE(err[1].starts_with("Error: ephemeris: Chiron (15): events from 1700-01-01T00:00:00Z to 1800-01-"))
        << err[1];
    EXPECT_NE(err[1].find("are missing: SwissEph file 'seas_12.se1' not found"), std::string::npos) << err[1];
    EXPECT_NE(err[2].find(" (1009001): events from 1700-01-01T00:00:00Z to 1810-01-01T00:00:00Z are missing: "),
              std::string::npos)
        << err[2];
    // Venus has positions throughout (the library's own analytic ephemeris
    // before 1800), and Chiron's events follow once its data begin.
    EXPECT_GT(Occurrences(outside.out, "Venus "), 100u);
    const std::size_t chiron = outside.out.find("  Chiron ");
    ASSERT_NE(chiron, std::string::npos);
    EXPECT_EQ(outside.out.substr(chiron - 20, 5), "1800-");

    // A stretch typed in the Julian calendar, named in the proleptic
    // Gregorian one: 1 January 1500 was its 10th, 1 January 1501 its 11th
    // (1500 was a leap year in the Julian calendar alone).
    // Chiron has no data there at all: nothing could be computed, status 4.
    const ProcessRun julian = RunEvents(Years(1500, 1501, {"--bodies", "chiron"}));
    EXPECT_EQ(julian.status, 4);
    EXPECT_NE(julian.err.find("Error: ephemeris: Chiron (15): events from 1500-01-10T00:00:00Z to "
                              "1501-01-11T00:00:00Z are missing: "),
              std::string::npos)
        << julian.err;
}

// Status 4 is for a run in which the library computed nothing; a run that
// computed and found no event, or found some beside a body without data,
// ends with 0.
TEST(EventsNotices, NothingComputedIsStatusFourNoEventFoundIsNot)
{
    struct Case {
        const char* name;
        Args args;
        int status;
    };
    const std::string nothing = "sez-report: nothing could be computed: every call to the ephemeris library failed\n";
    for (const Case& c : {
             Case{"no data for the only body", Years(2500, 2501, {"--bodies", "chiron"}), 4},
             Case{"no data for either body", Years(2500, 2501, {"--bodies", "chiron,pholus", "--format", "csv"}), 4},
             Case{"one body with data", Years(2500, 2501, {"--bodies", "chiron,saturn", "--kinds", "ingress"}), 0},
             Case{"computed, no event",
                  {"--from", "2027-01-01", "--to", "2027-01-02", "--bodies", "saturn", "--kinds", "ingress"},
                  0},
         }) {
        const ProcessRun run = RunEvents(c.args);
        EXPECT_EQ(run.status, c.status) << c.name << "\n" << run.err;
        EXPECT_EQ(run.err.ends_with(nothing), c.status == 4) << c.name << "\n" << run.err;
    }
}

// Whether a text names a number on its own or within a run "A to B".
bool NamesNumber(const std::string& text, std::int32_t number)
{
    const std::regex numbers(R"((\d+)(?: to (\d+))?)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), numbers); it != std::sregex_iterator(); ++it) {
        const long first = std::stol((*it)[1]);
        const long last = (*it)[2].matched ? std::stol((*it)[2]) : first;
        if (first <= number && number <= last) return true;
    }
    return false;
}

struct BadInput {
    Args args;
    std::string reason;
};

TEST(EventsUsage, BadInputIsAUsageErrorWithItsReason)
{
    const Args from = {"--from", "1", "1", "2000", "0", "0", "0"};
    const Args to = {"--to", "1", "1", "2001", "0", "0", "0"};
    const auto span = [&](Args options) {
        options.insert(options.begin(), to.begin(), to.end());
        options.insert(options.begin(), from.begin(), from.end());
        return options;
    };
    for (const BadInput& c : {
             BadInput{Years(2001, 2000, {}), "--to lies before --from"},
             BadInput{Years(2000, 2000, {}), "--from and --to are the same moment: the span is empty"},
             BadInput{{"--from", "1", "1", "2000", "0", "0", "0", "--to", "1", "1", "3001", "0", "0", "0"},
                      "--from and --to are more than 1000 years apart"},
             BadInput{span({"--bodies", "sun,,moon"}), "--bodies 'sun,,moon': an empty item"},
             BadInput{span({"--bodies", "sun,node", "--kinds", "station,lunation"}),
                      "none of the bodies asked has events of the kinds asked: stations and retrograde periods are for "
                      "every body but the Sun, the Moon and the mean node; lunations and void periods are the "
                      "Moon's"},
             BadInput{span({"--kinds", "ingress,eclipses"}),
                      "--kinds: unknown kind 'eclipses'; expected ingress, station, lunation, aspect, quarter, "
                      "eclipse, retrograde, void or all"},
             BadInput{span({"--kinds", "aspect", "--aspects", "trine,quincunx"}),
                      "--aspects: unknown aspect 'quincunx'; expected conjunction, sextile, square, trine or "
                      "opposition"},
             BadInput{span({"--kinds", "ingress,aspect", "--void-bodies"}), "--void-bodies goes with --kinds void"},
             BadInput{span({"--kinds", "aspect", "--orb", "15.01"}), "--orb '15.01': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb=-1"}), "--orb '-1': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb", "nan"}), "--orb 'nan': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb", "3deg"}), "--orb '3deg': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb", "."}), "--orb '.': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb", "1.5.2"}), "--orb '1.5.2': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb", "1e1"}), "--orb '1e1': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "aspect", "--orb", "999999999999999999999"}),
                      "--orb '999999999999999999999': expected degrees from 0 to 15"},
             BadInput{span({"--kinds", "void,quarter", "--orb", "3"}), "--orb goes with --kinds aspect"},
             BadInput{span({"--kinds", "ingress", "--aspects", "trine"}), "--aspects goes with --kinds aspect"},
             BadInput{span({"--kinds", "aspect,ingress", "--bodies", "moon"}),
                      "--kinds aspect needs two bodies or more in --bodies: an aspect is between two"},
             BadInput{span({"--kinds", "retrograde,void", "--bodies", "sun"}),
                      "none of the bodies asked has events of the kinds asked: stations and retrograde periods are for "
                      "every body but the Sun, the Moon and the mean node; lunations and void periods are the "
                      "Moon's"},
             BadInput{span({"--zodiac", "draconic"}), "--zodiac 'draconic': expected tropical or sidereal"},
             BadInput{span({"--format", "xml"}), "--format 'xml': expected text, csv, json or ics"},
             BadInput{span({"--threads", "0"}), "--threads '0': expected a whole number from 1 to 256"},
             BadInput{span({"--kinds"}), "--kinds needs a value"},
             BadInput{span({"--step", "1d"}), "unknown option --step"},
             BadInput{span({"1999"}), "unexpected argument '1999'"},
             BadInput{from, "events needs --from and --to"},
             BadInput{{"--to", "1", "1", "2000", "0", "0"},
                      "--to needs now, one ISO 8601 moment or six fields: MONTH DAY YEAR HOUR MINUTE SECOND"},
         }) {
        const ProcessRun run = RunEvents(c.args);
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_EQ(run.out, "");
        const std::vector<std::string> lines = Lines(run.err);
        // The reason and a pointer to the help, as the issue asks; not the
        // whole usage.
        EXPECT_EQ(lines, (std::vector<std::string>{"sez-report events: " + c.reason,
                                                   "Run 'sez-report events --help' for the usage."}));
    }
    // An unknown body: the reason, and the usage that --help shows, name
    // every body of the record by its number and its usual name.
    const ProcessRun unknown = RunEvents(span({"--bodies", "sun,eris"}));
    EXPECT_EQ(unknown.status, 2);
    const std::string reason = Lines(unknown.err).at(0);
    EXPECT_TRUE(reason.starts_with("sez-report events: --bodies: unknown body 'eris'; expected ")) << reason;
    std::string usage = RunEvents({"--help"}).out;
    std::ranges::replace(usage, '\n', ' ');
    for (const qsez::BodyRecord& record : qsez::kBodyRecords) {
        for (const std::string& said : {reason, usage}) {
            EXPECT_TRUE(NamesNumber(said, record.number)) << record.number << ": " << said;
            if (record.names[0] == nullptr) continue;
            const std::string word = std::string(" ") + record.names[0];
            const std::size_t at = (said + " ").find(word + ",") != std::string::npos ? 0 : (said + " ").find(word + " ");
            EXPECT_NE(at, std::string::npos) << record.names[0] << ": " << said;
        }
    }
}

// Both commands take the zodiac as --sidereal and as --zodiac, with its value
// after a space or an '='; the sidereal output differs from the tropical.
TEST(EventsUsage, EveryCommandTakesBothZodiacOptions)
{
    const Args report{"--format", "json", "1", "1", "2027", "0", "0", "0"};
    const Args events = {"events", "--from", "1", "1", "2027", "0", "0", "0", "--to", "1", "1", "2028", "0", "0", "0",
                         "--bodies", "sun", "--kinds", "ingress", "--format", "csv"};
    for (const Args& command : {report, events}) {
        const auto run = [&command](const Args& zodiac) {
            Args all = zodiac;
            all.insert(all.end(), command.begin(), command.end());
            if (command[0] == "events") std::rotate(all.begin(), all.begin() + zodiac.size(), all.begin() + zodiac.size() + 1);
            const ProcessRun done = qsez::test::RunProgram(SEZ_REPORT, all, {{"LC_ALL", "C"}});
            EXPECT_EQ(done.status, 0) << done.err;
            return done.out;
        };
        const std::string sidereal = run({"--sidereal"});
        EXPECT_NE(sidereal.find("sidereal"), std::string::npos) << command[0];
        EXPECT_EQ(run({"--zodiac", "sidereal"}), sidereal) << command[0];
        EXPECT_EQ(run({"--zodiac=sidereal"}), sidereal) << command[0];
        EXPECT_EQ(run({"--zodiac", "tropical"}), run({})) << command[0];
        EXPECT_NE(run({}), sidereal) << command[0];
    }
    const ProcessRun version = qsez::test::RunProgram(SEZ_REPORT, {"--version"}, {});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "sez-report " QSEZ_VERSION "\n");
    EXPECT_EQ(version.err, "");
}

// The fields are converted and checked as the report's: a field that is not
// an integer, a date that does not exist or an hour out of range ends the run
// with status 1 and a message naming the field.
TEST(EventsUsage, FieldsAreCheckedAsTheReportsFields)
{
    const ProcessRun notInteger =
        RunEvents({"--from", "1", "1", "2000", "0", "0", "0", "--to", "1", "1", "20x1", "0", "0", "0"});
    EXPECT_EQ(notInteger.status, 1);
    EXPECT_EQ(notInteger.err, "sez-report: year: '20x1' is not a valid integer value\n");
    const ProcessRun noDate =
        RunEvents({"--from", "2", "30", "2000", "0", "0", "0", "--to", "1", "1", "2001", "0", "0", "0"});
    EXPECT_EQ(noDate.status, 1);
    EXPECT_EQ(noDate.err, "sez-report: day 30 does not exist in February 2000 of the Gregorian calendar\n");
    EXPECT_EQ(notInteger.out + noDate.out, "");
    // Hexadecimal fields as in the report; hour -24 no longer rolls back a day.
    const ProcessRun hex = RunEvents({"--from", "$C", "1", "2026", "0", "0", "0", "--to", "1", "1", "2027", "0", "0",
                                      "0", "--bodies", "moon", "--kinds", "lunation"});
    EXPECT_EQ(hex.status, 0);
    EXPECT_EQ(hex.err, "");
    EXPECT_TRUE(hex.out.starts_with("Geocentric Tropical Zodiac\n2026-12-")) << hex.out;
    const ProcessRun negativeHour = RunEvents({"--from", "$C", "1", "2026", "-24", "0", "0", "--to", "1", "1", "2027",
                                               "0", "0", "0", "--bodies", "moon", "--kinds", "lunation"});
    EXPECT_EQ(negativeHour.status, 1);
    EXPECT_EQ(negativeHour.err, "sez-report: hour -24 does not exist (0 to 23)\n");
}

// --from and --to take one argument when it is ISO 8601 or `now`: the same
// span as six fields gives the same events.
TEST(EventsUsage, IsoMomentsGiveTheSpanOfTheSixFields)
{
    const std::vector<std::string> kinds{"--bodies", "moon", "--kinds", "lunation", "--format", "csv"};
    const auto run = [&kinds](std::vector<std::string> args) {
        args.insert(args.end(), kinds.begin(), kinds.end());
        return RunEvents(args);
    };
    const ProcessRun six = run({"--from", "1", "1", "2027", "0", "0", "0", "--to", "3", "1", "2027", "0", "0", "0"});
    const ProcessRun iso = run({"--from", "2027-01-01", "--to=2027-03-01T01:00+01:00"});
    EXPECT_EQ(six.status, 0) << six.err;
    EXPECT_EQ(iso.status, 0) << iso.err;
    EXPECT_EQ(iso.out, six.out);
    EXPECT_GE(Lines(six.out).size(), 5u);  // a header and four lunations
    // A refused ISO moment names its field.
    const ProcessRun refused = run({"--from", "2027-02-30", "--to", "now"});
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err, "sez-report: day 30 does not exist in February 2027 of the proleptic Gregorian calendar\n");
}

TEST(EventsUsage, HelpAndUnwritableOutput)
{
    const ProcessRun help = RunEvents({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.starts_with("Usage: sez-report events --from")) << help.out;

    // A full disk is a failure with its reason; a reader that leaves early
    // ends the run quietly, killed by SIGPIPE (status 141 in a shell).
    for (const auto& [redirection, status, err] : {
             std::tuple{">/dev/full", "3\n", "sez-report: cannot write to standard output: No space left on device\n"},
             std::tuple{"| head -1 >/dev/null", "141\n", ""},
         }) {
        const std::string script =
            std::string("\"$0\" events --from 1 1 1900 0 0 0 --to 1 1 2000 0 0 0 2>\"$1\" ") + redirection +
            "; echo ${PIPESTATUS[0]}";
        char errPath[] = "/tmp/qsez-events-err-XXXXXX";
        close(mkstemp(errPath));
        const ProcessRun run = qsez::test::RunProgram("/bin/bash", {"-c", script, SEZ_REPORT, errPath}, {});
        EXPECT_EQ(run.out, status) << redirection;
        EXPECT_EQ(qsez::test::Slurp(errPath), err) << redirection;
        unlink(errPath);
    }
}

// ---------------------------------------------------------------------------
// Local times under --tz, against zdump.

// Each event's `local` and `zone` (CSV, JSON), and the local time and
// abbreviation after its UT moment in text, are zdump's at that instant:
// New York over 2038, across both changes of its clocks (from the rule at
// the end of its zone file). The UT columns and the rest of each line stay
// as they are without --tz; a calendar file stays in UT, byte for byte.
TEST(EventsLocalTime, LocalTimesAsZdumpGivesThemAndCalendarsInUt)
{
    const std::vector<qsez::ZdumpLine> transitions = qsez::Zdump("America/New_York", 2037, 2039);
    const Args span = {"--from", "2038-02-01T00:00Z", "--to", "2038-12-31T00:00Z", "--bodies", "sun,moon",
                       "--kinds", "ingress,lunation"};
    const Env stamp{{"SOURCE_DATE_EPOCH", "1800000000"}};
    for (const std::string format : {"csv", "json", "text", "ics"}) {
        SCOPED_TRACE(format);
        Args withZone = span, withoutZone = span;
        withZone.insert(withZone.end(), {"--format", format, "--tz", "America/New_York"});
        withoutZone.insert(withoutZone.end(), {"--format", format});
        const ProcessRun local = RunEvents(withZone, stamp);
        const ProcessRun ut = RunEvents(withoutZone, stamp);
        ASSERT_EQ(local.status, 0) << local.err;
        ASSERT_EQ(ut.status, 0) << ut.err;
        EXPECT_EQ(local.err, ut.err);
        if (format == "ics") {
            EXPECT_TRUE(local.out == ut.out) << "the calendar differs under --tz";
            continue;
        }
        std::vector<qsez::test::LocalColumns> events;
        if (format == "text") {
            // "2038-03-14T07:00:00Z  2038-03-14T03:00:00-04:00 EDT     Sun ...", and
            // without --tz the same line less the local time.
            const std::vector<std::string> lines = Lines(local.out), utLines = Lines(ut.out);
            ASSERT_EQ(lines.size(), utLines.size());
            EXPECT_EQ(lines.at(0), utLines.at(0));  // the zodiac's heading
            for (std::size_t i = 1; i < lines.size(); ++i) {
                std::istringstream words(lines[i]);
                qsez::test::LocalColumns event;
                words >> event.moment >> event.local >> event.zone;
                events.push_back(event);
                const std::size_t rest = lines[i].find_first_not_of(' ', lines[i].find(event.zone) + event.zone.size());
                EXPECT_EQ(utLines[i], lines[i].substr(0, event.moment.size() + 2) + lines[i].substr(rest));
            }
        } else {
            events = qsez::test::ReadLocalColumns(format, local.out);
            EXPECT_EQ(qsez::test::WithoutLocalColumns(format, local.out),
                      format == "json" ? qsez::test::WithoutLocalColumns(format, ut.out) : ut.out);
        }
        ASSERT_GT(events.size(), 30u);
        std::set<std::string> zones;
        for (const qsez::test::LocalColumns& event : events) {
            qsez::test::ExpectAsZdumpGivesIt(transitions, event);
            zones.insert(event.zone);
        }
        EXPECT_EQ(zones, (std::set<std::string>{"EST", "EDT"}));
    }
}

// A period's end has its local time too: `end_local` and `end_zone` in JSON,
// and in brackets after the end's UT in the text.
TEST(EventsLocalTime, PeriodsEndInLocalTimeAsZdumpGivesIt)
{
    // Periods come out whole: some end in the next year or the one after.
    const std::vector<qsez::ZdumpLine> transitions = qsez::Zdump("America/New_York", 2037, 2041);
    const Args span = {"--from",  "2038-01-01T00:00Z", "--to",    "2038-12-31T00:00Z",
                       "--bodies", "moon,mercury,sun,venus,mars,jupiter,saturn",
                       "--kinds", "retrograde,void",   "--tz",    "America/New_York"};
    Args json = span, text = span;
    json.insert(json.end(), {"--format", "json"});
    const ProcessRun jsonRun = RunEvents(json);
    const ProcessRun textRun = RunEvents(text);
    ASSERT_EQ(jsonRun.status, 0) << jsonRun.err;
    ASSERT_EQ(textRun.status, 0) << textRun.err;
    const std::vector<nlohmann::json> rows = JsonLines(jsonRun.out);
    ASSERT_GT(rows.size(), 100u);  // a void period or two a week, a few retrograde ones
    std::set<std::string> zones;
    std::size_t shownInText = 0;
    for (const nlohmann::json& row : rows) {
        const qsez::test::LocalColumns end{row.at("end"), row.at("end_local"), row.at("end_zone")};
        qsez::test::ExpectAsZdumpGivesIt(transitions, end);
        zones.insert(end.zone);
        if (textRun.out.find("until " + end.moment + " (" + end.local + " " + end.zone + ")") != std::string::npos)
            ++shownInText;
    }
    EXPECT_EQ(zones, (std::set<std::string>{"EST", "EDT"}));
    EXPECT_EQ(shownInText, rows.size());
}

// Events in Berlin's local mean time (until 1 April 1893) give one notice,
// though the span is typed in UT; the same output and notices whatever the
// threads.
TEST(EventsLocalTime, LocalMeanTimeNoticeOnceWhateverTheThreads)
{
    const Args span = {"--from", "1892-06-01T00:00Z", "--to", "1893-06-01T00:00Z", "--tz", "Europe/Berlin",
                       "--format", "csv"};
    const std::string notice =
        "Notice: before its standard time, Europe/Berlin keeps the local mean time of its city (LMT)\n";
    Args oneThread = span;
    oneThread.insert(oneThread.end(), {"--threads", "1"});
    const ProcessRun one = RunEvents(oneThread);
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(Occurrences(one.err, notice), 1u) << one.err;
    EXPECT_GT(Occurrences(one.out, ",LMT,"), 100u);
    EXPECT_GT(Occurrences(one.out, ",CET,"), 10u);
    for (const char* threads : {"2", "3"}) {
        Args more = span;
        more.insert(more.end(), {"--threads", threads});
        const ProcessRun run = RunEvents(more);
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(run.out == one.out) << threads << " threads: standard output differs";
        EXPECT_EQ(run.err, one.err) << threads << " threads";
    }
}


// ---------------------------------------------------------------------------
// The span's ends: the notices they call for and the longest span.

// The accuracy notice when either end lies outside 1800 to 2399, the end
// as much as the start; none for a span within those years.
TEST(EventsNotices, AccuracyNoticeWhenEitherEndLeavesTheYears)
{
    struct Case {
        const char* from;
        const char* to;
        bool noticed;
    };
    for (const Case& c : {
             Case{"2399-12-01", "2400-02-01", true},
             Case{"1799-12-01", "1800-02-01", true},
             Case{"1799-12-01", "2400-02-01", true},
             Case{"2398-12-01", "2399-12-31T23:00Z", false},
             Case{"1800-01-01", "1800-03-01", false},
         }) {
        const ProcessRun run = RunEvents(Span(c.from, c.to, {"--kinds", "lunation"}));
        EXPECT_EQ(run.status, 0) << c.from << " " << run.err;
        EXPECT_EQ(run.err, c.noticed ? kAccuracyNoticeLine : "") << c.from << " to " << c.to;
        EXPECT_GE(Lines(run.out).size(), 3u) << c.from;  // the heading and two lunations at least
    }
}

// A span of 1000 years of 365.25 days is taken, to the second: 2000 to 3000
// (365243 days, the Gregorian calendar's 1000 years) and 500 to 1500 as
// typed in the Julian calendar (365250 days); a second more is refused.
TEST(EventsUsage, ASpanOfAThousandYearsIsTakenASecondMoreIsNot)
{
    struct Case {
        Args span;
        bool taken;
    };
    const Args sun{"--bodies", "sun", "--kinds", "ingress", "--format", "csv"};
    for (const Case& c : {
             Case{Span("2000-01-01", "3000-01-01", sun), true},
             Case{Span("1000-01-01T12:00Z", "2000-01-01T12:00Z", sun), true},
             Case{{"--from", "1", "1", "500", "0", "0", "0", "--to", "1", "1", "1500", "0", "0", "0"}, true},
             Case{{"--from", "1", "1", "500", "0", "0", "0", "--to", "1", "1", "1500", "0", "0", "1"}, false},
         }) {
        Args args = c.span;
        if (args.size() == 14) args.insert(args.end(), sun.begin(), sun.end());
        const ProcessRun run = RunEvents(args);
        SCOPED_TRACE(args[1] + " to " + args[args.size() == 20 ? 9 : 3]);
        if (!c.taken) {
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(Lines(run.err).at(0), "sez-report events: --from and --to are more than 1000 years apart");
            EXPECT_EQ(run.out, "");
            continue;
        }
        EXPECT_EQ(run.status, 0) << run.err;
        // Twelve ingresses a year, and a header.
        EXPECT_NEAR(static_cast<double>(Lines(run.out).size()), 12001.0, 2.0);
    }
}

// A moment typed in a zone's local mean time gives the notice, at --to as
// at --from, though no event of the span falls in it: a typed end without
// a Z is read in Berlin, whose offset zdump names LMT until April 1893.
TEST(EventsLocalTime, LocalMeanTimeNoticeForEitherTypedEnd)
{
    const std::vector<qsez::ZdumpLine> transitions = qsez::Zdump("Europe/Berlin", 1889, 1895);
    const std::string notice =
        "Notice: before its standard time, Europe/Berlin keeps the local mean time of its city (LMT)\n";
    // Whether zdump names the offset at a moment typed in local time LMT;
    // no change of Berlin's offset lies within hours of these moments.
    const auto typedInLmt = [&transitions](const std::string& moment) {
        if (moment.ends_with("Z")) return false;
        std::tm tm{};
        EXPECT_NE(strptime(moment.c_str(), "%Y-%m-%dT%H:%M", &tm), nullptr) << moment;
        return qsez::ZdumpAt(transitions, timegm(&tm)).abbreviation == "LMT";
    };
    std::set<bool> seen;
    for (const auto& [from, to] : std::initializer_list<std::pair<std::string, std::string>>{
             {"1890-01-01T00:00Z", "1890-01-01T06:00"},
             {"1890-01-01T00:00", "1890-01-01T06:00Z"},
             {"1890-01-01T00:00Z", "1890-01-01T06:00Z"},
             {"1894-01-01T00:00", "1894-01-01T06:00"},
         }) {
        const bool noticed = typedInLmt(from) || typedInLmt(to);
        seen.insert(noticed);
        const ProcessRun run = RunEvents(Span(from, to, {"--tz", "Europe/Berlin", "--kinds", "lunation"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(Lines(run.out).size(), 1u) << "no lunation in these six hours: " << run.out;
        EXPECT_EQ(run.err, noticed ? notice : "") << from << " to " << to;
    }
    EXPECT_EQ(seen, (std::set<bool>{false, true}));
}

// ---------------------------------------------------------------------------
// The almanac's rows: what each names, against the library.

// The run of the arguments in a format.
ProcessRun RunEventsAs(Args args, const std::string& format)
{
    args.insert(args.end(), {"--format", format});
    return RunEvents(args);
}

// The words of a line apart by spaces.
std::vector<std::string> Words(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// A whole word that is a number, or nothing.
std::optional<double> NumberIn(const std::string& word)
{
    char* end = nullptr;
    const double value = std::strtod(word.c_str(), &end);
    if (word.empty() || end != word.c_str() + word.size()) return std::nullopt;
    return value;
}

// The aspect, quarter and eclipse rows of three months, in text and CSV:
// an aspect's sign and longitude are its first body's, a quarter's the
// Moon's, where the library puts them at the moment; an eclipse row names
// neither; the text's quarter ends with the Moon's sign ("last quarter in
// LI" on 4 January 2024, the Sun then in CP).
TEST(EventsAlmanac, RowsNameTheSignAndLongitudeOfTheirBody)
{
    const Args span = Span("2024-01-01", "2024-04-15", {"--kinds", "aspect,quarter,eclipse", "--bodies", "sun,moon,mars"});
    const ProcessRun text = RunEvents(span);
    const ProcessRun csv = RunEventsAs(span, "csv");
    ASSERT_EQ(text.status, 0) << text.err;
    ASSERT_EQ(csv.status, 0) << csv.err;
    const std::vector<std::string> textLines = Lines(text.out), csvLines = Lines(csv.out);
    ASSERT_EQ(textLines.size(), csvLines.size());
    const std::vector<std::string> header = CsvFields(csvLines.at(0));
    const auto column = [&header](const std::string& name) { return ColumnOf(header, name); };
    std::map<std::string, int> count;
    std::map<std::string, std::set<std::string>> signPairs;  // by kind: the row's sign and the other body's
    for (std::size_t i = 1; i < csvLines.size(); ++i) {
        SCOPED_TRACE(textLines[i]);
        const std::vector<std::string> row = CsvFields(csvLines[i]);
        ASSERT_EQ(row.size(), header.size()) << csvLines[i];
        const std::string kind = row[column("kind")];
        const double t = std::stod(row[column("jd_ut")]);
        const std::vector<std::string> words = Words(textLines[i]);
        ASSERT_GE(words.size(), 5u);
        ++count[kind];
        if (kind == "eclipse") {
            EXPECT_EQ(row[column("sign")], "");
            EXPECT_EQ(row[column("longitude")], "");
            continue;
        }
        const int body = std::stoi(row[column("id")]);
        const std::string sign = SignAt(t, body);
        const double longitude = LibraryAt(t, body).longitude;
        EXPECT_EQ(row[column("sign")], sign);
        EXPECT_NEAR(Wrapped(std::stod(row[column("longitude")]) - longitude), 0, 1e-3);
        const std::optional<double> shown = NumberIn(words[3]);
        ASSERT_TRUE(shown.has_value()) << "no longitude in the text";
        EXPECT_NEAR(Wrapped(*shown - longitude), 0, 1e-3);
        if (kind == "quarter") {
            EXPECT_EQ(row[column("body")], "Moon");
            EXPECT_TRUE(textLines[i].ends_with(" quarter in " + sign)) << sign;
        } else {
            signPairs[kind].insert(sign + " " + SignAt(t, std::stoi(row[column("other_id")])));
        }
    }
    EXPECT_NE(std::ranges::find(textLines, "2024-01-04T03:30:27Z  Moon       quarter  193.2453           "
                                           "last quarter in LI"),
              textLines.end())
        << text.out;
    EXPECT_GE(count["quarter"], 6);
    EXPECT_GE(count["aspect"], 40);
    EXPECT_EQ(count["eclipse"], 2);  // 25 March and 8 April 2024
    // Pairs in different signs, so that the first body's sign is told from
    // the second's.
    EXPECT_GT(std::ranges::count_if(signPairs["aspect"], [](const std::string& pair) {
                  return pair.substr(0, 2) != pair.substr(3);
              }),
              10);
}

// Void periods under --void-bodies name the outer body of their last
// aspect, though --bodies does not ask it: in JSON and in the text.
TEST(EventsAlmanac, VoidPeriodsNameTheOuterBodiesTheyFollow)
{
    const std::set<std::string> names = {"Sun",     "Mercury", "Venus",  "Mars",    "Jupiter",
                                         "Saturn",  "Uranus",  "Neptune", "Pluto"};
    const Args span = Span("2026-09-17", "2027-04-01", {"--kinds", "void", "--void-bodies", "--bodies", "moon"});
    const ProcessRun json = RunEventsAs(span, "json");
    const ProcessRun text = RunEvents(span);
    ASSERT_EQ(json.status, 0) << json.err;
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<nlohmann::json> rows = JsonLines(json.out);
    const std::vector<std::string> lines = Lines(text.out);
    ASSERT_EQ(lines.size(), rows.size() + 1);
    int outer = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string other = rows[i].at("other_body");
        EXPECT_TRUE(names.contains(other)) << rows[i].dump();
        outer += other == "Uranus" || other == "Neptune" || other == "Pluto";
        EXPECT_NE(lines[i + 1].find(" after " + rows[i].at("aspect").get<std::string>() + " " + other + ", until "),
                  std::string::npos)
            << lines[i + 1];
    }
    EXPECT_GT(outer, 0);
}

// A void period under way at the span's start is given whole: from
// 2024-01-14 the one from the Moon's sextile to Venus on 13 January, a
// moment at which the library's separation of the two crosses 60 degrees;
// the later span's rows are those of an earlier span that end after it
// starts.
TEST(EventsAlmanac, AVoidPeriodUnderWayAtTheStartIsGiven)
{
    const auto voidRows = [](const std::string& from) {
        const ProcessRun run = RunEvents(Span(from, "2024-02-01", {"--kinds", "void", "--format", "json"}));
        EXPECT_EQ(run.status, 0) << run.err;
        return JsonLines(run.out);
    };
    const std::vector<nlohmann::json> earlier = voidRows("2024-01-05T00:00:00Z");
    const std::vector<nlohmann::json> later = voidRows("2024-01-14T00:00:00Z");
    const double start = DayNumberOf("2024-01-14T00:00:00Z");
    std::vector<nlohmann::json> underWay;
    for (const nlohmann::json& row : earlier)
        if (row.at("end_jd_ut").get<double>() > start) underWay.push_back(row);
    EXPECT_EQ(later, underWay);
    ASSERT_FALSE(later.empty());
    const nlohmann::json& first = later.front();
    EXPECT_EQ(first.at("moment").get<std::string>().substr(0, 16), "2024-01-13T07:31");
    EXPECT_EQ(first.at("other_body"), "Venus");
    EXPECT_EQ(first.at("aspect"), "sextile");
    const double t = first.at("jd_ut");
    const auto separation = [](double at) { return Wrapped(LibraryAt(at, 1).longitude - LibraryAt(at, 3).longitude); };
    const double angle = separation(t) > 0 ? 60 : -60;
    EXPECT_LT((separation(t - kSecond) - angle) * (separation(t + kSecond) - angle), 0);
    swe_close();
}

// Without --bodies, aspects are with every body that has data somewhere in
// the span: from October 1799 to April 1800, Chiron's and Ceres' files
// begin within it (the library has no position for them at the start and
// has one in February), and their aspects in the months they have data
// are there.
TEST(EventsAlmanac, AspectsByDefaultWithBodiesWhoseDataBeginsInTheSpan)
{
    const auto hasData = [](const std::string& moment, std::int32_t body) {
        char serr[AS_MAXCH];
        double xx[6] = {};
        swe_set_ephe_path("");
        const double t = DayNumberOf(moment);
        return swe_calc(t + swe_deltat(t), body, 0, xx, serr) >= 0 && std::string(serr).empty();
    };
    for (const std::int32_t body : {SE_CHIRON, SE_CERES}) {
        EXPECT_FALSE(hasData("1799-10-01T00:00:00Z", body)) << body;
        EXPECT_TRUE(hasData("1800-02-01T00:00:00Z", body)) << body;
    }
    const ProcessRun run = RunEvents(Span("1799-10-01", "1800-04-01", {"--kinds", "aspect", "--format", "json"}));
    ASSERT_EQ(run.status, 0) << run.err;
    std::map<int, int> aspectsOf;
    for (const nlohmann::json& row : JsonLines(run.out)) {
        ++aspectsOf[row.at("id").get<int>()];
        ++aspectsOf[row.at("other_id").get<int>()];
    }
    EXPECT_GT(aspectsOf[SE_CHIRON], 5);
    EXPECT_GT(aspectsOf[SE_CERES], 5);
    EXPECT_GT(aspectsOf[SE_SUN], 5);
    swe_close();
}

// A row's UID: its moment to the minute, the kind, both bodies, the aspect
// and the zodiac, as for a lunation.
std::string AspectUid(const nlohmann::json& row)
{
    const std::string moment = row.at("moment");
    std::string bodies = row.at("body").get<std::string>() + "-" + row.at("other_body").get<std::string>();
    std::ranges::transform(bodies, bodies.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return moment.substr(0, 4) + moment.substr(5, 2) + moment.substr(8, 5) + moment.substr(14, 2) + "Z-aspect-" +
           bodies + "-" + row.at("aspect").get<std::string>() + "-tropical@quorvane.example";
}

// Without --orb an aspect is its exact moment alone: no period in the text
// or the JSON, and in the calendar an event at the moment without DTEND
// whose UID is that of the moment. With --orb 0 each period is its moment
// alone too, and the calendar still gives it no DTEND, which RFC 5545 wants
// later than DTSTART.
TEST(EventsAspectPeriods, WithoutAnOrbOrWithNoneAnAspectIsItsMoment)
{
    const Args plain = Span("2027-01-01", "2027-03-01", {"--kinds", "aspect", "--bodies", "sun,moon,mars,saturn"});
    const ProcessRun text = RunEvents(plain);
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(text.out.find("within the orb"), std::string::npos) << text.out;
    for (const bool zeroOrb : {false, true}) {
        SCOPED_TRACE(zeroOrb ? "--orb 0" : "no --orb");
        Args span = plain;
        if (zeroOrb) span.insert(span.end(), {"--orb", "0"});
        const CalendarBesideJson read = ReadCalendarBesideJson(span);
        EXPECT_EQ(read.calendar.at("errors"), nlohmann::json::array());
        const nlohmann::json& events = read.calendar.at("events");
        ASSERT_EQ(events.size(), read.json.size());
        ASSERT_GT(events.size(), 10u);
        for (std::size_t i = 0; i < events.size(); ++i) {
            const nlohmann::json& row = read.json[i];
            EXPECT_EQ(row.contains("start"), zeroOrb) << row.dump();
            if (zeroOrb) {
                EXPECT_EQ(row.at("start"), row.at("moment"));
                EXPECT_EQ(row.at("end"), row.at("moment"));
            }
            EXPECT_EQ(events[i].at("dtstart"), row.at("moment"));
            EXPECT_EQ(events[i].at("dtend"), nlohmann::json()) << events[i].dump();
            if (!zeroOrb) {
                EXPECT_EQ(events[i].at("uid"), AspectUid(row));
            }
        }
    }
}

// Saturn square Chiron early in 2039 is a touch: the separation comes to
// the angle and turns back, on the same side a week before and after. The
// text and the calendar's description say "a touch" for exactly the rows
// the library shows to be one; the others cross the angle.
TEST(EventsAspectPeriods, ATouchIsSaidWhereTheSeparationTurnsBack)
{
    const Args span = Span("2032-01-01", "2046-01-01", {"--kinds", "aspect", "--bodies", "saturn,chiron"});
    const ProcessRun text = RunEvents(span);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = Lines(text.out);
    const CalendarBesideJson read = ReadCalendarBesideJson(span);
    const nlohmann::json& events = read.calendar.at("events");
    ASSERT_EQ(lines.size(), read.json.size() + 1);
    ASSERT_EQ(events.size(), read.json.size());
    constexpr double kWeek = 7;
    std::vector<std::string> touches;
    for (std::size_t i = 0; i < read.json.size(); ++i) {
        const nlohmann::json& row = read.json[i];
        const double t = row.at("jd_ut");
        EXPECT_LT(std::abs(SeparationAt(t, row)), 1e-3) << row.dump();
        const bool touch = SeparationAt(t - kWeek, row) * SeparationAt(t + kWeek, row) > 0;
        if (touch) touches.push_back(row.at("moment").get<std::string>().substr(0, 7));
        EXPECT_EQ(lines[i + 1].ends_with(", a touch"), touch) << lines[i + 1];
        EXPECT_EQ(events[i].at("description").get<std::string>().ends_with("; a touch"), touch) << events[i].dump();
    }
    EXPECT_GE(read.json.size(), 4u);
    EXPECT_NE(std::ranges::find_if(touches, [](const std::string& month) {
                  return month >= "2039-01" && month <= "2039-03";
              }),
              touches.end());
    swe_close();
}

// ---------------------------------------------------------------------------
// The threads a run starts.

// The threads of sez-report run with the arguments on the given processors
// only (sched_setaffinity in the child, as taskset does), counted in
// /proc/PID/task once half a pipe nobody reads holds its output: the
// workers start before the first slice is written, and none ends while
// slices are left, which the writer, stuck on the pipe, keeps them.
std::size_t ThreadsOfARunOn(const cpu_set_t& cpus, const Args& args)
{
    int out[2];
    if (pipe(out) != 0) {
        ADD_FAILURE() << "no pipe";
        return 0;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const int devNull = open("/dev/null", O_WRONLY);
        if (sched_setaffinity(0, sizeof cpus, &cpus) != 0 || dup2(out[1], STDOUT_FILENO) < 0 ||
            dup2(devNull, STDERR_FILENO) < 0)
            _exit(127);
        close(out[0]);
        setenv("LC_ALL", "C", 1);
        qsez::test::ExecProgram(SEZ_REPORT, args);
    }
    close(out[1]);
    std::size_t threads = 0;
    const int capacity = fcntl(out[0], F_GETPIPE_SZ);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    int queued = 0;
    const auto filling = [&] { return ioctl(out[0], FIONREAD, &queued) == 0 && queued < capacity / 2; };
    while (std::chrono::steady_clock::now() < deadline && filling() && waitpid(pid, nullptr, WNOHANG) == 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(queued, capacity / 2) << "the run wrote too little";
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    if (queued >= capacity / 2)
        threads = static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(tasks),
                                                         std::filesystem::directory_iterator()));
    kill(-pid, SIGKILL);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(out[0]);
    return threads;
}

// Without --threads a run searches on as many threads as the processors it
// may run on, which taskset or a container's CPU set can make fewer than
// the machine's: on two of them, as many threads as with --threads 2, for
// both commands that take --threads.
TEST(EventsThreads, TheDefaultIsTheProcessorsTheRunMayUse)
{
    cpu_set_t mine;
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    if (CPU_COUNT(&mine) < 3) GTEST_SKIP() << "this test needs three processors or more to leave some out";
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0; cpu < CPU_SETSIZE && CPU_COUNT(&two) < 2; ++cpu)
        if (CPU_ISSET(cpu, &mine)) CPU_SET(cpu, &two);
    for (const Args& run : {Args{"events", "--from", "1900-01-01", "--to", "2100-01-01"},
                            Args{"--format", "csv", "--step", "1h", "--count", "2000000", "2000-01-01"}}) {
        SCOPED_TRACE(run[0]);
        const auto threads = [&](const Args& more) {
            Args args = run;
            args.insert(args.end(), more.begin(), more.end());
            return ThreadsOfARunOn(two, args);
        };
        const std::size_t asTwo = threads({"--threads", "2"});
        EXPECT_GT(threads({"--threads", "3"}), asTwo) << "the count does not see the workers";
        EXPECT_EQ(threads({}), asTwo);
    }
}

}  // namespace
