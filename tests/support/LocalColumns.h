// The local times that sez-report writes under --tz beside its UT columns,
// read from its CSV and JSON and checked against zdump's transitions.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "ProcessRun.h"
#include "Zdump.h"

namespace qsez::test {

// A moment's UT and local columns: "2027-03-28T00:30:00Z",
// "2027-03-28T01:30:00+01:00", "CET".
struct LocalColumns {
    std::string moment, local, zone;
    bool operator==(const LocalColumns&) const = default;
};

// The first three fields of a CSV record; the moment's columns hold no
// commas or quotes.
inline LocalColumns FirstThreeFields(const std::string& record)
{
    const std::size_t first = record.find(',');
    const std::size_t second = record.find(',', first + 1);
    const std::size_t third = record.find(',', second + 1);
    return {record.substr(0, first), record.substr(first + 1, second - first - 1),
            record.substr(second + 1, third - second - 1)};
}

// The moments' columns of CSV (a header, then records that may repeat a
// moment's columns) or JSON Lines, one entry a moment in order.
inline std::vector<LocalColumns> ReadLocalColumns(const std::string& format, const std::string& text)
{
    std::vector<LocalColumns> moments;
    const auto add = [&moments](LocalColumns columns) {
        if (moments.empty() || !(moments.back() == columns)) moments.push_back(std::move(columns));
    };
    const std::vector<std::string> lines = Lines(text);
    if (format == "json") {
        for (const std::string& line : lines) {
            const nlohmann::json object = nlohmann::json::parse(line);
            add({object.at("moment"), object.at("local"), object.at("zone")});
        }
        return moments;
    }
    EXPECT_TRUE(!lines.empty() && FirstThreeFields(lines[0]) == (LocalColumns{"moment", "local", "zone"}))
        << (lines.empty() ? "no header" : lines[0]);
    for (std::size_t i = 1; i < lines.size(); ++i) add(FirstThreeFields(lines[i]));
    return moments;
}

// CSV or JSON Lines without the local columns, JSON's keys in one order: a
// run under --tz less these is the run without it, normalized alike.
inline std::string WithoutLocalColumns(const std::string& format, const std::string& text)
{
    std::string out;
    for (std::string line : Lines(text)) {
        if (format == "json") {
            nlohmann::json object = nlohmann::json::parse(line);
            object.erase("local");
            object.erase("zone");
            out += object.dump() + "\n";
            continue;
        }
        const LocalColumns columns = FirstThreeFields(line);
        out += line.erase(columns.moment.size(), 2 + columns.local.size() + columns.zone.size()) + "\n";
    }
    return out;
}

// The Unix seconds of a UT column, 2027-03-28T00:30:00Z, by zdump's
// reader's count of days.
inline std::int64_t UtSecondsOf(const std::string& moment)
{
    CivilTime ut;
    EXPECT_EQ(std::sscanf(moment.c_str(), "%ld-%d-%dT%d:%d:%dZ", &ut.year, &ut.month, &ut.day, &ut.hour,
                          &ut.minute, &ut.second),
              6)
        << moment;
    return SecondsOf(ut);
}

// The local time and abbreviation that zdump gives for the moment.
inline void ExpectAsZdumpGivesIt(const std::vector<ZdumpLine>& transitions, const LocalColumns& moment)
{
    const ZdumpLocal expected = ZdumpLocalAt(transitions, UtSecondsOf(moment.moment));
    EXPECT_EQ(moment.local, expected.iso) << moment.moment;
    EXPECT_EQ(moment.zone, expected.abbreviation) << moment.moment;
}

}  // namespace qsez::test
