// sez-report's series end to end: the real program with the real library and
// data, its output streams and exit status.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>
#include <swephexp.h>

#include "Chart.h"
#include "DegSignMin.h"
#include "ProcessRun.h"
#include "RecordLists.h"
#include "LocalColumns.h"

namespace {

using qsez::test::Lines;
using qsez::test::ProcessRun;

using Args = std::vector<std::string>;
using Env = std::vector<std::pair<std::string, std::string>>;

ProcessRun RunReport(const Args& args, Env env = {})
{
    env.emplace_back("LC_ALL", "C");
    return qsez::test::RunProgram(SEZ_REPORT, args, env);
}

Args With(Args options, const Args& fields)
{
    options.insert(options.end(), fields.begin(), fields.end());
    return options;
}

const Args kDesignTime = {"10", "30", "1999", "22", "45", "0"};
// A report of a text series of more than one moment: a heading naming its
// moment, then the single report's lines.
constexpr std::size_t kHeadedReportLines = 1 + qsez::kReportLineCount;
// Debian's basic data: sepl_18.se1 and semo_18.se1 cover 1800-01-01 to
// 2400-01-09 (swe_get_current_file_data), the words of the notice for them.
const std::string kAccuracyNoticeLine =
    "Notice: The Ephemeris used in this program is only accurate from 1800 AD to 2399 AD.\n";
// What opens the notice of the moments no data file covered.
const std::string kAnalyticNotice = "Notice: ephemeris: no data file covers ";

// Standard error without the run's closing notices about the data files.
std::string WithoutDataNotices(const std::string& err)
{
    std::string kept;
    for (const std::string& line : Lines(err))
        if (line + "\n" != kAccuracyNoticeLine && !line.starts_with(kAnalyticNotice)) kept += line + "\n";
    return kept;
}

// Writes text to a temporary file and reads it with tests/support/read_series.py in
// the mode given (its arguments before the file).
ProcessRun ReadWithPython(const Args& mode, const std::string& text)
{
    char path[] = "/tmp/qsez-series-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0) return {};
    const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    ProcessRun run;
    if (written) run = qsez::test::RunProgram(PYTHON3, With(With({READ_SERIES}, mode), {path}), {});
    unlink(path);
    return run;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

constexpr std::string_view kMessagePrefix = "Error: ephemeris: ";
constexpr std::string_view kNoticePrefix = "Notice: ephemeris: ";

// The line a run writes once for a data file the library did not find,
// given the library's own message.
std::string MissingFileNotice(const std::string& message)
{
    return std::string(kNoticePrefix) + message +
           "; the rows that need it have no data (--bodies and --stars leave them out)\n";
}

// What a text series says on standard error, made from what the single
// reports of its moments say: each of the library's messages where it first
// comes, then, for each message that later moments had again, how many; a
// missing data file's notice once in the whole run, without a count.
std::string SaidBySeries(const std::vector<std::string>& singleReportErrs)
{
    struct Said {
        std::string message;
        std::size_t lastMoment, moreMoments;
    };
    std::vector<Said> said;
    std::set<std::string> noticed;
    std::string err;
    for (std::size_t moment = 0; moment < singleReportErrs.size(); ++moment) {
        for (const std::string& line : Lines(singleReportErrs[moment])) {
            if (line.starts_with(kNoticePrefix)) {
                if (!noticed.insert(line).second) continue;
            }
            if (!line.starts_with(kMessagePrefix)) {
                err += line + "\n";
                continue;
            }
            const std::string message = line.substr(kMessagePrefix.size());
            const auto known = std::find_if(said.begin(), said.end(), [&](const Said& s) { return s.message == message; });
            if (known == said.end()) {
                said.push_back({message, moment, 0});
                err += line + "\n";
            } else if (known->lastMoment != moment) {
                known->lastMoment = moment;
                ++known->moreMoments;
            }
        }
    }
    for (const Said& s : said) {
        if (s.moreMoments > 0)
            err += std::string(kMessagePrefix) + "... and " + std::to_string(s.moreMoments) + " more moment" +
                   (s.moreMoments == 1 ? "" : "s") + " with the same message: " + s.message + "\n";
    }
    return err;
}

// The library's error text for a body at a moment, asked here directly.
std::string LibraryMessage(std::int32_t body, double tjdUt)
{
    char serr[AS_MAXCH] = {};
    double xx[6] = {};
    swe_set_ephe_path("");
    swe_calc(tjdUt + swe_deltat(tjdUt), body, SEFLG_SPEED, xx, serr);
    swe_close();
    return serr;
}

// The library's message for a body at a moment when it gives no position
// there, else nothing.
std::string FailureMessage(std::int32_t body, double tjdUt)
{
    char serr[AS_MAXCH] = {};
    double xx[6] = {};
    swe_set_ephe_path("");
    const bool failed = swe_calc(tjdUt + swe_deltat(tjdUt), body, SEFLG_SPEED, xx, serr) < 0;
    swe_close();
    return failed ? serr : "";
}

// How many of the report's bodies the library, asked directly, fails on at
// a moment with a message naming the file.
std::size_t BodiesLacking(const std::string& file, double tjdUt)
{
    std::size_t count = 0;
    for (const std::int32_t body : qsez::kBodies) count += LibraryMessage(body, tjdUt).find(file) != std::string::npos;
    return count;
}

// How many of the report's bodies the library, asked directly, gives no
// position for at a moment.
std::size_t BodiesWithoutData(double tjdUt)
{
    std::size_t count = 0;
    swe_set_ephe_path("");
    for (const std::int32_t body : qsez::kBodies) {
        double xx[6];
        char serr[AS_MAXCH];
        count += swe_calc(tjdUt + swe_deltat(tjdUt), body, SEFLG_SPEED, xx, serr) < 0 ? 1 : 0;
    }
    swe_close();
    return count;
}

// ---------------------------------------------------------------------------
// CSV and JSON hold the library's own numbers.

// One body or star row as read back from either format.
struct ReadRow {
    std::string kind, id, name, sign, error;
    std::optional<std::string> source;  // empty in CSV, null in JSON: none
    std::int32_t status = 0;
    std::optional<double> longitude, latitude, distance, speed, signDegrees;
    std::optional<bool> retrograde;
};

struct ReadMoment {
    std::string moment, zodiac;
    double jdUt = 0, jdEt = 0, deltaTSeconds = 0;
    std::vector<ReadRow> rows;
};

// RFC 4180 records: fields in double quotes may hold commas, doubled quotes
// and line breaks; records end with CRLF.
std::vector<std::vector<std::string>> CsvRecords(const std::string& text)
{
    std::vector<std::vector<std::string>> records(1, std::vector<std::string>(1));
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string& field = records.back().back();
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().emplace_back();
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            if (i + 1 < text.size()) records.emplace_back(1);
        } else {
            field += c;
        }
    }
    return records;
}

double Number(const std::string& text)
{
    double value = std::nan("");
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(result.ec == std::errc() && result.ptr == text.data() + text.size()) << text;
    return value;
}

std::optional<double> OptionalNumber(const std::string& text)
{
    if (text.empty()) return std::nullopt;
    return Number(text);
}

std::vector<ReadMoment> ReadCsv(const std::string& text)
{
    const auto records = CsvRecords(text);
    EXPECT_EQ(records.at(0).size(), 18u);
    std::vector<ReadMoment> moments;
    for (std::size_t r = 1; r < records.size(); ++r) {
        const std::vector<std::string>& f = records[r];
        if (f.size() != 18) {
            ADD_FAILURE() << "record " << r << " has " << f.size() << " fields";
            continue;
        }
        if (moments.empty() || moments.back().moment != f[0])
            moments.push_back({f[0], f[4], Number(f[1]), Number(f[2]), Number(f[3]), {}});
        ReadRow row{f[5], f[6], f[7], f[13], f[16], {}, 0, {}, {}, {}, {}, {}, {}};
        if (!f[17].empty()) row.source = f[17];
        row.status = static_cast<std::int32_t>(Number(f[8]));
        row.longitude = OptionalNumber(f[9]);
        row.latitude = OptionalNumber(f[10]);
        row.distance = OptionalNumber(f[11]);
        row.speed = OptionalNumber(f[12]);
        row.signDegrees = OptionalNumber(f[14]);
        EXPECT_TRUE(f[15].empty() || f[15] == "true" || f[15] == "false") << f[15];
        if (!f[15].empty()) row.retrograde = f[15] == "true";
        moments.back().rows.push_back(row);
    }
    return moments;
}

std::optional<double> OptionalNumber(const nlohmann::json& value)
{
    if (value.is_null()) return std::nullopt;
    return value.get<double>();
}

std::vector<ReadMoment> ReadJson(const std::string& text)
{
    std::vector<ReadMoment> moments;
    for (const std::string& line : Lines(text)) {
        const nlohmann::json object = nlohmann::json::parse(line);
        ReadMoment moment{object.at("moment"), object.at("zodiac"), object.at("jd_ut"), object.at("jd_et"),
                          object.at("delta_t_s"), {}};
        for (const nlohmann::json& r : object.at("rows")) {
            ReadRow row;
            row.kind = r.at("kind");
            row.id = r.at("id").is_string() ? r.at("id").get<std::string>() : r.at("id").dump();
            row.name = r.at("name");
            row.sign = r.at("sign").is_null() ? "" : r.at("sign").get<std::string>();
            row.error = r.at("error");
            if (!r.at("source").is_null()) row.source = r.at("source").get<std::string>();
            row.status = r.at("status");
            row.longitude = OptionalNumber(r.at("longitude"));
            row.latitude = OptionalNumber(r.at("latitude"));
            row.distance = OptionalNumber(r.at("distance"));
            row.speed = OptionalNumber(r.at("speed"));
            row.signDegrees = OptionalNumber(r.at("sign_degrees"));
            if (!r.at("retrograde").is_null()) row.retrograde = r.at("retrograde").get<bool>();
            moment.rows.push_back(row);
        }
        moments.push_back(moment);
    }
    return moments;
}

