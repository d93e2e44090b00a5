// The Calculate action: from six field texts and a zodiac choice to the
// report of the bodies and fixed stars of ReportLayout.h.
#pragma once

#include <cstdint>

#include "Ephemeris.h"
#include "MomentInput.h"
#include "Notices.h"
#include "Report.h"
#include "ReportLayout.h"
#include "ReportPipeline.h"

namespace qsez {

// The window's input: the moment's six field texts and the zodiac choice.
struct ChartInput : MomentTexts {
    ZodiacMode zodiac = ZodiacMode::Tropical;
};

// The state of the last calculation and the action that rewrites the report.
// One object lives as long as its window.
class Chart {
public:
    Chart(Ephemeris& ephemeris, Report& report, Notices& notices);

    // Rewrites the report for the input, read by the window's rules.
    // Returns false when the moment is refused (a refused date leaves the
    // report's lines as they were); throws ConversionError when a field is
    // not an integer.
    bool Calculate(const ChartInput& input);

    void SetDecimalSeparator(char separator) { decimalSeparator_ = separator; }
    char DecimalSeparator() const { return decimalSeparator_; }

    double TjdUt() const { return times_.tjdUt; }
    double TjdEt() const { return times_.tjdEt; }

private:
    Ephemeris& ephemeris_;
    Report& report_;
    Notices& notices_;
    char decimalSeparator_ = '.';

    MomentFields fields_;
    MomentTimes times_;
};

}  // namespace qsez
