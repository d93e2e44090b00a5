// Writes the stored report tables of tests/data from the library called
// directly, with row formatting of its own: none of chart/ takes part, so the
// tables are a check on the chart code and not a copy of its output.
//
//     qsez_golden_reports FOLDER           writes the tables into FOLDER
//     qsez_golden_reports --check FOLDER   compares them with those in FOLDER
//
// Numbers are rounded by the C library's printf, arcminutes by rounding
// longitude x 60 to the nearest whole number. Both agree with the report's
// own rules except at an exact half, so a value that lies within a hair of a
// rounding edge is refused with a message instead of decided here.
#include <swephexp.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

struct Moment {
    const char* file;
    int year, month, day;
    double hour;
    bool sidereal;
};

const Moment kMoments[] = {
    {"report-1999-10-30-tropical.txt", 1999, 10, 30, 22.75, false},
    {"report-1999-10-30-sidereal.txt", 1999, 10, 30, 22.75, true},
    {"report-2000-01-01-tropical.txt", 2000, 1, 1, 12.0, false},
};

// The bodies and stars of the report, in its order, kept apart from
// chart/Bodies.h on purpose.
const int kBodies[] = {SE_SUN,     SE_MOON,   SE_MERCURY, SE_VENUS,   SE_MARS,
                       SE_JUPITER, SE_SATURN, SE_URANUS,  SE_NEPTUNE, SE_PLUTO,
                       SE_MEAN_NODE, SE_CHIRON, SE_PHOLUS, SE_CERES,  SE_AST_OFFSET + 999001};
const char* const kStars[] = {"Arcturus", "Spica", "Aldebaran  ", "Antares    ", "Gal. Center"};
const char* const kSigns[] = {"AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SA", "CP", "AQ", "PI"};

constexpr double kEdge = 1e-9;  // in units of the last digit shown

// A value with this many decimals, in a field of this width; a rounded zero
// has no sign.
std::string Fixed(double value, int width, int decimals)
{
    const double scaled = value * std::pow(10.0, decimals);
    if (std::fabs(std::fabs(scaled - std::trunc(scaled)) - 0.5) < kEdge)
        throw std::runtime_error("too near a rounding edge: " + std::to_string(value));
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string field = text;
    if (field[0] == '-' && field.find_first_not_of("-0.") == std::string::npos) field.erase(0, 1);
    return std::string(field.size() < static_cast<std::size_t>(width) ? width - field.size() : 0, ' ') + field;
}

// Degrees, sign and arcminutes, "  5LE02": the longitude to the nearest
// arcminute.
std::string DegreesSignMinutes(double longitude)
{
    const double arcminutes = longitude * 60.0;
    if (std::fabs(std::fabs(arcminutes - std::trunc(arcminutes)) - 0.5) < kEdge)
        throw std::runtime_error("too near an arcminute's edge: " + std::to_string(longitude));
    const long minutes = std::lround(arcminutes) % (360 * 60);
    char text[16];
    std::snprintf(text, sizeof text, " %2ld%s%02ld", minutes / 60 % 30, kSigns[minutes / 60 / 30], minutes % 60);
    return text;
}

std::string NameField(const std::string& name)
{
    return name + std::string(name.size() < 17 ? 17 - name.size() : 0, ' ');
}

std::string Cut(std::string position)
{
    return position.substr(0, 32);
}

std::string Report(const Moment& m)
{
    char serr[AS_MAXCH];
    char name[AS_MAXCH];
    double xx[6];
    swe_set_ephe_path("");
    swe_set_sid_mode(SE_SIDM_FAGAN_BRADLEY, 0, 0);
    const double tjdUt = swe_julday(m.year, m.month, m.day, m.hour, SE_GREG_CAL);
    const double tjdEt = tjdUt + swe_deltat(tjdUt);
    const int zodiac = m.sidereal ? SEFLG_SIDEREAL : 0;

    std::ostringstream out;
    out << (m.sidereal ? "Geocentric Sidereal Zodiac (Fagan/Bradley ayan.)" : "Geocentric Tropical Zodiac") << "\n"
        << "Planet/Star        Long      Lat    Dist   Motion\n"
        << "                  DgSgMn    +N/-S    AU   LoDg/Da\n";
    for (const int body : kBodies) {
        const int status = swe_calc(tjdEt, body, SEFLG_SPEED | zodiac, xx, serr);
        swe_get_planet_name(body, name);
        out << NameField(name);
        if (status < 0) {
            out << "  no ephemeris data\n";
            continue;
        }
        out << Cut(DegreesSignMinutes(xx[0]) + (xx[3] < 0 ? "R" : " ") + " " + Fixed(xx[1], 7, 3) + " " +
                   Fixed(xx[2], 7, 3) + " " + Fixed(xx[3], 7, 4))
            << "\n";
    }
    out << " \n";
    for (const char* star : kStars) {
        char buffer[2 * SE_MAX_STNAME] = {};
        std::strncpy(buffer, star, sizeof buffer - 1);
        const int status = swe_fixstar(buffer, tjdEt, zodiac, xx, serr);
        out << NameField(buffer);
        if (status < 0) {
            out << "  no ephemeris data\n";
            continue;
        }
        out << Cut(DegreesSignMinutes(xx[0]) + "  " + Fixed(xx[1], 7, 3)) << "\n";
    }
    out << "\n>> www.quorvane.example * QuorvaneSEZ.exe <<\n";
    swe_close();
    return out.str();
}

std::string Read(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv)
{
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 2 && !check) {
        std::fprintf(stderr, "usage: %s [--check] FOLDER\n", argv[0]);
        return 2;
    }
    const std::string folder = argv[argc - 1];
    int differ = 0;
    try {
        for (const Moment& m : kMoments) {
            const std::string path = folder + "/" + m.file;
            const std::string report = Report(m);
            if (check) {
                if (Read(path) != report) {
                    std::fprintf(stderr, "%s differs from the library's table:\n%s", path.c_str(), report.c_str());
                    ++differ;
                }
            } else if (!(std::ofstream(path, std::ios::binary) << report)) {
                throw std::runtime_error("cannot write " + path);
            }
        }
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "%s\n", failure.what());
        return 1;
    }
    return differ == 0 ? 0 : 1;
}
