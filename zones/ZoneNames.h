// Which zone names are taken: those the system's zone database lists, and
// nothing that could point elsewhere.
#pragma once

#include <string>
#include <string_view>

namespace qsez {

// The system's zone database. Fixed, not $TZDIR: a name is checked against
// this folder and glibc is handed a file inside it.
inline constexpr std::string_view kZoneFolder = "/usr/share/zoneinfo";

// Whether the database lists `name` as a zone or a link to one, and its file
// is a zone file. The list is the database's own, tzdata.zi: files in the
// folder that it does not name are refused, such as posix/ and right/ (the
// latter counts leap seconds, which would shift UT), posixrules, localtime
// or the tables. The name is checked for its form first (no leading '/', no
// "." or ".." part, only the letters of zone names), so nothing else ever
// reaches a file call.
bool IsDatabaseZoneName(std::string_view name);

// Whether the file at `path` begins as a zone file does ("TZif").
bool IsZoneFile(const std::string& path);

// The path of a listed zone's file.
std::string ZoneFilePath(std::string_view name);

// Text in single quotes for a message, each byte outside printable ASCII
// written as \xHH.
std::string QuotedForMessage(std::string_view text);

}  // namespace qsez
