/*
 * Works out from a query which kinds and columns the output holds, then builds the writer for the
 * chosen format, handing that table to each writer but the calendar's.
 */
#include "EventFormats.h"

#include "formats/Formats.h"
#include "kinds/Registry.h"

namespace qsez {

EventColumns EventColumns::Of(const EventQuery& query)
{
    EventColumns columns;
    for (const ColumnInfo& info : kColumns) columns.columns[static_cast<std::size_t>(info.column)] = info.everyRun;
    for (const KindRecord* record : EventKinds()) {
        const auto kind = static_cast<std::size_t>(record->kind);
        columns.kinds[kind] = query.WantsKind(record->kind);
        for (const KindField& field : record->fields) {
            const auto column = static_cast<std::size_t>(field.column);
            columns.values[kind][column] = field.value;
            // A field without a brings test comes with its kind. Flags are only switched on here,
            // so no kind can drop a column that another kind or every run needs.
            if (columns.kinds[kind] && (!field.brings || field.brings(query))) columns.columns[column] = true;
        }
    }
    return columns;
}

std::unique_ptr<EventFormat> MakeEventFormat(OutputFormat kind, const RunContext& context, const EventColumns& columns)
{
    switch (kind) {
    case OutputFormat::Csv: return MakeCsvEvents(context, columns);
    case OutputFormat::Json: return MakeJsonEvents(context, columns);
    case OutputFormat::Ics: return MakeIcsEvents(context);
    // Text shares the return below, which also catches a value outside the enumerators.
    case OutputFormat::Text: break;
    }
    return MakeTextEvents(context, columns);
}

}  // namespace qsez
