// The counts and the lists of bodies and stars the documentation states in
// prose agree with the records of the bodies and stars: each wrong one is
// named by its file and line, with the words to write there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <swephexp.h>

#include "BodyTexts.h"
#include "ReportLayout.h"

namespace {

// The files, from the source folder, that state counts.
const char* const kFiles[] = {"README.md",       "man/sez-report.1", "man/QuorvaneSEZ.1", "packaging/CMakeLists.txt",
                              "CONTRIBUTING.md", "tests/data/README"};

// Every list of bodies or stars in these files is checked; the files that
// must hold one, by name.
const char* const kMetainfo = "window/resources/example.quorvane.QuorvaneSEZ.metainfo.xml.in";
const char* const kListFiles[] = {"README.md",         "man/sez-report.1", "man/QuorvaneSEZ.1",
                                  "packaging/CMakeLists.txt", kMetainfo};
const std::set<std::string> kBodyListFiles = {"man/sez-report.1", "man/QuorvaneSEZ.1", "packaging/CMakeLists.txt",
                                              kMetainfo};
const std::set<std::string> kStarListFiles = {kMetainfo};

struct Claim {
    const char* what;
    std::regex pattern;  // its first group is the number, in words or digits
    std::string expected;
};

std::string Read(const std::string& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Any count in words that CountWord gives, as a pattern.
std::string CountWords()
{
    std::string words;
    for (std::size_t n = 0; n < 100; ++n) words += (words.empty() ? "" : "|") + qsez::CountWord(n);
    return "(" + words + ")";
}

TEST(ProseCounts, DocumentationStatesTheRecordsCounts)
{
    // Words may be apart by a line break; a man page writes a hyphen as \-.
    const std::string gap = R"([ \n]+)";
    const std::vector<Claim> claims = {
        {"bodies", std::regex("\\b" + CountWords() + gap + "bodies\\b", std::regex::icase),
         qsez::CountWord(qsez::kBodyCount)},
        {"stars", std::regex("\\b" + CountWords() + gap + "(?:fixed" + gap + ")?stars?\\b", std::regex::icase),
         qsez::CountWord(qsez::kStarCount)},
        {"star rows", std::regex("\\bthe" + gap + CountWords() + gap + "star" + gap + "rows\\b", std::regex::icase),
         qsez::CountWord(qsez::kStarCount)},
        {"report lines", std::regex(R"(\b([0-9]+)(?: |\\?-)lines?\b)"), std::to_string(qsez::kReportLineCount)},
        {"body numbers", std::regex(R"(numbers \((0 to [0-9]+(?:, [0-9]+)*)\))"), qsez::BodyNumbersText()},
    };
    std::size_t found = 0;
    for (const char* file : kFiles) {
        const std::string text = Read(std::string(QSEZ_SOURCE_DIR) + "/" + file);
        ASSERT_FALSE(text.empty()) << file;
        for (const Claim& claim : claims) {
            for (auto it = std::sregex_iterator(text.begin(), text.end(), claim.pattern); it != std::sregex_iterator();
                 ++it) {
                ++found;
                const std::string said = (*it)[1];
                const std::size_t line = 1 + static_cast<std::size_t>(std::count(
                                                 text.begin(), text.begin() + it->position(), '\n'));
                std::string shown = it->str();
                std::replace(shown.begin(), shown.end(), '\n', ' ');
                std::string lower = said;
                for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                EXPECT_EQ(lower, claim.expected) << file << ":" << line << ": '" << shown << "' states the "
                                                 << claim.what << "; write " << claim.expected << " there";
            }
        }
    }
    // The patterns still find what the files say.
    EXPECT_GE(found, 10u);
}

// The sections of the manual that an option's heading opens, each without
// groff's escapes of '-', with the number of its first line.
std::vector<std::pair<std::string, std::size_t>> ManualSections(const std::string& heading)
{
    const std::string text = Read(std::string(QSEZ_SOURCE_DIR) + "/man/sez-report.1");
    std::vector<std::pair<std::string, std::size_t>> sections;
    for (std::size_t start = text.find(heading); start != std::string::npos; start = text.find(heading, start + 1)) {
        std::string section = text.substr(start, text.find("\n.TP", start) - start);
        for (std::size_t at = section.find("\\-"); at != std::string::npos; at = section.find("\\-", at))
            section.replace(at, 2, "-");
        sections.emplace_back(section,
                              1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + start, '\n')));
    }
    return sections;
}

