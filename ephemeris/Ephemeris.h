// The ephemeris library as the chart code sees it: the six calls a
// calculation makes and the eclipse searches, with plain C++ types. The real
// binding lives in SwissEphemeris; tests substitute their own where the real
// data cannot produce a case.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace qsez {

using Position = std::array<double, 6>;

// The arrays the library's eclipse calls fill: moments (day numbers, UT), a
// place (longitude and latitude in degrees first) and attributes. The sizes
// are the room its documentation asks the caller to give.
using EclipseTimes = std::array<double, 10>;
using EclipsePlace = std::array<double, 10>;
using EclipseAttributes = std::array<double, 20>;

// The library's eclipse type bits, in the status of its eclipse calls
// (the binding checks them against the library's header).
inline constexpr std::int32_t kEclipseCentral = 1;
inline constexpr std::int32_t kEclipseNonCentral = 2;
inline constexpr std::int32_t kEclipseTotal = 4;
inline constexpr std::int32_t kEclipseAnnular = 8;
inline constexpr std::int32_t kEclipsePartial = 16;
inline constexpr std::int32_t kEclipseHybrid = 32;  // annular-total
inline constexpr std::int32_t kEclipsePenumbral = 64;
inline constexpr std::int32_t kSolarEclipseTypes =
    kEclipseCentral | kEclipseNonCentral | kEclipseTotal | kEclipseAnnular | kEclipsePartial | kEclipseHybrid;
inline constexpr std::int32_t kLunarEclipseTypes = kEclipseTotal | kEclipsePartial | kEclipsePenumbral;

// The flag that asks Calc for a position as a vector (x, y, z in AU, then
// their speeds) instead of longitude, latitude and distance.
inline constexpr std::int32_t kCartesianFlag = 4096;

inline constexpr const char* kNotSupported = "not supported by this ephemeris";

// The data path every calculation sets: empty, so where the data files are
// is the library's affair (its SE_EPHE_PATH, else its own folders).
inline constexpr char kLibraryDataPath[] = "";

// The data files the library opens, by what they hold.
enum class DataFileKind { Planets = 0, Moon = 1 };

// The file of a kind the library last used or looked for on this state, as
// it tells it: its path and the ET day numbers it covers. After a call no
// file could serve, the path is the file it looked for and the range is
// none or an earlier file's, so that it does not cover the moment.
struct DataFile {
    std::string path;
    double startTjdEt = 0.0;
    double endTjdEt = 0.0;

    bool Covers(double tjdEt) const { return startTjdEt < endTjdEt && startTjdEt <= tjdEt && tjdEt < endTjdEt; }
};

class Ephemeris {
public:
    virtual ~Ephemeris() = default;

    // An empty path leaves the data files' location to the library.
    virtual void SetEphePath(const char* path) = 0;
    // Delta T in days for a Universal Time day number.
    virtual double DeltaT(double tjdUt) = 0;
    // Position of a body; negative status on failure, errorText says why.
    virtual std::int32_t Calc(double tjdEt, std::int32_t body, std::int32_t flags,
                              Position& xx, std::string& errorText) = 0;
    // The library's name for a body, whole.
    virtual std::string PlanetName(std::int32_t body) = 0;
    // Position of a fixed star; star holds the name asked for and, after the
    // call, the name the library writes back.
    virtual std::int32_t FixStar(std::string& star, double tjdEt, std::int32_t flags,
                                 Position& xx, std::string& errorText) = 0;
    // Releases the library's files and caches.
    virtual void Close() = 0;
    // The file of `kind` after the last calls; nothing when this ephemeris
    // cannot tell, or the library has not looked for one.
    virtual std::optional<DataFile> CurrentDataFile(DataFileKind /*kind*/) { return std::nullopt; }

    // The eclipse calls. Each returns the eclipse's type bits, 0 where there
    // is none, or a negative status with errorText saying why. An ephemeris
    // without them fails every call.
    //
    // The next solar eclipse anywhere on Earth of one of `types` after (or
    // before, backward) tjdStartUt; tret[0] is its greatest moment.
    virtual std::int32_t SolarEclipseWhenGlobal(double /*tjdStartUt*/, std::int32_t /*flags*/, std::int32_t /*types*/,
                                                bool /*backward*/, EclipseTimes& tret, std::string& errorText)
    {
        return Unsupported(tret, errorText);
    }
    // The place of greatest eclipse at tjdUt (place[0] longitude, place[1]
    // latitude) and its attributes there (attr[8]: the magnitude as eclipse
    // tables publish it; attr[0] is the library's own fraction of the Sun's
    // diameter covered, which differs from it for total and annular ones).
    virtual std::int32_t SolarEclipseWhere(double /*tjdUt*/, std::int32_t /*flags*/, EclipsePlace& place,
                                           EclipseAttributes& attr, std::string& errorText)
    {
        place.fill(0.0);
        return Unsupported(attr, errorText);
    }
    // The next lunar eclipse of one of `types`; tret[0] is its greatest moment.
    virtual std::int32_t LunarEclipseWhen(double /*tjdStartUt*/, std::int32_t /*flags*/, std::int32_t /*types*/, bool /*backward*/,
                                          EclipseTimes& tret, std::string& errorText)
    {
        return Unsupported(tret, errorText);
    }
    // A lunar eclipse's attributes at tjdUt (attr[0] umbral magnitude, attr[1]
    // penumbral), seen from `place` for the ones that depend on it.
    virtual std::int32_t LunarEclipseHow(double /*tjdUt*/, std::int32_t /*flags*/, const EclipsePlace& /*place*/,
                                         EclipseAttributes& attr, std::string& errorText)
    {
        return Unsupported(attr, errorText);
    }

private:
    template <typename Values>
    static std::int32_t Unsupported(Values& values, std::string& errorText)
    {
        values.fill(0.0);
        errorText = kNotSupported;
        return -1;
    }
};

}  // namespace qsez
