// JSON Lines: one object an event, with the fields of CSV's columns.
#include "Formats.h"

namespace qsez {

namespace {

class JsonEvents final : public EventFormat {
public:
    JsonEvents(const RunContext& context, const EventColumns& columns) : context_(context), columns_(columns) {}

    void Write(const Event& event, LocalTimes& local, std::string& out) const override
    {
        JsonObject object(out);
        WriteEventFields(object, columns_, context_, local, &event);
        object.End();
        out += '\n';
    }

private:
    RunContext context_;
    EventColumns columns_;
};

}  // namespace

std::unique_ptr<EventFormat> MakeJsonEvents(const RunContext& context, const EventColumns& columns)
{
    return std::make_unique<JsonEvents>(context, columns);
}

}  // namespace qsez