// The library's answers for a moment, asked here directly.
void ExpectLibraryNumbers(const ReadMoment& moment, bool sidereal)
{
    char serr[AS_MAXCH] = {};
    char name[AS_MAXCH] = {};
    double xx[6] = {};
    swe_set_ephe_path("");
    const double deltaT = swe_deltat(moment.jdUt);
    EXPECT_EQ(moment.jdEt, moment.jdUt + deltaT);
    EXPECT_EQ(moment.deltaTSeconds, deltaT * 86400);
    EXPECT_EQ(moment.zodiac, sidereal ? "sidereal" : "tropical");
    ASSERT_EQ(moment.rows.size(), qsez::kRowCount);
    EXPECT_TRUE(qsez::test::StarIdsHoldEveryStar());
    for (std::size_t i = 0; i < moment.rows.size(); ++i) {
        const ReadRow& row = moment.rows[i];
        const bool star = i >= qsez::kBodyCount;
        std::int32_t status = 0;
        serr[0] = '\0';
        if (star) {
            std::snprintf(name, sizeof name, "%s", qsez::kStars[i - qsez::kBodyCount]);
            status = swe_fixstar(name, moment.jdEt, sidereal ? SEFLG_SIDEREAL : 0, xx, serr);
            // The star's name as asked, never padded.
            EXPECT_EQ(row.id, qsez::test::RowId(i));
        } else {
            status = swe_calc(moment.jdEt, qsez::kBodies[i], SEFLG_SPEED | (sidereal ? SEFLG_SIDEREAL : 0), xx,
                              serr);
            swe_get_planet_name(qsez::kBodies[i], name);
            EXPECT_EQ(row.id, std::to_string(qsez::kBodies[i]));
        }
        SCOPED_TRACE(moment.moment + " " + name);
        EXPECT_EQ(row.kind, star ? "star" : "body");
        EXPECT_EQ(row.name, name);
        EXPECT_EQ(row.status, status);
        // The library's text is an error only where the call failed.
        EXPECT_EQ(row.error, status < 0 ? serr : "");
        // Where the library fell back on its analytic ephemeris: a body call
        // says so in its status bits, a star call in its text alone.
        const bool analytic = star ? std::string_view(serr).find("using Moshier eph.") != std::string_view::npos
                                   : (status & SEFLG_MOSEPH) != 0 && (status & SEFLG_SWIEPH) == 0;
        EXPECT_EQ(row.source, status < 0 ? std::nullopt
                                         : std::optional<std::string>(analytic ? "analytic" : "files"));
        if (status < 0) {
            EXPECT_FALSE(row.longitude || row.latitude || row.distance || row.speed || row.signDegrees ||
                         row.retrograde);
            EXPECT_EQ(row.sign, "");
            continue;
        }
        EXPECT_EQ(row.longitude, xx[0]);
        EXPECT_EQ(row.latitude, xx[1]);
        EXPECT_EQ(row.distance, xx[2]);
        const int sign = static_cast<int>(xx[0] / 30);
        EXPECT_EQ(row.sign, qsez::SignAbbr[static_cast<std::size_t>(sign)]);
        EXPECT_EQ(row.signDegrees, xx[0] - 30 * sign);
        if (star) {  // the star calls do not ask for speed
            EXPECT_FALSE(row.speed || row.retrograde);
        } else {
            EXPECT_EQ(row.speed, xx[3]);
            EXPECT_EQ(row.retrograde, xx[3] < 0);
        }
    }
}

struct ValuesCase {
    const char* name;
    Args args;
    bool sidereal;
    std::vector<std::string> moments;
};

// A series in data, one before the asteroid data (rows that fail, the
// others from the library's analytic ephemeris) in the sidereal zodiac, and
// one from the first hour of the data files.
const ValuesCase kValuesCases[] = {
    {"Tropical1999", With({"--step", "10d", "--count", "3"}, kDesignTime), false,
     {"1999-10-30T22:45:00Z", "1999-11-09T22:45:00Z", "1999-11-19T22:45:00Z"}},
    {"Sidereal1700", {"--sidereal", "--step", "36h", "--count", "2", "1", "1", "1700", "0", "0", "0"}, true,
     {"1700-01-01T00:00:00Z", "1700-01-02T12:00:00Z"}},
    {"Tropical1800", {"--step", "5h", "--count", "3", "1", "1", "1800", "0", "0", "0"}, false,
     {"1800-01-01T00:00:00Z", "1800-01-01T05:00:00Z", "1800-01-01T10:00:00Z"}},
};

TEST(SeriesValues, CsvAndJsonHoldTheLibrarysNumbers)
{
    for (const ValuesCase& c : kValuesCases) {
        for (const char* format : {"csv", "json"}) {
            SCOPED_TRACE(std::string(c.name) + " " + format);
            const ProcessRun run = RunReport(With({"--format", format}, c.args));
            ASSERT_EQ(run.status, 0) << run.err;
            const std::vector<ReadMoment> moments =
                std::string(format) == "csv" ? ReadCsv(run.out) : ReadJson(run.out);
            ASSERT_EQ(moments.size(), c.moments.size());
            for (std::size_t i = 0; i < moments.size(); ++i) {
                EXPECT_EQ(moments[i].moment, c.moments[i]);
                ExpectLibraryNumbers(moments[i], c.sidereal);
            }
        }
    }
    swe_close();
}

// The source of a row's numbers, from independent facts: 'f' the data
// files, 'a' the library's analytic ephemeris, '-' the call failed. A body
// is asked of the library directly, naming the files' ephemeris, which the
// answer keeps when it used them; the library's star call always keeps it,
// so a star's comes from the range of Debian's planet files (sepl_18.se1,
// 1800 to 2399), which hold the Earth its position needs.
char ExpectedSource(const ReadRow& row, double jdEt)
{
    if (row.kind == "star") {
        const double first = swe_julday(1800, 1, 1, 0.0, SE_GREG_CAL);
        const double end = swe_julday(2400, 1, 1, 0.0, SE_GREG_CAL);
        return jdEt >= first && jdEt < end ? 'f' : 'a';
    }
    char serr[AS_MAXCH] = {};
    double xx[6] = {};
    swe_set_ephe_path("");
    const std::int32_t status = swe_calc(jdEt, std::stoi(row.id), SEFLG_SWIEPH | SEFLG_SPEED, xx, serr);
    if (status < 0) return '-';
    if ((status & SEFLG_SWIEPH) != 0) return 'f';
    if ((status & SEFLG_MOSEPH) != 0) return 'a';
    return '?';
}

// The source of each row's numbers, named; the error only where a call
// failed. At 1 January 1800 0h UT the planets are not yet in the data files
// (the Moon is, and the mean node is computed without them); outside 1800 to
// 2399 none are, and the stars are computed with the analytic Earth too; the
// moments between them show every source.
TEST(SeriesValues, RowsNameTheEphemerisTheirNumbersCameFrom)
{
    std::set<char> seen;
    for (const Args& fields : {
             Args{"1", "1", "1800", "0", "0", "0"},
             Args{"1", "1", "1800", "7", "0", "0"},
             Args{"1", "1", "2000", "0", "0", "0"},
             Args{"1", "1", "1600", "0", "0", "0"},
             Args{"6", "1", "2450", "0", "0", "0"},
         }) {
        for (const char* format : {"csv", "json"}) {
            SCOPED_TRACE(fields[2] + "-" + fields[0] + "-" + fields[1] + " " + fields[3] + "h " + format);
            const ProcessRun run = RunReport(With({"--format", format}, fields));
            ASSERT_EQ(run.status, 0) << run.err;
            const std::vector<ReadMoment> moments = std::string(format) == "csv" ? ReadCsv(run.out) : ReadJson(run.out);
            ASSERT_EQ(moments.size(), 1u);
            ASSERT_EQ(moments[0].rows.size(), qsez::kRowCount);
            for (const ReadRow& row : moments[0].rows) {
                SCOPED_TRACE(row.id);
                const char source = ExpectedSource(row, moments[0].jdEt);
                seen.insert(source);
                if (source == '-') {
                    EXPECT_LT(row.status, 0);
                    EXPECT_FALSE(row.source);
                    EXPECT_TRUE(row.error.starts_with("SwissEph file '")) << row.error;
                } else {
                    ASSERT_NE(source, '?') << "the library names no source";
                    EXPECT_GE(row.status, 0);
                    EXPECT_EQ(row.source, source == 'a' ? "analytic" : "files");
                    EXPECT_EQ(row.error, "");
                }
            }
        }
    }
    swe_close();
    EXPECT_EQ(seen, (std::set<char>{'-', 'a', 'f'}));
}

