// The report of one moment, made the same way for the window, sez-report and
// its series: ReadMoment makes the library calls in report order and hands
// each answer on as soon as it has it; ReportLineMaker turns those answers
// into the report's lines, one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <string_view>

#include "Ephemeris.h"
#include "ReportLayout.h"

namespace qsez {

struct MomentTimes {
    double tjdUt = 0.0;
    double deltaT = 0.0;  // days
    double tjdEt = 0.0;
};

// What the library answered for one row.
struct RowReading {
    std::int32_t status = 0;
    Position xx{};
    std::string error;  // the library's error text, often empty
    std::string star;   // star rows: the name the library wrote back
};

// Where the position of a row whose call succeeded comes from: the data
// files, or the library's analytic fallback, less exact, where the files do
// not reach (1 January 1800 before about 6 h UT for the outer planets, and
// outside 1800 to 2399 with Debian's basic data).
enum class RowSource { Files, Analytic };
RowSource SourceOf(const RowReading& reading);

// Takes the answers of one moment in report order: Times, then Row (or
// RowFailed) for each body row, StarsNext, the same for each star row, End.
class MomentVisitor {
public:
    virtual ~MomentVisitor() = default;
    virtual void Times(const MomentTimes& times) = 0;
    virtual void Row(std::size_t row, const RowReading& reading) = 0;
    virtual void StarsNext() {}
    virtual void End() {}
    // A failure in a row's library call or in Row(). Returning goes on with
    // the next row; by default the failure ends the moment.
    virtual void RowFailed(const std::exception& /*failure*/) { throw; }
};

// The library calls of one moment: delta T, then each body of `rows` with
// the body flags of the zodiac, then each of its stars with the star flags.
MomentTimes ReadMoment(Ephemeris& ephemeris, double tjdUt, ZodiacMode zodiac, MomentVisitor& visitor,
                       const RowSelection& rows = RowSelection::All());

// The last line of a report.
std::string FooterLine();

// The report's lines from a moment's answers: each line goes to Line() the
// moment it is made, and a row whose call failed has its library error text
// go to LibraryError() just before its line.
class ReportLineMaker : public MomentVisitor {
public:
    ReportLineMaker(ZodiacMode zodiac, char decimalSeparator)
        : zodiac_(zodiac), decimalSeparator_(decimalSeparator)
    {
    }

    void Times(const MomentTimes& times) override;
    void Row(std::size_t row, const RowReading& reading) override;
    void StarsNext() override;
    void End() override;

protected:
    virtual void Line(std::string_view line) = 0;
    virtual void LibraryError(const std::string& text) = 0;
    // The library's name of the body of a row, asked as its row is made.
    virtual std::string BodyName(std::size_t row) = 0;

private:
    ZodiacMode zodiac_;
    char decimalSeparator_;
};

}  // namespace qsez