template <typename Records>
void ExpectEveryName(const std::string& heading, const Records& records, const char* option)
{
    const auto sections = ManualSections(heading);
    ASSERT_FALSE(sections.empty()) << heading;
    for (const auto& [section, line] : sections)
        for (const auto& record : records)
            for (const char* name : record.names) {
                if (name == nullptr) continue;
                EXPECT_TRUE(std::regex_search(section, std::regex(std::string("[ \"\\n]") + name + "[ \",.\\n]")))
                    << "man/sez-report.1:" << line << ": the " << option << " list lacks " << name;
            }
}

// sez-report's manual names each body by every name each --bodies takes
// (the report's and the events'), and each star by every name of --stars.
TEST(ProseCounts, ManualNamesEveryBodyName)
{
    ExpectEveryName(".BI \\-\\-bodies", qsez::kBodyRecords, "--bodies");
    ExpectEveryName(".BI \\-\\-stars", qsez::kStarRecords, "--stars");
}

// The README and the manual say the positions are apparent and of date; the
// calls ask the library for none of the flags that would make them
// otherwise. And the khal example shows the calendar it imports into.
TEST(ProseCounts, DocumentsSayThePositionsAreApparentAndKhalNeedsACalendar)
{
    constexpr std::int32_t kNotApparent = SEFLG_TRUEPOS | SEFLG_NOABERR | SEFLG_NOGDEFL | SEFLG_NONUT | SEFLG_J2000 |
                                          SEFLG_HELCTR | SEFLG_BARYCTR | SEFLG_TOPOCTR | SEFLG_EQUATORIAL;
    for (const qsez::ZodiacMode zodiac : {qsez::ZodiacMode::Tropical, qsez::ZodiacMode::Sidereal}) {
        EXPECT_EQ(qsez::BodyCalcFlags(zodiac) & kNotApparent, 0);
        EXPECT_EQ(qsez::StarCalcFlags(zodiac) & kNotApparent, 0);
    }
    for (const char* file : {"/README.md", "/man/sez-report.1"}) {
        std::string text = Read(std::string(QSEZ_SOURCE_DIR) + file);
        for (std::size_t at = text.find("\\-"); at != std::string::npos; at = text.find("\\-", at))
            text.replace(at, 2, "-");
        std::string prose = text;
        std::replace(prose.begin(), prose.end(), '\n', ' ');
        for (const char* words : {"apparent and of date", "light-time", "aberration", "nutation", "true equinox"})
            EXPECT_NE(prose.find(words), std::string::npos) << file << " does not say '" << words << "'";
        // The calendar is configured before the import that needs it.
        const std::size_t calendar = text.find("[[sky]]");
        const std::size_t import = text.find("khal import --batch");
        EXPECT_NE(calendar, std::string::npos) << file;
        EXPECT_LT(calendar, import) << file;
    }
}

// ---------------------------------------------------------------------------
// Lists in prose: "Sun, Moon, Mercury to Pluto, the mean lunar node, ... and
// one further asteroid".

// The 1-based line of a position in a text.
std::size_t LineAt(const std::string& text, std::size_t position)
{
    return 1 + static_cast<std::size_t>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(position),
                                                   '\n'));
}

