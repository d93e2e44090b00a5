#include "ZoneNames.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace qsez {

namespace {

// The characters of the database's names (Europe/Berlin, Etc/GMT+5,
// America/Port-au-Prince, ...).
bool IsNameCharacter(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
           c == '+';
}

bool HasZoneNameForm(std::string_view name)
{
    if (name.empty() || name.size() > 255) return false;
    // Split at '/': every part non-empty, made of name characters, and not
    // "." or ".." (which have no name characters but dots anyway).
    std::size_t start = 0;
    while (true) {
        const std::size_t end = name.find('/', start);
        const std::string_view part = name.substr(start, end == std::string_view::npos ? end : end - start);
        if (part.empty()) return false;
        for (const char c : part)
            if (!IsNameCharacter(c)) return false;
        if (end == std::string_view::npos) return true;
        start = end + 1;
    }
}

// The field of a line at `index`, fields separated by spaces or tabs; empty
// when the line has fewer.
std::string_view Field(std::string_view line, int index)
{
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        pos = line.find_first_not_of(" \t", pos);
        if (pos == std::string_view::npos) return {};
        const std::size_t end = std::min(line.find_first_of(" \t", pos), line.size());
        if (i == index) return line.substr(pos, end - pos);
        pos = end;
    }
}

// tzdata.zi writes "Z NAME ..." (or "Zone") for a zone and "L TARGET NAME"
// (or "Link") for another name of one.
bool ListedInDatabase(std::string_view name)
{
    // C stdio rather than a C++ stream, which would bring the locale
    // machinery into sez-report for one file.
    std::FILE* list = std::fopen((std::string(kZoneFolder) + "/tzdata.zi").c_str(), "r");
    if (list == nullptr) return false;
    bool listed = false;
    char* line = nullptr;
    std::size_t capacity = 0;
    for (ssize_t length; !listed && (length = getline(&line, &capacity, list)) != -1;) {
        std::string_view text(line, static_cast<std::size_t>(length));
        if (text.ends_with('\n')) text.remove_suffix(1);
        const std::string_view keyword = Field(text, 0);
        const int nameField = keyword == "Z" || keyword == "Zone" ? 1 : keyword == "L" || keyword == "Link" ? 2 : 0;
        listed = nameField != 0 && Field(text, nameField) == name;
    }
    std::free(line);
    std::fclose(list);
    return listed;
}

}  // namespace

bool IsZoneFile(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    char magic[4] = {};
    const bool read = std::fread(magic, 1, sizeof magic, file) == sizeof magic;
    std::fclose(file);
    return read && std::string_view(magic, sizeof magic) == "TZif";
}

std::string ZoneFilePath(std::string_view name)
{
    return std::string(kZoneFolder).append(1, '/').append(name);
}

bool IsDatabaseZoneName(std::string_view name)
{
    return HasZoneNameForm(name) && ListedInDatabase(name) && IsZoneFile(ZoneFilePath(name));
}

std::string QuotedForMessage(std::string_view text)
{
    std::string quoted = "'";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '\\') {
            quoted += c;
        } else {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            quoted += escaped;
        }
    }
    return quoted + "'";
}

}  // namespace qsez
