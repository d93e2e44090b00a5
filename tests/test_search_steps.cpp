// Each body's event search step against its motion, measured with the
// library over the whole range of Debian's data (1800 to 2399). The rules a
// step keeps are in events/EventSearch.cpp: it is shorter than the shortest
// time between two stations of the body, and the body (or, for lunations,
// the Moon's elongation from the Sun) moves less than 30 degrees in one.
// A step is sampled twice, which is as fine as these rules need: a station
// pair closer than half a step would break the rule by far, and the speed
// changes little within half a step.
//
// Each body's acceleration in its record bounds how fast its speed changes
// (the aspect search relies on it); it is checked against the speed's
// largest change between samples 6 hours apart over a century.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include <swephexp.h>

#include "Bodies.h"
#include "EventSearch.h"
#include "Phases.h"

namespace {

// The data files' range, 1800-01-02 to 2399-12-31 (their first day is
// partly in the file before).
constexpr double kFirstDay = 2378497.5;
constexpr double kEndDay = 2597640.5;
constexpr int kSamplesPerStep = 2;
constexpr double kRuleDegrees = 30.0;

struct Motion {
    bool noData = false;
    std::string error;
    double fastest = 0.0;  // degrees per day, either way
    // Between two changes of the speed's sign, each known to within a
    // sample; infinite when there are fewer than two.
    double shortestBetweenStations = std::numeric_limits<double>::infinity();
    int stations = 0;
};

// The body's speed sampled every `sampleDays` over the range.
Motion Measure(std::int32_t body, double sampleDays)
{
    swe_set_ephe_path("");
    Motion motion;
    double lastStation = std::numeric_limits<double>::quiet_NaN();
    bool wasDirect = true;
    for (double t = kFirstDay; t < kEndDay; t += sampleDays) {
        double xx[6];
        char serr[AS_MAXCH] = "";
        const std::int32_t status = swe_calc_ut(t, body, SEFLG_SPEED, xx, serr);
        if (status < 0 || (status & SEFLG_MOSEPH) != 0) {
            // No data at all for this body: nothing to measure.
            motion.noData = t == kFirstDay;
            motion.error = serr[0] != '\0' ? serr : "the library fell back on its analytic ephemeris";
            break;
        }
        const bool direct = xx[3] >= 0.0;
        if (t > kFirstDay && direct != wasDirect) {
            if (motion.stations > 0)
                motion.shortestBetweenStations = std::min(motion.shortestBetweenStations, t - lastStation);
            lastStation = t;
            ++motion.stations;
        }
        wasDirect = direct;
        motion.fastest = std::max(motion.fastest, std::fabs(xx[3]));
    }
    swe_close();
    return motion;
}

TEST(SearchSteps, EachBodysStepKeepsTheRulesOverTheDatasRange)
{
    for (const qsez::BodyRecord& record : qsez::kBodyRecords) {
        SCOPED_TRACE("body " + std::to_string(record.number));
        const double stepDays = static_cast<double>(record.searchStepHours) / 24.0;
        const double sampleDays = stepDays / kSamplesPerStep;
        const Motion motion = Measure(record.number, sampleDays);
        if (motion.noData) {
            // A numbered asteroid has a data file of its own, which Debian's
            // data leaves out (1009001); its step is argued next to its record.
            ASSERT_GT(record.number, SE_AST_OFFSET) << motion.error;
            std::printf("body %d: no data (%s)\n", record.number, motion.error.c_str());
            continue;
        }
        ASSERT_TRUE(motion.error.empty()) << motion.error;
        std::printf("body %d: step %.2f days, fastest %.3f degrees a day, %d stations, shortest %.2f days apart\n",
                    record.number, stepDays, motion.fastest, motion.stations, motion.shortestBetweenStations);

        EXPECT_LT(motion.fastest * stepDays, kRuleDegrees) << "moves too far in one step";
        // Its record says whether it ever turns; the library agrees.
        EXPECT_EQ(motion.stations > 0, record.stations);
        // Each station is known to within a sample, so the shortest time
        // between two may be a sample shorter than measured.
        EXPECT_LT(stepDays, motion.shortestBetweenStations - sampleDays) << "a step could hold two stations";
    }
}

// The largest change of the body's speed between samples `sampleDays`
// apart, degrees per day per day, or a negative figure when it has no data.
// Without the Sun's light deflection, whose spikes within a degree of the
// Sun move a body by less than an arc-second (see Bodies.h).
double LargestAcceleration(std::int32_t body, double from, double to, double sampleDays, std::string& error)
{
    swe_set_ephe_path("");
    double largest = 0.0;
    double lastSpeed = std::numeric_limits<double>::quiet_NaN();
    for (double t = from; t < to; t += sampleDays) {
        double xx[6];
        char serr[AS_MAXCH] = "";
        const std::int32_t status = swe_calc_ut(t, body, SEFLG_SPEED | SEFLG_NOGDEFL, xx, serr);
        if (status < 0 || (status & SEFLG_MOSEPH) != 0) {
            error = serr[0] != '\0' ? serr : "the library fell back on its analytic ephemeris";
            largest = -1.0;
            break;
        }
        if (t > from) largest = std::max(largest, std::fabs(xx[3] - lastSpeed) / sampleDays);
        lastSpeed = xx[3];
    }
    swe_close();
    return largest;
}

TEST(SearchSteps, EachBodysAccelerationIsNoLessThanMeasured)
{
    constexpr double kFrom = 2433282.5;  // 1950-01-01
    constexpr double kTo = 2469807.5;    // 2050-01-01
    constexpr double kSampleDays = 0.25;
    for (const qsez::BodyRecord& record : qsez::kBodyRecords) {
        SCOPED_TRACE("body " + std::to_string(record.number));
        std::string error;
        const double measured = LargestAcceleration(record.number, kFrom, kTo, kSampleDays, error);
        if (measured < 0.0) {
            ASSERT_GT(record.number, SE_AST_OFFSET) << error;
            continue;
        }
        std::printf("body %d: acceleration %.6f degrees a day a day, record %.6f\n", record.number, measured,
                    record.accelerationDegreesPerDay2);
        EXPECT_GE(record.accelerationDegreesPerDay2, measured) << "the record's acceleration is too small";
    }
}

// The lunations' track: the Moon's elongation from the Sun never turns and
// moves less than 30 degrees in one step (the scan the phases fall back
// to), and its rate stays within the bounds the phases' search keeps each
// phase inside (the extremes between samples lie far inside the margins).
TEST(SearchSteps, LunationStepKeepsTheRulesOverTheDatasRange)
{
    const double stepDays = static_cast<double>(qsez::kLunationStepHours) / 24.0;
    const double sampleDays = stepDays / kSamplesPerStep;
    swe_set_ephe_path("");
    double slowest = std::numeric_limits<double>::infinity();
    double fastest = 0.0;
    for (double t = kFirstDay; t < kEndDay; t += sampleDays) {
        double moon[6];
        double sun[6];
        char serr[AS_MAXCH] = "";
        ASSERT_GE(swe_calc_ut(t, qsez::kMoonNumber, SEFLG_SPEED, moon, serr), 0) << serr;
        ASSERT_GE(swe_calc_ut(t, qsez::kSunNumber, SEFLG_SPEED, sun, serr), 0) << serr;
        const double rate = moon[3] - sun[3];
        slowest = std::min(slowest, rate);
        fastest = std::max(fastest, rate);
    }
    swe_close();
    std::printf("lunations: step %.2f days, elongation %.3f to %.3f degrees a day\n", stepDays, slowest, fastest);
    EXPECT_GT(slowest, 0.0) << "the elongation turns";
    EXPECT_LT(fastest * stepDays, kRuleDegrees) << "moves too far in one step";
    EXPECT_GT(slowest, qsez::kSlowestElongationRate);
    EXPECT_LT(fastest, qsez::kFastestElongationRate);
}

}  // namespace