// The items of a list written out in prose, each without a leading "the".
std::vector<std::string> ProseItems(std::string list)
{
    list = std::regex_replace(list, std::regex(R"(\\-)"), "-");
    list = std::regex_replace(list, std::regex(R"(\s+)"), " ");
    list = std::regex_replace(list, std::regex(R"(,? and )"), ", ");
    std::vector<std::string> items;
    for (std::size_t start = 0; start < list.size();) {
        std::size_t end = list.find(", ", start);
        if (end == std::string::npos) end = list.size();
        std::string item = list.substr(start, end - start);
        item = std::regex_replace(item, std::regex(R"(^(the planets |the ))"), "");
        item = std::regex_replace(item, std::regex(R"([.;)]$)"), "");
        if (!item.empty()) items.push_back(item);
        start = end + 2;
    }
    return items;
}

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

std::string LibraryName(std::int32_t body)
{
    char name[AS_MAXCH] = {};
    swe_get_planet_name(body, name);
    return name;
}

// A body as a message names it: "Vesta (20)", "asteroid 1009001".
std::string Named(std::int32_t body)
{
    return body > SE_AST_OFFSET ? "asteroid " + std::to_string(body)
                                : LibraryName(body) + " (" + std::to_string(body) + ")";
}

// The body a name stands for, by the library's own names of its planets
// and of the records' bodies.
std::optional<std::int32_t> BodyNamed(const std::string& name)
{
    std::vector<std::int32_t> candidates(qsez::kBodies.begin(), qsez::kBodies.end());
    for (std::int32_t body = SE_SUN; body < SE_NPLANETS; ++body) candidates.push_back(body);
    for (const std::int32_t body : candidates)
        if (body < SE_AST_OFFSET && Lower(LibraryName(body)) == Lower(name)) return body;
    return std::nullopt;
}

// What the prose says where the library's names do not serve.
struct Phrase {
    const char* words;
    std::int32_t body;
};
const Phrase kBodyPhrases[] = {{"mean lunar node", SE_MEAN_NODE}, {"true lunar node", SE_TRUE_NODE}};
struct StarPhrase {
    const char* words;
    const char* star;  // as the library is asked for it
};
const StarPhrase kStarPhrases[] = {{"Galactic Centre", "Gal. Center"}};

std::string Trimmed(const std::string& star) { return std::regex_replace(star, std::regex(" +$"), ""); }

// The records' asteroids that the library names by their data file, so
// that the prose counts them: "one further asteroid".
std::set<std::int32_t> NumberedAsteroids()
{
    std::set<std::int32_t> bodies;
    for (const std::int32_t body : qsez::kBodies)
        if (body > SE_AST_OFFSET) bodies.insert(body);
    return bodies;
}

// The bodies a prose list names; each item it cannot read is a failure.
std::set<std::int32_t> BodiesListed(const std::vector<std::string>& items, const std::string& where)
{
    std::set<std::int32_t> bodies;
    const std::regex range(R"((.+) to (.+))");
    const std::regex asteroids(R"((\w+) further asteroids?)");
    for (const std::string& item : items) {
        std::smatch match;
        if (std::regex_match(item, match, range)) {
            const std::optional<std::int32_t> first = BodyNamed(match[1]);
            const std::optional<std::int32_t> last = BodyNamed(match[2]);
            if (first && last) {
                for (std::int32_t body = *first; body <= *last; ++body) bodies.insert(body);
                continue;
            }
        }
        if (std::regex_match(item, match, asteroids)) {
            const std::set<std::int32_t> numbered = NumberedAsteroids();
            const std::string count = qsez::CountWord(numbered.size());
            EXPECT_EQ(match[1].str(), count) << where << ": '" << item << "' counts the asteroids that "
                                              << "chart/Bodies.h numbers above " << SE_AST_OFFSET
                                              << "; write '" << count << " further asteroid"
                                              << (numbered.size() == 1 ? "" : "s") << "' there";
            bodies.insert(numbered.begin(), numbered.end());
            continue;
        }
        bool phrase = false;
        for (const Phrase& p : kBodyPhrases)
            if (item == p.words) {
                bodies.insert(p.body);
                phrase = true;
            }
        if (phrase) continue;
        if (const std::optional<std::int32_t> body = BodyNamed(item)) {
            bodies.insert(*body);
            continue;
        }
        ADD_FAILURE() << where << ": no body goes by '" << item
                      << "'; name it as the library does (swe_get_planet_name), or add the words to kBodyPhrases "
                         "in tests/test_prose_counts.cpp";
    }
    return bodies;
}

