// The fields of a record written as CSV or as a JSON object, one writer per
// format, so that the fields are listed once for both.
#pragma once

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qsez {

// A CSV field as RFC 4180 quotes it: in double quotes, inner quotes doubled,
// when it holds a comma, a quote or a line break, and also when it starts or
// ends with a space, which some readers would otherwise trim. The bytes are
// kept as they are.
void AppendCsvField(std::string& out, std::string_view field);

// A JSON string in valid UTF-8: quotes, backslashes and control characters
// escaped, each byte sequence that is not UTF-8 replaced by U+FFFD.
void AppendJsonString(std::string& out, std::string_view text);

// The shortest text that reads back as the same double; nothing when NaN.
void AppendNumber(std::string& out, double value);
void AppendInteger(std::string& out, std::int64_t value);

// The fields of a record, named, in one format; a missing value is a NaN
// number or an empty optional.
class FieldWriter {
public:
    virtual ~FieldWriter() = default;
    virtual void Number(std::string_view key, double value) = 0;
    virtual void Integer(std::string_view key, std::int64_t value) = 0;
    virtual void Text(std::string_view key, std::optional<std::string_view> text) = 0;
    virtual void Boolean(std::string_view key, std::optional<bool> value) = 0;
};

// Values apart by commas; a missing value is an empty field.
class CsvRecord final : public FieldWriter {
public:
    explicit CsvRecord(std::string& out, bool continued = false) : out_(out), first_(!continued) {}

    void Number(std::string_view, double value) override
    {
        Separate();
        AppendNumber(out_, value);
    }
    void Integer(std::string_view, std::int64_t value) override
    {
        Separate();
        AppendInteger(out_, value);
    }
    void Text(std::string_view, std::optional<std::string_view> text) override
    {
        Separate();
        if (text) AppendCsvField(out_, *text);
    }
    void Boolean(std::string_view, std::optional<bool> value) override
    {
        Separate();
        if (value) out_ += *value ? "true" : "false";
    }

private:
    void Separate()
    {
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string& out_;
    bool first_;
};

// The header row: the names of the fields.
class CsvHeader final : public FieldWriter {
public:
    explicit CsvHeader(std::string& out) : out_(out) {}

    void Number(std::string_view key, double) override { Name(key); }
    void Integer(std::string_view key, std::int64_t) override { Name(key); }
    void Text(std::string_view key, std::optional<std::string_view>) override { Name(key); }
    void Boolean(std::string_view key, std::optional<bool>) override { Name(key); }

private:
    void Name(std::string_view key)
    {
        if (!out_.empty()) out_ += ',';
        out_ += key;
    }

    std::string& out_;
};

// "key":value pairs of one object; a missing value is null.
class JsonObject final : public FieldWriter {
public:
    explicit JsonObject(std::string& out) : out_(out) { out_ += '{'; }

    void Number(std::string_view key, double value) override
    {
        Key(key);
        if (std::isnan(value)) {
            out_ += "null";
        } else {
            AppendNumber(out_, value);
        }
    }
    void Integer(std::string_view key, std::int64_t value) override
    {
        Key(key);
        AppendInteger(out_, value);
    }
    void Text(std::string_view key, std::optional<std::string_view> text) override
    {
        Key(key);
        if (text) {
            AppendJsonString(out_, *text);
        } else {
            out_ += "null";
        }
    }
    void Boolean(std::string_view key, std::optional<bool> value) override
    {
        Key(key);
        out_ += !value ? "null" : *value ? "true" : "false";
    }

    // An array value: its elements follow, then EndArray().
    void BeginArray(std::string_view key)
    {
        Key(key);
        out_ += '[';
    }
    void EndArray() { out_ += ']'; }
    void End() { out_ += '}'; }

private:
    void Key(std::string_view key)
    {
        if (!first_) out_ += ',';
        first_ = false;
        out_.append("\"").append(key).append("\":");
    }

    std::string& out_;
    bool first_ = true;
};

}  // namespace qsez