// --bodies and --stars: each moment of a CSV or JSON series holds the
// records of the full series' moment for those rows alone, in report order,
// whatever the threads.
TEST(SeriesRows, BodiesAndStarsKeepTheFullSeriesRecordsOfThoseRows)
{
    const Args series = {"--step", "6h", "--count", "40", "1", "1", "2000", "0", "0", "0"};
    // Not the first row: each moment's first record is another.
    const Args rows = {"--bodies", "1009001,mars", "--stars", "spica"};
    const std::set<std::string> wanted = {"4", "1009001", "Spica"};
    for (const char* format : {"csv", "json"}) {
        const ProcessRun full = RunReport(With({"--format", format}, series));
        ASSERT_EQ(full.status, 0) << full.err;
        for (const char* threads : {"1", "3"}) {
            const ProcessRun some = RunReport(With(With({"--format", format, "--threads", threads}, rows), series));
            ASSERT_EQ(some.status, 0) << some.err;
            EXPECT_EQ(some.err, full.err) << format;
            const std::vector<ReadMoment> all = std::string(format) == "csv" ? ReadCsv(full.out) : ReadJson(full.out);
            const std::vector<ReadMoment> kept = std::string(format) == "csv" ? ReadCsv(some.out) : ReadJson(some.out);
            ASSERT_EQ(kept.size(), all.size());
            for (std::size_t m = 0; m < all.size(); ++m) {
                std::vector<std::string> expected, seen;
                for (const ReadRow& row : all[m].rows)
                    if (wanted.count(row.id)) expected.push_back(row.kind + " " + row.id + " " + row.name + " " +
                                                                 std::to_string(row.longitude.value_or(-1.0)));
                for (const ReadRow& row : kept[m].rows)
                    seen.push_back(row.kind + " " + row.id + " " + row.name + " " +
                                   std::to_string(row.longitude.value_or(-1.0)));
                ASSERT_EQ(expected.size(), wanted.size());
                EXPECT_EQ(seen, expected) << format << " moment " << m;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// The text format and the order of the output.

// A text series is the single reports of its moments, one empty line apart,
// each after a line naming its moment and zodiac; it gives the library's
// messages of the single reports each once, and the count of the moments
// that had them again.
TEST(SeriesText, ReportsOfTheSingleMomentsApartByEmptyLines)
{
    const ProcessRun series = RunReport(With({"--step", "25h", "--count", "3"}, {"12", "31", "1799", "23", "0", "0"}));
    ASSERT_EQ(series.status, 0);
    std::string out;
    std::vector<std::string> errs;
    for (const auto& [fields, heading] :
         {std::pair{Args{"12", "31", "1799", "23", "0", "0"}, "1799-12-31T23:00:00Z, tropical zodiac\n"},
          std::pair{Args{"1", "2", "1800", "0", "0", "0"}, "1800-01-02T00:00:00Z, tropical zodiac\n"},
          std::pair{Args{"1", "3", "1800", "1", "0", "0"}, "1800-01-03T01:00:00Z, tropical zodiac\n"}}) {
        const ProcessRun single = RunReport(fields);
        ASSERT_EQ(single.status, 0);
        out += std::string(out.empty() ? "" : "\n") + heading + single.out;
        errs.push_back(single.err);
    }
    EXPECT_EQ(series.out, out);
    // The single report of 1799 opens with the accuracy notice, and so does
    // the series, once; its asteroids lack data, body 1009001 in every one:
    // each missing file is noticed once, however many rows need it.
    // 1799 alone has no data file and says so; the series knows the range
    // of the files its other moments had, and says both, once, at its end.
    EXPECT_TRUE(Lines(errs[0]).back().starts_with(kAnalyticNotice + "1799-12-31T23:00:00Z ")) << errs[0];
    EXPECT_EQ(Occurrences(errs[0] + errs[1] + errs[2], kAccuracyNoticeLine), 0u);
    EXPECT_EQ(Occurrences(errs[1] + errs[2], kAnalyticNotice), 0u);
    ASSERT_GE(BodiesLacking("'seas_12.se1'", 2378496.5 - 1.0 / 24), 2u);
    EXPECT_EQ(Occurrences(errs[0], "'seas_12.se1'"), 1u);
    for (std::string& err : errs) err = WithoutDataNotices(err);
    EXPECT_EQ(WithoutDataNotices(series.err), SaidBySeries(errs));
    const std::vector<std::string> seriesErr = Lines(series.err);
    ASSERT_EQ(seriesErr.size(), 2 + 2u) << series.err;
    EXPECT_EQ(seriesErr[2] + "\n", kAccuracyNoticeLine);
    EXPECT_TRUE(seriesErr[3].starts_with(kAnalyticNotice + "1799-12-31T23:00:00Z (the library looked for '")) << seriesErr[3];
    EXPECT_EQ(series.err.find("Error:"), std::string::npos) << series.err;
}

// A data file the library did not find is a notice, once a run: in the
// single report before the first row that needs it, in a series of 1000
// days, each without body 1009001, once with no count, the same whatever the
// threads; a run with no other trouble ends with status 0.
TEST(SeriesText, AMissingDataFileIsNoticedOnceARun)
{
    const std::string body1009001 = LibraryMessage(1009001, 2451544.5);
    const std::string asteroids = LibraryMessage(15, 2341972.5);  // 1 January 1700
    ASSERT_NE(body1009001.find("'s999001s.se1' not found"), std::string::npos) << body1009001;
    ASSERT_NE(asteroids.find("'seas_12.se1' not found"), std::string::npos) << asteroids;
    const std::string line1009001 = MissingFileNotice(body1009001);
    const std::string lineAsteroids = MissingFileNotice(asteroids);

    for (const char* format : {"text", "csv", "json"}) {
        const ProcessRun single = RunReport({"--format", format, "1", "1", "2000", "0", "0", "0"});
        EXPECT_EQ(single.status, 0) << format;
        EXPECT_EQ(single.err, line1009001) << format;
    }
    // One moment: each row's message in the order of the rows, a missing
    // file's the first time alone.
    std::string said1700;
    std::set<std::string> files;
    for (const std::int32_t body : qsez::kBodies) {
        const std::string message = FailureMessage(body, 2341972.5);
        if (message.empty()) continue;
        if (message.find("' not found in PATH") == std::string::npos) {
            said1700 += std::string(kMessagePrefix) + message + "\n";
        } else if (files.insert(message).second) {
            said1700 += MissingFileNotice(message);
        }
    }
    ASSERT_GE(BodiesLacking("'seas_12.se1'", 2341972.5), 2u);
    EXPECT_EQ(Occurrences(said1700, lineAsteroids), 1u);
    EXPECT_EQ(Occurrences(said1700, line1009001), 1u);
    EXPECT_EQ(WithoutDataNotices(RunReport({"--step", "1d", "--count", "1", "1", "1", "1700", "0", "0", "0"}).err),
              said1700);

    const Args series = {"--step", "1d", "--count", "1000", "1", "1", "2000", "0", "0", "0"};
    const ProcessRun one = RunReport(With({"--threads", "1"}, series));
    ASSERT_EQ(one.status, 0);
    EXPECT_EQ(one.err, line1009001);
    EXPECT_EQ(Lines(one.out).size(), 1000 * (kHeadedReportLines + 1) - 1);
    const ProcessRun two = RunReport(With({"--threads", "2"}, series));
    ASSERT_EQ(two.status, 0);
    EXPECT_TRUE(two.out == one.out) << "standard output differs";
    EXPECT_EQ(two.err, one.err);
}

// The same bytes from one thread and from several, in each format: a series
// across 1800, where rows start to fail, and one across the change of sign
// of the year (1 BC is year 0, from 2 January 3 BC, year -2), both with Sun
// changing sign.
TEST(SeriesThreads, OutputDoesNotDependOnTheThreads)
{
    for (const Args& series : {With({"--step", "5d", "--count", "40"}, {"12", "1", "1799", "6", "0", "0"}),
                               With({"--step", "30d", "--count", "60"}, {"1", "2", "-2", "0", "0", "0"})}) {
        for (const char* format : {"text", "csv", "json"}) {
            SCOPED_TRACE(series[5] + "/" + series[6] + " " + format);
            const ProcessRun one = RunReport(With({"--format", format, "--threads", "1"}, series));
            ASSERT_EQ(one.status, 0) << one.err;
            // Once, whatever the threads: the range of the files used when
            // some moment had them, and the moments without.
            EXPECT_EQ(Occurrences(one.err, kAccuracyNoticeLine), series[6] == "1799" ? 1u : 0u) << one.err;
            EXPECT_EQ(Occurrences(one.err, kAnalyticNotice), 1u) << one.err;
            for (const Args& threads : {Args{}, Args{"--threads", "3"}}) {
                const ProcessRun more = RunReport(With(With({"--format", format}, threads), series));
                EXPECT_EQ(more.status, 0);
                EXPECT_TRUE(more.out == one.out) << "standard output differs";
                EXPECT_EQ(more.err, one.err);
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Series longer than a chunk of work, moment by moment against what is
// known without the series: the time of each moment counted on the civil
// calendar, the library's own numbers, and the report of each moment alone.

// A moment of a series as the civil calendar counts it.
struct CivilMoment {
    std::chrono::sys_seconds time;

    std::chrono::year_month_day Date() const { return std::chrono::floor<std::chrono::days>(time); }
    std::chrono::hh_mm_ss<std::chrono::seconds> Clock() const
    {
        return std::chrono::hh_mm_ss(time - std::chrono::floor<std::chrono::days>(time));
    }
    std::string Iso() const
    {
        char text[64];
        std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02lldZ", static_cast<int>(Date().year()),
                      static_cast<unsigned>(Date().month()), static_cast<unsigned>(Date().day()),
                      static_cast<long>(Clock().hours().count()), static_cast<long>(Clock().minutes().count()),
                      static_cast<long long>(Clock().seconds().count()));
        return text;
    }
    // The day number: Unix time 0 is Julian day 2440587.5.
    double JulianDay() const { return 2440587.5 + static_cast<double>(time.time_since_epoch().count()) / 86400; }
    // The six fields that name this moment alone.
    Args Fields() const
    {
        return {std::to_string(static_cast<unsigned>(Date().month())),
                std::to_string(static_cast<unsigned>(Date().day())),
                std::to_string(static_cast<int>(Date().year())),
                std::to_string(Clock().hours().count()),
                std::to_string(Clock().minutes().count()),
                std::to_string(Clock().seconds().count())};
    }
};

CivilMoment Nth(const CivilMoment& first, std::chrono::seconds step, int n)
{
    return {first.time + n * step};
}

// Far below a second, far above the rounding of a day number near 2.45e6.
constexpr double kDayNumberTolerance = 1e-8;

// 28 December 1999 20:00 UT, every 7 hours: 40 moments, across the year
// and across the chunks the work is split into, on three threads.
const CivilMoment kLongSeriesStart{std::chrono::sys_days{std::chrono::year{1999} / 12 / 28} + std::chrono::hours{20}};
constexpr int kLongSeriesCount = 40;
const Args kLongSeries = With({"--threads", "3", "--step", "7h", "--count", std::to_string(kLongSeriesCount)},
                              kLongSeriesStart.Fields());

TEST(SeriesRows, EachMomentOfALongSeriesHoldsTheLibrarysNumbers)
{
    const ProcessRun run = RunReport(With({"--format", "csv"}, kLongSeries));
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<ReadMoment> moments = ReadCsv(run.out);
    ASSERT_EQ(moments.size(), static_cast<std::size_t>(kLongSeriesCount));
    for (int i = 0; i < kLongSeriesCount; ++i) {
        const CivilMoment expected = Nth(kLongSeriesStart, std::chrono::hours{7}, i);
        EXPECT_EQ(moments[i].moment, expected.Iso());
        EXPECT_NEAR(moments[i].jdUt, expected.JulianDay(), kDayNumberTolerance) << expected.Iso();
        ExpectLibraryNumbers(moments[i], false);
    }
    swe_close();
}

// The text of the series is, report by report and line by line, what
// sez-report writes for each moment alone, and so is standard error.
TEST(SeriesRows, EachReportOfALongSeriesIsThatOfItsMomentAlone)
{
    const ProcessRun series = RunReport(kLongSeries);
    ASSERT_EQ(series.status, 0) << series.err;
    const std::vector<std::string> lines = Lines(series.out);
    // A heading and a report's lines, an empty line between two.
    constexpr std::size_t kPerReport = kHeadedReportLines + 1;
    ASSERT_EQ(lines.size(), kLongSeriesCount * kPerReport - 1);
    std::vector<std::string> errs;
    for (int i = 0; i < kLongSeriesCount; ++i) {
        const CivilMoment moment = Nth(kLongSeriesStart, std::chrono::hours{7}, i);
        const ProcessRun single = RunReport(moment.Fields());
        ASSERT_EQ(single.status, 0) << moment.Iso();
        const std::vector<std::string> report = Lines(single.out);
        ASSERT_EQ(report.size(), std::size_t(qsez::kReportLineCount));
        ASSERT_EQ(lines[i * kPerReport], moment.Iso() + ", tropical zodiac");
        for (std::size_t line = 0; line < report.size(); ++line)
            ASSERT_EQ(lines[i * kPerReport + 1 + line], report[line]) << moment.Iso() << ", line " << line + 1;
        if (i + 1 < kLongSeriesCount) {
            ASSERT_EQ(lines[i * kPerReport + 1 + report.size()], "");
        }
        errs.push_back(single.err);
    }
    EXPECT_EQ(series.err, SaidBySeries(errs));
}

struct StepUnitCase {
    const char* step;
    std::chrono::seconds length;
};

// Each unit steps the time it names: 20 moments from 28 February 2000
// 23:00 UT, across the leap day, as day numbers and as UT date-times.
TEST(SeriesMoments, EachStepUnitAdvancesTheTimeItNames)
{
    const CivilMoment first{std::chrono::sys_days{std::chrono::year{2000} / 2 / 28} + std::chrono::hours{23}};
    for (const StepUnitCase& c : {
             StepUnitCase{"45s", std::chrono::seconds{45}},
             StepUnitCase{"90m", std::chrono::minutes{90}},
             StepUnitCase{"5h", std::chrono::hours{5}},
             StepUnitCase{"2d", std::chrono::days{2}},
         }) {
        SCOPED_TRACE(c.step);
        const ProcessRun run = RunReport(With({"--format", "json", "--step", c.step, "--count", "20"}, first.Fields()));
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<ReadMoment> moments = ReadJson(run.out);
        ASSERT_EQ(moments.size(), 20u);
        for (int i = 0; i < 20; ++i) {
            const CivilMoment expected = Nth(first, c.length, i);
            EXPECT_EQ(moments[i].moment, expected.Iso());
            EXPECT_NEAR(moments[i].jdUt, expected.JulianDay(), kDayNumberTolerance) << expected.Iso();
        }
    }
}

struct CalendarCase {
    const char* name;
    Args series;
    std::size_t moments;
    std::string first;  // the first moment as ISO 8601 writes it
};

// The moment is ISO 8601 at every date, in the proleptic Gregorian calendar,
// while the fields of a date before 15 October 1582 count in the Julian
// calendar: Python's datetime, which knows only the former, reads each moment
// back as the day and time of its jd_ut.
TEST(SeriesMoments, MomentsAcross1582ReadBackByPythonsDatetime)
{
    for (const CalendarCase& c : {
             // Julian 28 February 1000, then the 29th, a day ISO 8601 lacks.
             CalendarCase{"LeapDay1000", {"--step", "1d", "--count", "3", "--", "2", "28", "1000", "12", "0", "0"}, 3,
                          "1000-03-05T12:00:00Z"},
             // Julian 4 October 1582 is followed by Gregorian 15 October.
             CalendarCase{"Across1582", {"--step", "6h", "--count", "80", "--", "9", "25", "1582", "18", "30", "15"},
                          80, "1582-10-05T18:30:15Z"},
             CalendarCase{"JulianDayStart", {"--step", "12h", "--count", "3", "--", "10", "4", "1582", "0", "0", "0"},
                          3, "1582-10-14T00:00:00Z"},
             // About every ten years from year 2 to 4000, at changing times
             // of day: the two calendars part by one more day at each century
             // year not divisible by 400.
             CalendarCase{"FortyCenturies", {"--step", "87667h", "--count", "400", "--", "1", "1", "2", "0", "0", "0"},
                          400, "0001-12-30T00:00:00Z"},
         }) {
        for (const char* format : {"csv", "json"}) {
            SCOPED_TRACE(std::string(c.name) + " " + format);
            const ProcessRun run = RunReport(With({"--format", format}, c.series));
            ASSERT_EQ(run.status, 0) << run.err;
            const ProcessRun read = ReadWithPython({"moments", format}, run.out);
            ASSERT_EQ(read.status, 0) << read.err;
            const std::vector<std::string> lines = Lines(read.out);
            ASSERT_EQ(lines.size(), c.moments);
            EXPECT_TRUE(lines[0].starts_with(c.first + " ")) << lines[0];
            for (const std::string& line : lines) {
                // The moment, its jd_ut, and the day number of datetime's reading.
                const std::size_t space1 = line.find(' ');
                const std::size_t space2 = line.find(' ', space1 + 1);
                const double jdUt = Number(line.substr(space1 + 1, space2 - space1 - 1));
                const double read = Number(line.substr(space2 + 1));
                // Written to the nearest second.
                EXPECT_LE(std::fabs(read - jdUt) * 86400, 0.5 + 1e-3) << line;
            }
        }
    }
}

// With both streams on one file, as in a terminal or `2>&1`, each missing
// data file's notice comes once, right before the first row without data it
// is about: the rows of 1700 lack Chiron, Pholus and Ceres (whose file is
// one and the same), and every moment lacks body 1009001.
TEST(SeriesText, EachMessageComesOnceRightBeforeItsFirstRow)
{
    const Args bothOnOne = {"-c", "exec \"$0\" \"$@\" 2>&1", SEZ_REPORT, "--threads", "3"};
    const ProcessRun run = qsez::test::RunProgram(
        "/bin/bash", With(bothOnOne, {"--step", "1d", "--count", "40", "1", "1", "1700", "0", "0", "0"}),
        {{"LC_ALL", "C"}});
    ASSERT_EQ(run.status, 0) << run.out;
    std::vector<std::string> lines = Lines(run.out);
    // 40 headed reports an empty line apart, two notices of missing files,
    // and at the end the notice of the moments no data file covered.
    ASSERT_EQ(lines.size(), 40 * (kHeadedReportLines + 1) - 1 + 2 + 1);
    EXPECT_TRUE(lines.back().starts_with(kAnalyticNotice + "1700-01-01T00:00:00Z and 39 more moments ")) << lines.back();
    lines.pop_back();
    lines.insert(lines.begin(), "");
    EXPECT_EQ(lines[1], "1700-01-01T00:00:00Z, tropical zodiac");
    // The first report, its asteroid rows and the row of 1009001.
    std::string asteroids = MissingFileNotice(LibraryMessage(15, 2341972.5));
    std::string body1009001 = MissingFileNotice(LibraryMessage(1009001, 2341972.5));
    asteroids.pop_back();
    body1009001.pop_back();
    const std::size_t chiron = 2 + qsez::RowLine(qsez::RowOfBody(15));
    EXPECT_EQ(lines[chiron], asteroids);
    EXPECT_TRUE(lines[chiron + 1].starts_with("Chiron ") && lines[chiron + 1].ends_with(qsez::kNoData))
        << lines[chiron + 1];
    EXPECT_TRUE(lines[chiron + 2].starts_with("Pholus ") && lines[chiron + 2].ends_with(qsez::kNoData))
        << lines[chiron + 2];
    // After the asteroids' message, one line further down than in a report.
    const std::size_t row1009001 = 2 + qsez::RowLine(qsez::RowOfBody(1009001)) + 1;
    EXPECT_EQ(lines[row1009001], body1009001);
    EXPECT_TRUE(lines[row1009001 + 1].starts_with("999001: not found") &&
                lines[row1009001 + 1].ends_with(qsez::kNoData))
        << lines[row1009001 + 1];
    // Every other line is the reports' own, with the rows the library has no
    // data for in each.
    const std::size_t rowsWithoutData = BodiesWithoutData(2341972.5);
    std::size_t noData = 0, messages = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        noData += lines[i].ends_with(qsez::kNoData) ? 1 : 0;
        messages += lines[i].starts_with(kNoticePrefix) ? 1 : 0;
        EXPECT_FALSE(lines[i].starts_with("Error:")) << lines[i];
    }
    EXPECT_EQ(noData, 40 * rowsWithoutData);
    EXPECT_EQ(messages, 2u);
    EXPECT_TRUE(lines.back().starts_with(">> ")) << lines.back();
}

struct NoticeCase {
    const char* name;
    Args args;
    std::size_t accuracyNotices;
    // What follows kAnalyticNotice; empty: no such notice.
    std::string analytic;
    const char* ephePath = nullptr;  // SE_EPHE_PATH, when set
};

// The notices follow the data files the library used, in every format,
// once: the files' range when some moment lay outside it, and the moments no
// file covered, whose positions came from the analytic ephemeris. The
// basic data's sepl_18.se1 and semo_18.se1 cover JD 2378496.5 (1800-01-01)
// to about 2597651 (2400-01-10), as swe_get_current_file_data tells.
TEST(SeriesNotices, DataNoticesFollowTheFilesUsed)
{
    const std::string lookedFor = " (the library looked for '";
    for (const NoticeCase& c : {
             NoticeCase{"Inside", {"--step", "1d", "--count", "3", "1", "1", "2000", "0", "0", "0"}, 0, ""},
             NoticeCase{"LastMomentIn2400", {"--step", "30d", "--count", "3", "12", "1", "2399", "0", "0", "0"}, 1,
                        "2400-01-30T00:00:00Z" + lookedFor},
             NoticeCase{"FirstMomentsIn1799", {"--step", "1h", "--count", "3", "12", "31", "1799", "22", "0", "0"}, 1,
                        "1799-12-31T22:00:00Z and 1 more moment" + lookedFor},
             NoticeCase{"SingleMomentBefore1800InUt", {"1800-01-01T00:30+02:00"}, 0, "1799-12-31T22:30:00Z" + lookedFor},
             NoticeCase{"Year2400WithinTheFile", {"2400-01-05"}, 0, ""},
             NoticeCase{"AllOutside", {"--step", "1d", "--count", "3", "1", "1", "1700", "0", "0", "0"}, 0,
                        "1700-01-01T00:00:00Z and 2 more moments" + lookedFor},
             NoticeCase{"WrongDataPath", {"2000-01-01"}, 0, "2000-01-01T00:00:00Z" + lookedFor + "/nonexistent/sepl_18.se1'",
                        "/nonexistent"},
         }) {
        for (const char* format : {"text", "csv", "json"}) {
            Env env;
            if (c.ephePath != nullptr) env.emplace_back("SE_EPHE_PATH", c.ephePath);
            const ProcessRun run = RunReport(With({"--format", format}, c.args), env);
            EXPECT_EQ(run.status, 0) << c.name;
            EXPECT_EQ(Occurrences(run.err, kAccuracyNoticeLine), c.accuracyNotices) << c.name << " " << format;
            EXPECT_EQ(Occurrences(run.err, kAnalyticNotice), c.analytic.empty() ? 0u : 1u) << c.name << " " << format;
            if (!c.analytic.empty()) {
                EXPECT_NE(run.err.find(kAnalyticNotice + c.analytic), std::string::npos) << c.name << ": " << run.err;
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Moments without data, and beyond any data.

// Chiron, Pholus and Ceres have no data file for 1700 in the Debian data:
// each moment has their rows with a status and the library's reason.
TEST(SeriesMissingData, YearsWithoutDataFilesGiveStatusAndErrorPerRow)
{
    const Args series = {"--step", "1d", "--count", "3", "1", "1", "1700", "0", "0", "0"};
    const ProcessRun json = RunReport(With({"--format", "json"}, series));
    ASSERT_EQ(json.status, 0);
    const std::vector<ReadMoment> moments = ReadJson(json.out);
    ASSERT_EQ(moments.size(), 3u);
    for (const ReadMoment& moment : moments) {
        for (const std::size_t row : {qsez::RowOfBody(15), qsez::RowOfBody(16), qsez::RowOfBody(17)}) {
            EXPECT_LT(moment.rows.at(row).status, 0) << moment.rows[row].name;
            EXPECT_NE(moment.rows[row].error.find("SwissEph file 'seas_12.se1' not found"), std::string::npos)
                << moment.rows[row].error;
            EXPECT_FALSE(moment.rows[row].longitude);
        }
    }

    const ProcessRun text = RunReport(series);
    ASSERT_EQ(text.status, 0);
    const std::vector<std::string> lines = Lines(text.out);
    // The headed reports one after the other, apart by an empty line.
    constexpr std::size_t kStride = kHeadedReportLines + 1;
    ASSERT_EQ(lines.size(), 3 * kStride - 1);
    const std::size_t chiron = 1 + qsez::RowLine(qsez::RowOfBody(15));
    std::size_t noData = 0;
    for (std::size_t moment = 0; moment < 3; ++moment) {
        EXPECT_TRUE(lines[moment * kStride + chiron].starts_with("Chiron ")) << lines[moment * kStride + chiron];
        EXPECT_TRUE(lines[moment * kStride + chiron].ends_with(qsez::kNoData));
        for (std::size_t i = 0; i < kHeadedReportLines; ++i)
            noData += lines[moment * kStride + i].ends_with(qsez::kNoData) ? 1 : 0;
    }
    EXPECT_EQ(noData, 3 * BodiesWithoutData(2341972.5));
    // Each missing file's notice once, then that of the moments no data
    // file covered.
    const std::vector<std::string> err = Lines(text.err);
    ASSERT_EQ(err.size(), 2 + 1u) << text.err;
    EXPECT_TRUE(err[2].starts_with(kAnalyticNotice + "1700-01-01T00:00:00Z and 2 more moments")) << err[2];
    EXPECT_EQ(Occurrences(text.err, "Notice: ephemeris: SwissEph file 'seas_12.se1' not found"), 1u);
    EXPECT_EQ(text.err.find("Error:"), std::string::npos) << text.err;
    EXPECT_EQ(Lines(json.err), err);
}

// Moments far beyond the library's range, at both ends of the years a moment
// may have (fields that wrapped or rolled over are refused now): every row
// but the mean node's, whose formula the library computes at any date, fails
// with a reason; nothing else goes wrong.
TEST(SeriesMissingData, MomentsBeyondTheLibrarysRangeGiveRowsWithStatusAndError)
{
    for (const Args& series :
         {Args{"--step", "1000d", "--count", "10", "1", "1", "-9999", "0", "0", "0"},
          Args{"--step", "1s", "--count", "2", "12", "31", "9999", "23", "59", "58"}}) {
        const ProcessRun run = RunReport(With({"--format", "json"}, series));
        ASSERT_EQ(run.status, 0) << series[5];
        const std::vector<ReadMoment> moments = ReadJson(run.out);
        ASSERT_EQ(moments.size(), static_cast<std::size_t>(std::stoi(series[3])));
        for (const ReadMoment& moment : moments) {
            for (const ReadRow& row : moment.rows) {
                if (row.name == "mean Node") continue;
                EXPECT_LT(row.status, 0) << moment.moment << " " << row.name;
                EXPECT_NE(row.error, "");
            }
        }
    }
}

// ---------------------------------------------------------------------------
// Hostile bytes in the library's texts.

// The library names the folders it searched in its error texts: a data path
// with quotes, a backslash, control characters and bytes that are not UTF-8
// puts all of them into the output.
TEST(SeriesEncoding, HostileErrorTextsStayReadable)
{
    const Env hostile = {{"SE_EPHE_PATH", "/no/\"such\"\\dir\xff\xfe\x01\t"}};
    const Args series = With({"--step", "1d", "--count", "2"}, kDesignTime);

    const ProcessRun json = RunReport(With({"--format", "json"}, series), hostile);
    ASSERT_EQ(json.status, 0);
    const ProcessRun readJson = ReadWithPython({"json"}, json.out);
    ASSERT_EQ(readJson.status, 0) << readJson.err;
    EXPECT_EQ(Lines(readJson.out).size(), 2u);
    EXPECT_NE(readJson.out.find("/no/\\\"such\\\"\\\\dir\\ufffd\\ufffd\\u0001\\t"), std::string::npos)
        << readJson.out;

    // CSV keeps the bytes as they are, quoted.
    const ProcessRun csv = RunReport(With({"--format", "csv"}, series), hostile);
    ASSERT_EQ(csv.status, 0);
    const ProcessRun readCsv = ReadWithPython({"csv"}, csv.out);
    ASSERT_EQ(readCsv.status, 0) << readCsv.err;
    EXPECT_EQ(Lines(readCsv.out).size(), 2 * qsez::kRowCount);
    EXPECT_NE(readCsv.out.find("/no/\\\"such\\\"\\\\dir\\udcff\\udcfe\\u0001\\t"), std::string::npos)
        << readCsv.out;
}

// A backslash or a control byte in the data path, with no quote beside it:
// the library's reason for the missing body 1009001 holds the path and
// nothing else to escape. A strict parser reads it back as it was.
TEST(SeriesEncoding, ABackslashOrAControlByteAloneInTheReasonStaysReadable)
{
    for (const std::string path : {"/srv/ephe\\2024", "/srv/ephe\x1f" "2024"}) {
        const ProcessRun json =
            RunReport({"--format", "json", "1", "1", "2000", "0", "0", "0"}, {{"SE_EPHE_PATH", path}});
        ASSERT_EQ(json.status, 0);
        const std::vector<ReadMoment> moments = ReadJson(json.out);
        ASSERT_EQ(moments.size(), 1u);
        EXPECT_EQ(moments[0].rows.at(qsez::RowOfBody(1009001)).error, "SwissEph file 's999001s.se1' not found in PATH '" + path + "/'");
    }
}

// ---------------------------------------------------------------------------
// Bad input, and output that cannot be written.

struct BadInput {
    Args options;
    std::string reason;
};

TEST(SeriesUsage, BadInputIsAUsageErrorWithItsReason)
{
    for (const BadInput& c : {
             BadInput{{"--format", "xml"}, "--format 'xml': expected text, csv or json"},
             BadInput{{"--format"}, "--format needs a value"},
             BadInput{{"--format", "ics", "--step", "1d", "--count", "2"},
                      "--format ics: a calendar file holds events, and a report has none "
                      "(sez-report events --format ics writes them)"},
             BadInput{{"--step", "1x", "--count", "2"},
                      "--step '1x': expected a whole number of at least 1 followed by y, mo, w, d, h, m or s "
                      "(for example 1d or 6h)"},
             BadInput{{"--step", "-1d", "--count", "2"},
                      "--step '-1d': expected a whole number of at least 1 followed by y, mo, w, d, h, m or s "
                      "(for example 1d or 6h)"},
             BadInput{{"--step=d", "--count=2"},
                      "--step 'd': expected a whole number of at least 1 followed by y, mo, w, d, h, m or s "
                      "(for example 1d or 6h)"},
             BadInput{{"--step", "0h", "--count", "2"}, "--step '0h': the step must be at least 1"},
             BadInput{{"--step", "0w", "--count", "2"}, "--step '0w': the step must be at least 1"},
             BadInput{{"--step", "1M", "--count", "2"},
                      "--step '1M': expected a whole number of at least 1 followed by y, mo, w, d, h, m or s "
                      "(for example 1d or 6h)"},
             BadInput{{"--step", "1000y", "--count", "10"},
                      "--step '1000y' with --count 10 reaches beyond the years -9999 to 9999"},
             BadInput{{"--step", "32258065mo", "--count", "1"}, "--step '32258065mo' is longer than 1000000000 days"},
             BadInput{{"--step", "1000000001d", "--count", "1"}, "--step '1000000001d' is longer than 1000000000 days"},
             BadInput{{"--step", "99999999999999999999999s", "--count", "2"},
                      "--step '99999999999999999999999s' is longer than 1000000000 days"},
             BadInput{{"--step", "200000000d", "--count", "7"},
                      "--step '200000000d' with --count 7 spans more than 1000000000 days"},
             BadInput{{"--step", "1d", "--count", "0"}, "--count '0': expected a whole number from 1 to 10000000"},
             BadInput{{"--step", "1d", "--count", "10000001"},
                      "--count '10000001': expected a whole number from 1 to 10000000"},
             BadInput{{"--step", "1d"}, "--step needs --count"},
             BadInput{{"--count", "2"}, "--count 2 needs --step"},
             BadInput{{"--threads", "0"}, "--threads '0': expected a whole number from 1 to 256"},
             BadInput{{"--threads", "257"}, "--threads '257': expected a whole number from 1 to 256"},
         }) {
        // The options after the fields, so that one that lacks its value is last.
        const ProcessRun run = RunReport(With(kDesignTime, c.options));
        EXPECT_EQ(run.status, 2) << c.reason;
        EXPECT_EQ(run.out, "");
        // The reason and a pointer to the help, not the whole usage.
        EXPECT_EQ(run.err, "sez-report: " + c.reason + "\nRun 'sez-report --help' for the usage.\n");
    }
}

struct LimitCase {
    Args options;
    std::size_t moments;  // 0: refused as a usage error
};

// The largest and smallest values each option takes, and those just past.
TEST(SeriesUsage, ValuesAtTheLimitsAreTakenAndThoseJustPastRefused)
{
    for (const LimitCase& c : {
             LimitCase{{"--count", "1"}, 1},
             LimitCase{{"--step", "1d", "--count", "1"}, 1},
             LimitCase{{"--count", "0"}, 0},
             LimitCase{{"--threads", "256", "--step", "1d", "--count", "40"}, 40},
             LimitCase{{"--threads", "257", "--step", "1d", "--count", "40"}, 0},
             LimitCase{{"--threads", "1"}, 1},
             LimitCase{{"--threads", "0"}, 0},
             LimitCase{{"--step", "1000000000d", "--count", "2"}, 2},
             LimitCase{{"--step", "1000000001d", "--count", "2"}, 0},
             LimitCase{{"--step", "500000000d", "--count", "3"}, 3},
             LimitCase{{"--step", "500000001d", "--count", "3"}, 0},
             LimitCase{{"--step", "86400000000000s", "--count", "2"}, 2},
             LimitCase{{"--step", "86400000000001s", "--count", "2"}, 0},
         }) {
        std::string name;
        for (const std::string& option : c.options) name += option + " ";
        const ProcessRun run = RunReport(With(With({"--format", "json"}, c.options), kDesignTime));
        if (c.moments == 0) {
            EXPECT_EQ(run.status, 2) << name;
            EXPECT_EQ(run.out, "") << name;
        } else {
            EXPECT_EQ(run.status, 0) << name << run.err;
            EXPECT_EQ(Lines(run.out).size(), c.moments) << name;
        }
    }
}

struct BrokenOutput {
    const char* name;
    const char* args;
    const char* redirection;
    const char* failure;
};

// A full disk ends the run with status 3 and the system's reason.
TEST(SeriesOutput, UnwritableOutputEndsTheRunWithAReason)
{
    for (const BrokenOutput& c : {
             BrokenOutput{"FullDiskSeries", "--format csv --step 1d --count 20000 1 1 2000 0 0 0", ">/dev/full",
                          "No space left on device"},
             BrokenOutput{"FullDiskOneMoment", "1 1 2000 0 0 0", ">/dev/full", "No space left on device"},
             BrokenOutput{"FullDiskHelp", "--help", ">/dev/full", "No space left on device"},
         }) {
        const std::string script = std::string("\"$0\" ") + c.args + " 2>\"$1\" " + c.redirection +
                                   "; echo ${PIPESTATUS[0]}";
        char errPath[] = "/tmp/qsez-series-err-XXXXXX";
        close(mkstemp(errPath));
        const ProcessRun run = qsez::test::RunProgram("/bin/bash", {"-c", script, SEZ_REPORT, errPath}, {});
        const std::string err = qsez::test::Slurp(errPath);
        unlink(errPath);
        EXPECT_EQ(run.out, "3\n") << c.name;
        EXPECT_NE(err.find(std::string("sez-report: cannot write to standard output: ") + c.failure),
                  std::string::npos)
            << c.name << ": " << err;
    }
}

// A reader that leaves early ends the run as it ends seq or grep: without a
// word, killed by SIGPIPE, which a shell shows as status 141.
TEST(SeriesOutput, AReaderThatLeavesEndsTheRunQuietly)
{
    const std::string script = "\"$0\" --format csv --step 1d --count 20000 1 1 2000 0 0 0 2>\"$1\" | head -1 >/dev/null; "
                               "echo ${PIPESTATUS[0]}";
    char errPath[] = "/tmp/qsez-series-err-XXXXXX";
    close(mkstemp(errPath));
    const ProcessRun head = qsez::test::RunProgram("/bin/bash", {"-c", script, SEZ_REPORT, errPath}, {});
    EXPECT_EQ(head.out, "141\n");
    EXPECT_EQ(qsez::test::Slurp(errPath), "");
    unlink(errPath);

    // A reader gone before the first write, in every way of writing, also
    // when sez-report starts with SIGPIPE ignored or blocked.
    for (const Args& args : {
             Args{"--threads", "2", "--step", "1d", "--count", "100", "1", "1", "2000", "0", "0", "0"},
             Args{"--format", "csv", "--threads", "1", "--step", "1h", "--count", "100", "1", "1", "2000", "0", "0", "0"},
             Args{"--format", "json", "1", "1", "2000", "0", "0", "0"},
             Args{"--help"},
             Args{"events", "--from", "1", "1", "2000", "0", "0", "0", "--to", "1", "1", "2001", "0", "0", "0"},
             Args{"events", "--help"},
         }) {
        for (const auto pipeSignal :
             {qsez::test::PipeSignal::AsHere, qsez::test::PipeSignal::Ignored, qsez::test::PipeSignal::Blocked}) {
            std::string trace = "SIGPIPE " + std::to_string(static_cast<int>(pipeSignal)) + ":";
            for (const std::string& arg : args) trace += " " + arg;
            SCOPED_TRACE(trace);
            const qsez::test::ClosedPipeRun run = qsez::test::RunIntoClosedPipe(SEZ_REPORT, args, pipeSignal);
            EXPECT_TRUE(WIFSIGNALED(run.wstatus) && WTERMSIG(run.wstatus) == SIGPIPE)
                << "wait status " << run.wstatus;
            EXPECT_EQ(run.err, "");
        }
    }
}

struct LimitedRun {
    std::string out;
    std::string err;
    int wstatus = 0;  // as waitpid gives it
};

// Runs sez-report with standard output to a file of at most `limit` bytes
// (RLIMIT_FSIZE) and SIGXFSZ at its default, which kills a process that does
// not ignore it. Standard error goes to a file of its own, which its one
// line keeps far below the limit. The output file holds `before` at the
// start, open for reading and writing at its first byte, as a shell's
// 1<> opens it.
LimitedRun RunWithFileSizeLimit(const Args& args, rlim_t limit, const std::string& before = "")
{
    LimitedRun run;
    char outPath[] = "/tmp/qsez-series-limited-XXXXXX";
    char errPath[] = "/tmp/qsez-series-limited-err-XXXXXX";
    const int outFd = mkstemp(outPath);
    const int errFd = mkstemp(errPath);
    if (outFd < 0 || errFd < 0 || write(outFd, before.data(), before.size()) != static_cast<ssize_t>(before.size()) ||
        lseek(outFd, 0, SEEK_SET) != 0) {
        ADD_FAILURE() << "cannot make the files for the output";
        return run;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        const rlimit fileSize{limit, limit};
        if (dup2(outFd, STDOUT_FILENO) < 0 || dup2(errFd, STDERR_FILENO) < 0 ||
            setrlimit(RLIMIT_FSIZE, &fileSize) != 0)
            _exit(127);
        signal(SIGXFSZ, SIG_DFL);
        sigset_t fileSizeSignal;
        sigemptyset(&fileSizeSignal);
        sigaddset(&fileSizeSignal, SIGXFSZ);
        sigprocmask(SIG_UNBLOCK, &fileSizeSignal, nullptr);
        setenv("LC_ALL", "C", 1);
        qsez::test::ExecProgram(SEZ_REPORT, args);
    }
    if (pid > 0) {
        setpgid(pid, pid);
        const auto [wstatus, late] = qsez::test::WaitWithDeadline(pid, qsez::test::kProcessDeadline);
        run.wstatus = wstatus;
        if (late) ADD_FAILURE() << "sez-report ran past its deadline and was killed";
    } else {
        ADD_FAILURE() << "cannot start sez-report";
    }
    close(outFd);
    close(errFd);
    run.out = qsez::test::Slurp(outPath);
    run.err = qsez::test::Slurp(errPath);
    unlink(outPath);
    unlink(errPath);
    return run;
}

// A limit on the size of the file standard output goes to: the run ends with
// status 3 and the reason, not by the signal, and the file ends at the last
// whole record that fit (a line; CSV's ends with CRLF); or the output is
// complete when it fits.
TEST(SeriesOutput, AFileSizeLimitEndsTheRunAtAWholeRecord)
{
    for (const std::pair<rlim_t, Args>& c : {
             std::pair{rlim_t{1024}, Args{"1", "1", "2000", "0", "0", "0"}},
             std::pair{rlim_t{2048}, Args{"1", "1", "2000", "0", "0", "0"}},
             std::pair{rlim_t{8192}, Args{"--format", "csv", "--step", "1d", "--count", "40", "1", "1", "2000", "0", "0", "0"}},
             std::pair{rlim_t{8192}, Args{"--format", "csv", "--step", "1d", "--count", "1000", "1", "1", "2027", "0", "0", "0"}},
             std::pair{rlim_t{3000}, Args{"--format", "json", "--step", "1d", "--count", "100", "1", "1", "2027", "0", "0", "0"}},
             std::pair{rlim_t{5000}, Args{"--threads", "2", "--step", "1h", "--count", "50", "1", "1", "2027", "0", "0", "0"}},
             std::pair{rlim_t{1500}, Args{"events", "--format", "csv", "--from", "1", "1", "2000", "0", "0", "0", "--to",
                                          "1", "1", "2003", "0", "0", "0"}},
         }) {
        const auto& [limit, args] = c;
        std::string trace = std::to_string(limit) + " bytes for";
        for (const std::string& arg : args) trace += " " + arg;
        SCOPED_TRACE(trace);
        const ProcessRun whole = RunReport(args);
        ASSERT_EQ(whole.status, 0);
        const LimitedRun run = RunWithFileSizeLimit(args, limit);
        if (whole.out.size() <= limit) {
            EXPECT_TRUE(WIFEXITED(run.wstatus) && WEXITSTATUS(run.wstatus) == 0) << run.wstatus << " " << run.err;
            EXPECT_TRUE(run.out == whole.out) << "the output differs";
            continue;
        }
        ASSERT_TRUE(WIFEXITED(run.wstatus)) << "ended by signal " << WTERMSIG(run.wstatus);
        EXPECT_EQ(WEXITSTATUS(run.wstatus), 3);
        EXPECT_NE(run.err.find("sez-report: cannot write to standard output: File too large\n"), std::string::npos)
            << run.err;
        const std::size_t lastWholeRecordEnd = whole.out.rfind('\n', limit - 1) + 1;
        EXPECT_EQ(run.out.size(), lastWholeRecordEnd);
        EXPECT_TRUE(whole.out.starts_with(run.out)) << "what was written is not the start of the output";
    }
}

// The same limit on a file opened for reading and writing (1<>) that is
// already longer than it: the writes stop at the limit, and the bytes past
// it stay as they were; the last record is not cut back, which would cut
// them off too.
TEST(SeriesOutput, AFileSizeLimitKeepsWhatFollowsInAFileOpenedForReadingAndWriting)
{
    std::string before;
    while (before.size() < 20000) before += "a line that was in the file before the run\n";
    for (const std::pair<rlim_t, Args>& c : {
             std::pair{rlim_t{8192}, Args{"--format", "csv", "--step", "1d", "--count", "1000", "1", "1", "2027", "0", "0", "0"}},
             std::pair{rlim_t{1500}, Args{"events", "--format", "csv", "--from", "1", "1", "2000", "0", "0", "0", "--to",
                                          "1", "1", "2003", "0", "0", "0"}},
         }) {
        const auto& [limit, args] = c;
        SCOPED_TRACE(args[0] + " within " + std::to_string(limit) + " bytes");
        const ProcessRun whole = RunReport(args);
        ASSERT_EQ(whole.status, 0);
        ASSERT_GT(whole.out.size(), limit);
        const LimitedRun run = RunWithFileSizeLimit(args, limit, before);
        ASSERT_TRUE(WIFEXITED(run.wstatus)) << "ended by signal " << WTERMSIG(run.wstatus);
        EXPECT_EQ(WEXITSTATUS(run.wstatus), 3);
        EXPECT_NE(run.err.find("sez-report: cannot write to standard output: File too large\n"), std::string::npos)
            << run.err;
        ASSERT_EQ(run.out.size(), before.size());
        EXPECT_TRUE(run.out.substr(0, limit) == whole.out.substr(0, limit)) << "the output is not at the start";
        EXPECT_TRUE(run.out.substr(limit) == before.substr(limit)) << "the bytes past the limit changed";
    }
}

// ---------------------------------------------------------------------------
// Local times under --tz, against zdump, which reads the zone database with
// code of its own.

struct LocalSeriesCase {
    const char* zone;
    Args series;  // from a moment in UT
    int zdumpFrom, zdumpTo;
};

// Each moment's `local` and `zone` are zdump's offset and abbreviation at
// that instant: across the transitions of Berlin (clocks forward and back),
// New York after 2037 (from the rule at the end of its file), Lord Howe's
// half hour, and Berlin's change from its local mean time (+00:53:28) in
// 1893; the single report too. Every UT column stays as it is without --tz.
TEST(SeriesLocalTime, LocalAndZoneColumnsAsZdumpGivesThem)
{
    for (const LocalSeriesCase& c : {
             LocalSeriesCase{"Europe/Berlin", {"--step", "20m", "--count", "6", "2027-03-28T00:20Z"}, 2026, 2028},
             LocalSeriesCase{"Europe/Berlin", {"--step", "20m", "--count", "6", "2027-10-31T00:20Z"}, 2026, 2028},
             LocalSeriesCase{"America/New_York", {"2038-07-01T12:00Z"}, 2037, 2039},
             LocalSeriesCase{"America/New_York", {"--step", "1h", "--count", "4", "2038-11-07T04:30Z"}, 2037, 2039},
             LocalSeriesCase{"Australia/Lord_Howe", {"--step", "15m", "--count", "4", "2027-04-03T14:30Z"}, 2026, 2028},
             LocalSeriesCase{"Australia/Lord_Howe", {"--step", "15m", "--count", "4", "2027-10-02T15:00Z"}, 2026, 2028},
             LocalSeriesCase{"Europe/Berlin", {"--step", "30m", "--count", "3", "1893-03-31T22:36:32Z"}, 1892, 1894},
         }) {
        const std::vector<qsez::ZdumpLine> transitions = qsez::Zdump(c.zone, c.zdumpFrom, c.zdumpTo);
        using qsez::test::ReadLocalColumns, qsez::test::WithoutLocalColumns;
        for (const std::string format : {"csv", "json"}) {
            SCOPED_TRACE(std::string(c.zone) + " " + c.series.back() + " " + format);
            const ProcessRun local = RunReport(With({"--format", format, "--tz", c.zone}, c.series));
            ASSERT_EQ(local.status, 0) << local.err;
            const std::vector<qsez::test::LocalColumns> moments = ReadLocalColumns(format, local.out);
            ASSERT_EQ(moments.size(), c.series.size() == 1 ? 1u : std::stoul(c.series[3]));
            for (const qsez::test::LocalColumns& moment : moments) ExpectAsZdumpGivesIt(transitions, moment);
            const ProcessRun ut = RunReport(With({"--format", format}, c.series));
            ASSERT_EQ(ut.status, 0) << ut.err;
            EXPECT_EQ(WithoutLocalColumns(format, local.out), format == "json" ? WithoutLocalColumns(format, ut.out)
                                                                                 : ut.out);
        }
    }
}

// A calendar step's moments: the start's date plus i steps by std::chrono's
// calendar (a month without the start's day takes its last), at the start's
// clock time.
std::chrono::year_month_day NthCalendarDate(const std::chrono::year_month_day& start, const std::string& step, int i)
{
    using namespace std::chrono;
    const int amount = std::stoi(step);
    const int months = step.ends_with("mo") ? amount : step.ends_with("y") ? 12 * amount : 0;
    if (months == 0) return year_month_day{sys_days{start} + days{(step.ends_with("w") ? 7 : 1) * amount * i}};
    const year_month_day date = start + std::chrono::months{months * i};
    return date.ok() ? date : year_month_day{year_month_day_last{date.year(), month_day_last{date.month()}}};
}

// The UT instant a clock time reads as, from zdump's transitions: each offset
// zdump lists is tried, and a reading holds where zdump gives that offset. Two
// readings (a repeated time) or none (a skipped one, read with the offsets
// either side of the gap) take the one the fold names.
struct ZdumpReading {
    std::int64_t ut = 0;
    std::string kind;  // "", "skipped" or "repeated"
};
ZdumpReading ZdumpReadingOf(const std::vector<qsez::ZdumpLine>& lines, std::int64_t clockSeconds, bool later)
{
    std::set<std::int32_t> offsets;
    for (const qsez::ZdumpLine& line : lines) offsets.insert(line.offset);
    std::vector<std::int64_t> readings;
    for (const std::int32_t offset : offsets)
        if (qsez::ZdumpAt(lines, clockSeconds - offset).offset == offset) readings.push_back(clockSeconds - offset);
    std::sort(readings.begin(), readings.end());
    if (readings.size() == 1) return {readings[0], ""};
    if (readings.size() == 2) return {later ? readings[1] : readings[0], "repeated"};
    EXPECT_TRUE(readings.empty()) << clockSeconds;
    // Skipped: the offsets before and after the gap, half a day either side
    // (transitions lie days apart).
    const std::int64_t near = clockSeconds - *offsets.begin();
    const std::int32_t before = qsez::ZdumpAt(lines, near - 12 * 3600).offset;
    const std::int32_t after = qsez::ZdumpAt(lines, near + 12 * 3600).offset;
    return {clockSeconds - (later ? before : after), "skipped"};
}

struct ClockStepCase {
    const char* zone;  // nullptr: no --tz, the clock of UT
    Args options;      // --step, --count and perhaps --fold
    std::chrono::sys_seconds start;  // the start's clock time, typed without an offset
    int zdumpFrom = 0, zdumpTo = 0;  // the years zdump lists
};

// Day, week, month and year steps under --tz keep the start's clock time:
// each moment's UT and local time are the reading zdump gives that clock
// time on the date std::chrono's calendar reaches. Across a skipped and a
// repeated hour (each fold), a month step from the 31st, a year step from 29
// February, and without --tz the clock of UT, also across year 0. The moments with two
// readings, and only they, are named by one notice.
TEST(SeriesLocalTime, CalendarStepsKeepTheClockTimeAsZdumpReadsIt)
{
    using namespace std::chrono;
    const auto at = [](year_month_day date, hours h, minutes m = minutes{0}) { return sys_days{date} + h + m; };
    for (const ClockStepCase& c : {
             ClockStepCase{"Europe/Berlin", {"--step", "1d", "--count", "3"}, at(2027y / 3 / 27, 12h), 2026, 2028},
             ClockStepCase{"Europe/Berlin", {"--step", "1d", "--count", "3"}, at(2027y / 3 / 27, 2h, 30min), 2026, 2028},
             ClockStepCase{"Europe/Berlin", {"--step", "1d", "--count", "3", "--fold", "later"}, at(2027y / 3 / 27, 2h, 30min), 2026, 2028},
             ClockStepCase{"Europe/Berlin", {"--step", "1d", "--count", "3"}, at(2027y / 10 / 30, 2h, 30min), 2026, 2028},
             ClockStepCase{"Europe/Berlin", {"--step", "1d", "--count", "3", "--fold", "later"}, at(2027y / 10 / 30, 2h, 30min), 2026, 2028},
             ClockStepCase{"America/New_York", {"--step", "1w", "--count", "3"}, at(2027y / 3 / 7, 2h, 15min), 2026, 2028},
             ClockStepCase{"America/New_York", {"--step", "2w", "--count", "28"}, at(2027y / 1 / 3, 1h, 30min), 2026, 2029},
             ClockStepCase{"Europe/Berlin", {"--step", "1mo", "--count", "16"}, at(2027y / 1 / 31, 12h), 2026, 2029},
             ClockStepCase{"Australia/Lord_Howe", {"--step", "5mo", "--count", "9"}, at(2027y / 8 / 31, 2h, 15min), 2026, 2031},
             ClockStepCase{"America/New_York", {"--step", "1y", "--count", "9"}, at(2028y / 2 / 29, 23h, 30min), 2027, 2038},
             ClockStepCase{nullptr, {"--step", "1mo", "--count", "14"}, at(2027y / 1 / 31, 23h, 59min)},
             ClockStepCase{nullptr, {"--step", "4y", "--count", "3"}, at(2096y / 2 / 29, 6h)},
             ClockStepCase{nullptr, {"--step", "1mo", "--count", "5"}, at(year{-1} / 11 / 30, 6h)},
             ClockStepCase{nullptr, {"--step", "1w", "--count", "3"}, at(2027y / 3 / 27, 12h)},
         }) {
        const std::string zone = c.zone ? c.zone : "UTC";
        // UT's clock has no transitions for zdump to list: a clock time is its instant.
        const std::vector<qsez::ZdumpLine> transitions =
            c.zone ? qsez::Zdump(zone, c.zdumpFrom, c.zdumpTo) : std::vector<qsez::ZdumpLine>{};
        const bool later = std::find(c.options.begin(), c.options.end(), "later") != c.options.end();
        // ISO 8601 writes a year before 0 with a sign and four digits.
        const std::string iso = CivilMoment{c.start}.Iso();
        std::string start = iso;
        if (start.starts_with("-")) start.insert(1, std::string(5 - start.find('-', 1), '0'));
        Args args = With({"--format", "csv", "--bodies", "Sun", "--stars", "none"}, c.options);
        if (c.zone) args = With(args, {"--tz", c.zone});
        args.push_back(start.substr(0, start.size() - 1));  // without the Z: a clock time in the zone
        SCOPED_TRACE(zone + " " + c.options[1] + " from " + args.back() + (later ? " --fold later" : ""));
        const ProcessRun run = RunReport(args);
        ASSERT_EQ(run.status, 0) << run.err;
        // Without --tz the records open with the UT moment alone.
        std::vector<qsez::test::LocalColumns> moments;
        if (c.zone) {
            moments = qsez::test::ReadLocalColumns("csv", run.out);
        } else {
            const std::vector<std::string> records = Lines(run.out);
            for (std::size_t r = 1; r < records.size(); ++r) {
                const std::string moment = records[r].substr(0, records[r].find(','));
                if (moments.empty() || moments.back().moment != moment) moments.push_back({moment, "", ""});
            }
        }
        const int count = std::stoi(c.options[3]);
        ASSERT_EQ(moments.size(), static_cast<std::size_t>(count)) << run.out;
        const year_month_day startDate{floor<days>(c.start)};
        const auto clock = c.start - floor<days>(c.start);
        std::vector<std::string> twoReadings;
        for (int i = 0; i < count; ++i) {
            const sys_seconds wanted{sys_days{NthCalendarDate(startDate, c.options[1], i)} + clock};
            const std::string clockText = CivilMoment{wanted}.Iso();
            const ZdumpReading reading =
                c.zone ? ZdumpReadingOf(transitions, wanted.time_since_epoch().count(), later)
                       : ZdumpReading{wanted.time_since_epoch().count(), ""};
            if (!reading.kind.empty())
                twoReadings.push_back(clockText.substr(0, clockText.size() - 1) + " (" + reading.kind + ")");
            EXPECT_EQ(qsez::test::UtSecondsOf(moments[i].moment), reading.ut) << clockText << " " << moments[i].moment;
            if (c.zone) {
                const qsez::ZdumpLocal local = qsez::ZdumpLocalAt(transitions, reading.ut);
                EXPECT_EQ(moments[i].local, local.iso) << clockText;
                EXPECT_EQ(moments[i].zone, local.abbreviation) << clockText;
            }
        }
        const std::string err = WithoutDataNotices(run.err);
        if (twoReadings.empty()) {
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(Lines(err).size(), 1u) << err;
            EXPECT_TRUE(err.starts_with("Notice: --step " + c.options[1] + " lands on clock times " + zone +
                                        " skips or repeats; --fold " + (later ? "later" : "earlier") + " took "))
                << err;
            for (const std::string& named : twoReadings)
                EXPECT_NE(err.find(named), std::string::npos) << named << " not in " << err;
            EXPECT_EQ(Occurrences(err, " as "), twoReadings.size()) << err;
        }
    }
}

// Local times are known for UT instants up to the end of 9999: a moment
// after it keeps its UT columns and has no local time, and the run goes on.
TEST(SeriesLocalTime, NoLocalTimeAfterTheYear9999)
{
    const ProcessRun run =
        RunReport({"--format", "json", "--tz", "Europe/Berlin", "--step", "1h", "--count", "2", "9999-12-31T23:00Z"});
    ASSERT_EQ(run.status, 0) << run.err;
    const std::vector<std::string> lines = Lines(run.out);
    ASSERT_EQ(lines.size(), 2u);
    const nlohmann::json last = nlohmann::json::parse(lines[0]), after = nlohmann::json::parse(lines[1]);
    EXPECT_EQ(last.at("local"), "+10000-01-01T00:00:00+01:00");
    EXPECT_EQ(last.at("zone"), "CET");
    EXPECT_EQ(after.at("moment"), "+10000-01-01T00:00:00Z");
    EXPECT_TRUE(after.at("local").is_null());
    EXPECT_TRUE(after.at("zone").is_null());
}

// Each report of a text series opens with its moment in UT, under --tz its
// local time with the abbreviation (zdump: Berlin's clocks go forward at
// 01:00Z on 28 March 2027), and its zodiac. The single report keeps its own
// lines, the window's, whatever --tz.
TEST(SeriesLocalTime, TextHeadingsAndTheSingleReport)
{
    const ProcessRun series =
        RunReport({"--sidereal", "--tz", "Europe/Berlin", "--step", "30m", "--count", "2", "2027-03-28T00:30Z"});
    ASSERT_EQ(series.status, 0) << series.err;
    const std::vector<std::string> lines = Lines(series.out);
    ASSERT_EQ(lines.size(), 2 * (kHeadedReportLines + 1) - 1);
    EXPECT_EQ(lines[0], "2027-03-28T00:30:00Z (2027-03-28T01:30:00+01:00 CET), sidereal zodiac");
    EXPECT_EQ(lines[kHeadedReportLines + 1], "2027-03-28T01:00:00Z (2027-03-28T03:00:00+02:00 CEST), sidereal zodiac");

    const ProcessRun ut = RunReport({"2027-03-28T01:00Z"});
    ASSERT_EQ(ut.status, 0);
    ASSERT_EQ(Lines(ut.out).size(), std::size_t(qsez::kReportLineCount));
    // One report under --tz is the UT report after a heading in the zone.
    for (const auto& [single, heading] : std::vector<std::pair<Args, std::string>>{
             {{"--tz", "Europe/Berlin", "2027-03-28T03:00"},
              "2027-03-28T01:00:00Z (2027-03-28T03:00:00+02:00 CEST), tropical zodiac\n"},
             {{"--tz", "America/New_York", "--step", "1h", "--count", "1", "2027-03-27T21:00"},
              "2027-03-28T01:00:00Z (2027-03-27T21:00:00-04:00 EDT), tropical zodiac\n"}}) {
        const ProcessRun run = RunReport(single);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, heading + ut.out) << single[1];
    }
}

// A series whose local times are Berlin's local mean time (until 1 April
// 1893) says so in one notice, though its first moment is typed in UT; the
// same output and notice from one thread as from several, in each format.
// Local times after it need no notice.
TEST(SeriesLocalTime, LocalMeanTimeNoticeOnceAndOutputWhateverTheThreads)
{
    const std::string notice =
        "Notice: before its standard time, Europe/Berlin keeps the local mean time of its city (LMT)\n";
    const Args series = {"--tz", "Europe/Berlin", "--step", "1h", "--count", "200", "1893-03-25T00:00Z"};
    for (const std::string format : {"text", "csv", "json"}) {
        SCOPED_TRACE(format);
        const ProcessRun one = RunReport(With({"--format", format, "--threads", "1"}, series));
        ASSERT_EQ(one.status, 0) << one.err;
        EXPECT_EQ(Occurrences(one.err, notice), 1u) << one.err;
        EXPECT_NE(one.out.find("+00:53:28"), std::string::npos);
        EXPECT_NE(one.out.find("+01:00"), std::string::npos);
        for (const char* threads : {"2", "3"}) {
            const ProcessRun more = RunReport(With({"--format", format, "--threads", threads}, series));
            EXPECT_EQ(more.status, 0);
            EXPECT_TRUE(more.out == one.out) << threads << " threads: standard output differs";
            EXPECT_EQ(more.err, one.err) << threads << " threads";
        }
    }
    const ProcessRun after =
        RunReport({"--format", "csv", "--tz", "Europe/Berlin", "--step", "1h", "--count", "3", "1893-04-01T00:00Z"});
    ASSERT_EQ(after.status, 0);
    EXPECT_EQ(after.err.find("Notice: before its standard time"), std::string::npos) << after.err;
}

}  // namespace