// Each list of bodies in prose names the bodies of chart/Bodies.h's
// kBodyRecords, no other.
TEST(ProseLists, EveryBodyListNamesTheRecordsBodies)
{
    const std::set<std::int32_t> records(qsez::kBodies.begin(), qsez::kBodies.end());
    for (const char* file : kListFiles) {
        const std::string text = Read(std::string(QSEZ_SOURCE_DIR) + "/" + file);
        ASSERT_FALSE(text.empty()) << file;
        // A list starts with the first bodies of the report, the Sun and
        // the Moon, and ends at its bracket or semicolon.
        const std::regex list(R"(\b(?:the\s+)?Sun,\s+(?:the\s+)?Moon,[^;)]*[;)])");
        std::size_t lists = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), list); it != std::sregex_iterator(); ++it) {
            ++lists;
            const std::string where =
                std::string(file) + ":" + std::to_string(LineAt(text, static_cast<std::size_t>(it->position())));
            const std::set<std::int32_t> listed = BodiesListed(ProseItems(it->str()), where);
            std::string missing;
            std::string extra;
            for (const std::int32_t body : records)
                if (!listed.count(body)) missing += (missing.empty() ? " " : ", ") + Named(body);
            for (const std::int32_t body : listed)
                if (!records.count(body)) extra += (extra.empty() ? " " : ", ") + Named(body);
            EXPECT_EQ(missing, "") << where << ": the list of bodies lacks" << missing
                                   << " of chart/Bodies.h's kBodyRecords; add them there, in report order";
            EXPECT_EQ(extra, "") << where << ": the list of bodies names" << extra
                                 << ", which chart/Bodies.h's kBodyRecords lacks; remove them there";
        }
        if (kBodyListFiles.count(file)) {
            EXPECT_GE(lists, 1u) << file << " should list the bodies, from the Sun";
        }
    }
}

// Each list of stars in prose names the stars of kStarRecords, no other.
TEST(ProseLists, EveryStarListNamesTheRecordsStars)
{
    std::set<std::string> records;
    for (const char* star : qsez::kStars) records.insert(Trimmed(star));
    for (const char* file : kListFiles) {
        const std::string text = Read(std::string(QSEZ_SOURCE_DIR) + "/" + file);
        ASSERT_FALSE(text.empty()) << file;
        // A list starts with the first star of the report and ends with its
        // sentence.
        const std::string first = Trimmed(qsez::kStars[0]);
        const std::regex list("\\b" + first + R"(,[^;]*?[.;](?=\s|<|$))");
        std::size_t lists = 0;
        for (auto it = std::sregex_iterator(text.begin(), text.end(), list); it != std::sregex_iterator(); ++it) {
            ++lists;
            const std::string where =
                std::string(file) + ":" + std::to_string(LineAt(text, static_cast<std::size_t>(it->position())));
            std::set<std::string> listed;
            for (std::string item : ProseItems(it->str())) {
                for (const StarPhrase& phrase : kStarPhrases)
                    if (item == phrase.words) item = phrase.star;
                listed.insert(item);
            }
            std::string missing;
            std::string extra;
            for (const std::string& star : records)
                if (!listed.count(star)) missing += (missing.empty() ? " '" : ", '") + star + "'";
            for (const std::string& star : listed)
                if (!records.count(star)) extra += (extra.empty() ? " '" : ", '") + star + "'";
            EXPECT_EQ(missing, "") << where << ": the list of stars lacks" << missing
                                   << " of chart/Bodies.h's kStarRecords; add them there, in report order";
            EXPECT_EQ(extra, "") << where << ": the list of stars names" << extra
                                 << ", which chart/Bodies.h's kStarRecords lacks; remove them there";
        }
        if (kStarListFiles.count(file)) {
            EXPECT_GE(lists, 1u) << file << " should list the stars, from " << first;
        }
    }
}

}  // namespace
