// One CSV record an event, after a header row of the run's columns.
#include "Formats.h"

namespace qsez {

namespace {

// Header and rows both go through WriteEventFields with the same columns and context, so each
// row's fields line up with the names above them.
class CsvEvents final : public EventFormat {
public:
    CsvEvents(const RunContext& context, const EventColumns& columns) : context_(context), columns_(columns) {}

    void Begin(std::string& out) const override
    {
        std::string header;
        CsvHeader names(header);
        // Begin is handed no LocalTimes, so it makes one from the run's zone for WriteEventFields
        // to name the local-time columns.
        LocalTimes local(context_.zone);
        WriteEventFields(names, columns_, context_, local, nullptr);
        out.append(header).append("\r\n");
    }
    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        CsvRecord record(out);
        WriteEventFields(record, columns_, context_, local, &event);
        // The same CRLF ends the header row in Begin.
        out += "\r\n";
    }

private:
    RunContext context_;
    EventColumns columns_;
};

}  // namespace

std::unique_ptr<EventFormat> MakeCsvEvents(const RunContext& context, const EventColumns& columns)
{
    return std::make_unique<CsvEvents>(context, columns);
}

}  // namespace qsez
