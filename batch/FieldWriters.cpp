/*
 * Appends single values to the caller's string as CSV or JSON text, so that a record grows in one
 * buffer.
 */
#include "FieldWriters.h"

#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

namespace qsez {

void AppendNumber(std::string& out, double value)
{
    if (std::isnan(value)) return;
    // The shortest form of a double takes at most 24 characters, as -2.2250738585072014e-308 does,
    // so to_chars cannot run out of room.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendInteger(std::string& out, std::int64_t value)
{
    char text[24];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendCsvField(std::string& out, std::string_view field)
{
    // The empty test comes first because front() and back() are undefined on an empty view.
    const bool quote = field.find_first_of(",\"\r\n") != std::string_view::npos ||
                       (!field.empty() && (field.front() == ' ' || field.back() == ' '));
    if (!quote) {
        out += field;
        return;
    }
    out += '"';
    for (const char c : field) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

void AppendJsonString(std::string& out, std::string_view text)
{
    // Most texts (names, an empty error) need no escaping at all.
    bool plain = true;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes from 0x7F up take the slow path, where the library checks the UTF-8.
        if (byte < 0x20 || byte >= 0x7F || c == '"' || c == '\\') {
            plain = false;
            break;
        }
    }
    if (plain) {
        out.append("\"").append(text).append("\"");
        return;
    }
    // Without the replace handler, dump() would throw on invalid UTF-8.
    out += nlohmann::json(std::string(text)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace qsez
