// Small stand-ins for the chart's surroundings: a report held in a vector,
// notices that are recorded, and an ephemeris that answers from a script for
// the cases the real data cannot produce.
#pragma once

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "Chart.h"
#include "RecordingNotices.h"

namespace qsez::test {

class VectorReport final : public Report {
public:
    void Clear() override { lines.clear(); }
    void Append(const std::string& line) override { lines.push_back(line); }
    int Count() const override { return static_cast<int>(lines.size()); }
    std::string Line(int index) const override { return lines.at(static_cast<std::size_t>(index)); }

    std::vector<std::string> lines;
};

// Answers every position call with `position` unless a body or star has its
// own answer; records each call as text, in order.
class FakeEphemeris final : public Ephemeris {
public:
    struct Answer {
        std::int32_t status = 0;
        Position position{};
        std::string errorText;
        bool throws = false;
    };

    void SetEphePath(const char* path) override { calls.push_back("path[" + std::string(path) + "]"); }
    double DeltaT(double) override
    {
        calls.push_back("deltat");
        return deltaT;
    }
    std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags, Position& xx,
                      std::string& errorText) override
    {
        calls.push_back("calc " + std::to_string(body) + " " + std::to_string(flags));
        lastTjdEt = tjdEt;
        return Respond(bodyAnswers.count(body) ? bodyAnswers[body] : standard, xx, errorText);
    }
    std::string PlanetName(std::int32_t body) override
    {
        calls.push_back("name " + std::to_string(body));
        return names.count(body) ? names[body] : "Body" + std::to_string(body);
    }
    std::int32_t FixStar(std::string& star, double, std::int32_t flags, Position& xx,
                         std::string& errorText) override
    {
        calls.push_back("star " + star + " " + std::to_string(flags));
        const Answer& answer = starAnswers.count(star) ? starAnswers[star] : standard;
        star += ",xx";
        return Respond(answer, xx, errorText);
    }
    void Close() override { calls.push_back("close"); }

    double deltaT = 0.0;
    double lastTjdEt = 0.0;
    Answer standard{0, {100.0, 1.0, 2.0, 0.5, 0.0, 0.0}, "", false};
    std::map<std::int32_t, Answer> bodyAnswers;
    std::map<std::string, Answer> starAnswers;
    std::map<std::int32_t, std::string> names;
    std::vector<std::string> calls;

private:
    static std::int32_t Respond(const Answer& answer, Position& xx, std::string& errorText)
    {
        if (answer.throws) throw std::runtime_error(answer.errorText);
        xx = answer.position;
        errorText = answer.errorText;
        return answer.status;
    }
};

// The line of a listed body's or star's row in a full report.
inline int BodyLine(std::int32_t body)
{
    return RowLine(RowOfBody(body));
}
inline int StarLine(std::string_view star)
{
    return RowLine(RowOfStar(star));
}

inline ChartInput Input(std::string month, std::string day, std::string year, std::string hour,
                        std::string minute, std::string second,
                        ZodiacMode zodiac = ZodiacMode::Tropical)
{
    return {std::move(month), std::move(day),    std::move(year),
            std::move(hour),  std::move(minute), std::move(second), zodiac};
}

}  // namespace qsez::test
