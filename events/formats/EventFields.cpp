#include <limits>
#include <string>

#include "Formats.h"
#include "kinds/KindWords.h"
#include "kinds/Registry.h"

namespace qsez {

namespace {

// A number, or an empty field (CSV) or null (JSON).
void MaybeNumber(FieldWriter& fields, std::string_view key, std::optional<double> value)
{
    if (value) {
        fields.Number(key, *value);
    } else {
        fields.Text(key, std::nullopt);
    }
}

// One column; a value of another type than the column's throws
// std::bad_variant_access rather than shift the fields after it.
void WriteColumn(FieldWriter& fields, const ColumnInfo& info, const std::optional<FieldValue>& value,
                 LocalTimes& local)
{
    switch (info.type) {
    case ColumnType::Text:
        fields.Text(info.name, value ? std::optional(std::get<std::string_view>(*value)) : std::nullopt);
        return;
    case ColumnType::Number: MaybeNumber(fields, info.name, value ? std::optional(std::get<double>(*value)) : std::nullopt); return;
    case ColumnType::Moment: {
        const std::optional<double> tjdUt = value ? std::optional(std::get<MomentValue>(*value).tjdUt) : std::nullopt;
        const std::string text = tjdUt ? Moment(*tjdUt) : std::string();
        fields.Text(info.name, tjdUt ? std::optional<std::string_view>(text) : std::nullopt);
        MaybeNumber(fields, std::string(info.name) + "_jd_ut", tjdUt);
        local.WriteFields(fields, tjdUt.value_or(std::numeric_limits<double>::quiet_NaN()), std::string(info.name) + "_");
        return;
    }
    }
}

}  // namespace

void WriteEventFields(FieldWriter& fields, const EventColumns& columns, const RunContext& context,
                      LocalTimes& local, const Event* event)
{
    // The names alone come from an event that is none: a moment that has
    // no local time to look up.
    Event none;
    none.tjdUt = std::numeric_limits<double>::quiet_NaN();
    const Event& row = event ? *event : none;
    const KindRecord& record = RecordOf(row.kind);
    fields.Text("moment", Moment(row.tjdUt));
    local.WriteFields(fields, row.tjdUt);
    fields.Number("jd_ut", row.tjdUt);
    fields.Text("zodiac", ZodiacWord(context.zodiac));
    fields.Integer("id", kBodies[row.body]);
    fields.Text("body", context.bodyNames[row.body]);
    fields.Text("kind", record.name);
    fields.Text("event", event ? record.word(row) : "");
    for (const ColumnInfo& info : kColumns) {
        if (!columns.Has(info.column)) continue;
        const auto value = columns.ValueOf(row.kind, info.column);
        WriteColumn(fields, info, event && value ? value(row, context) : std::nullopt, local);
    }
}

}  // namespace qsez
