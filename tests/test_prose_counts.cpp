// The counts the documentation states in prose agree with the records of the
// bodies and stars: each wrong one is named by its file and line, with the
// words to write there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <swephexp.h>

#include "BodyTexts.h"
#include "ReportLayout.h"

namespace {

// The files, from the source folder, that state counts.
const char* const kFiles[] = {"README.md", "man/sez-report.1", "man/QuorvaneSEZ.1", "packaging/CMakeLists.txt",
                              "CONTRIBUTING.md"};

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

}  // namespace
