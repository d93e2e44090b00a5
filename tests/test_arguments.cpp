// The argument reader that every sez-report command reads its command line
// with, walked as a command walks it.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "Arguments.h"

namespace {

using qsez::ArgumentReader;

// Each argument as a command sees it: "help", "end" (after which the
// options are over), "NAME=VALUE" for an option whose value is read, "flag
// NAME" for --sidereal, "pos TEXT"; or "usage: REASON" where reading stops.
std::vector<std::string> Walk(std::vector<std::string> args)
{
    // The program's name goes in first because the reader starts after argv[0]: Walk({"1"}) gives
    // just "pos 1". Inserting moves the strings, so it has to come before their addresses are
    // taken.
    args.insert(args.begin(), "sez-report");
    std::vector<char*> argv;
    // The pointers lead into the strings of args, which is this function's own copy. It must not
    // grow or change while the reader is in use.
    for (std::string& arg : args) argv.push_back(arg.data());
    ArgumentReader reader(static_cast<int>(argv.size()), argv.data());
    std::vector<std::string> seen;
    // Next, ValueOf and UnknownOption all run inside the try, so a usage error ends the walk but
    // keeps what was seen before it: {"1", "--format"} gives "pos 1" and then the usage line.
    try {
        while (!reader.Done()) {
            const ArgumentReader::Argument argument = reader.Next();
            switch (argument.kind) {
            case ArgumentReader::Kind::Help: seen.push_back("help"); break;
            case ArgumentReader::Kind::OptionsEnd:
                seen.push_back("end");
                // From here on the reader hands out positionals, so a second "--" comes back as
                // "pos --" and not as another end.
                reader.EndOptions();
                break;
            case ArgumentReader::Kind::Positional: seen.push_back("pos " + argument.text); break;
            case ArgumentReader::Kind::Option:
                // "--sidereal=1" must not pass as the flag; it falls through to UnknownOption,
                // which names the whole argument.
                if (ArgumentReader::IsFlag(argument, "--sidereal")) {
                    seen.push_back("flag --sidereal");
                } else if (argument.name == "--format" || argument.name == "--threads") {
                    // ValueOf gives the text after the first equals sign, so "--format=a=b" has
                    // the value "a=b". Without an equals sign it uses up the next argument,
                    // whatever that looks like, and the loop does not meet it again.
                    seen.push_back(argument.name + "=" + reader.ValueOf(argument));
                } else {
                    qsez::UnknownOption(argument);
                }
                break;
            }
        }
    } catch (const qsez::UsageError& error) {
        seen.push_back(std::string("usage: ") + error.what());
    }
    return seen;
}

struct WalkCase {
    // Becomes part of the test's name, so it must be unique here and hold nothing but letters,
    // digits and underscores.
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> seen;
};

void PrintTo(const WalkCase& c, std::ostream* os) { *os << c.name; }

class Arguments : public testing::TestWithParam<WalkCase> {};

TEST_P(Arguments, ReadAsTheCommandsRead)
{
    EXPECT_EQ(Walk(GetParam().args), GetParam().seen);
}

// A dash alone, or one that begins a number, is a positional: "-5", "-x1F" and "-$a" are, while
// "-x" has no digits after it and is an option.
INSTANTIATE_TEST_SUITE_P(
    Cases, Arguments,
    testing::Values(
        WalkCase{"ValueApart", {"--format", "csv"}, {"--format=csv"}},
        WalkCase{"ValueAfterEquals", {"--format=csv"}, {"--format=csv"}},
        WalkCase{"EmptyValueAfterEquals", {"--format="}, {"--format="}},
        WalkCase{"ValueWithEquals", {"--format=a=b"}, {"--format=a=b"}},
        WalkCase{"NextArgumentIsTheValueWhateverItLooksLike", {"--format", "--threads"}, {"--format=--threads"}},
        WalkCase{"MissingValue", {"--threads"}, {"usage: --threads needs a value"}},
        WalkCase{"MissingValueAfterOthers", {"1", "--format"}, {"pos 1", "usage: --format needs a value"}},
        WalkCase{"Flag", {"--sidereal"}, {"flag --sidereal"}},
        WalkCase{"FlagWithValueIsUnknown", {"--sidereal=1"}, {"usage: unknown option --sidereal=1"}},
        WalkCase{"UnknownNamesTheWholeArgument", {"--bogus=3"}, {"usage: unknown option --bogus=3"}},
        WalkCase{"ShortAndLongHelp", {"-h", "--help"}, {"help", "help"}},
        WalkCase{"HelpWithValueIsAnOption", {"--help=x"}, {"usage: unknown option --help=x"}},
        WalkCase{"NegativeNumbersArePositional", {"-5", "-", "-x1F", "-$a"}, {"pos -5", "pos -", "pos -x1F", "pos -$a"}},
        WalkCase{"ShortLettersAreOptions", {"-5", "-x"}, {"pos -5", "usage: unknown option -x"}},
        WalkCase{"ShortOptionsTakeNoEquals", {"-V=1"}, {"usage: unknown option -V=1"}},
        WalkCase{"AfterTheEndEverythingIsPositional",
                 {"--", "--format", "-h", "--", "--sidereal"},
                 {"end", "pos --format", "pos -h", "pos --", "pos --sidereal"}},
        WalkCase{"OptionsBetweenPositionals",
                 {"10", "--threads=2", "30", "--sidereal"},
                 {"pos 10", "--threads=2", "pos 30", "flag --sidereal"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The parameterized suite is registered as Cases/Arguments, so this plain suite of the same name
// does not clash with it.
TEST(Arguments, TakeGivesTheNextArgumentsAsTheyAre)
{
    // "events" stands where the program's name would, so four of the five strings remain to be
    // read.
    std::vector<std::string> args{"events", "--from", "-1", "--x", "3"};
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(arg.data());
    ArgumentReader reader(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(reader.Remaining(), 4);
    EXPECT_EQ(reader.Next().name, "--from");
    EXPECT_EQ(reader.Remaining(), 3);
    // Take does not sort arguments into kinds: "--x", an option to Next, comes back as plain text.
    EXPECT_EQ(reader.Take(), "-1");
    EXPECT_EQ(reader.Take(), "--x");
    EXPECT_EQ(reader.Take(), "3");
    EXPECT_TRUE(reader.Done());
}

}  // namespace
