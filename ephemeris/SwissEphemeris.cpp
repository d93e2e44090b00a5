#include "SwissEphemeris.h"

#include <swephexp.h>

#include <locale.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace qsez {

namespace {

// The library writes error texts of up to AS_MAXCH bytes, body names of up to
// AS_MAXCH bytes and star names of up to 2 * SE_MAX_STNAME bytes; these are
// the buffer sizes its header asks for.
constexpr std::size_t kErrorTextSize = AS_MAXCH;
constexpr std::size_t kBodyNameSize = AS_MAXCH;
constexpr std::size_t kStarNameSize = 2 * SE_MAX_STNAME;

static_assert(kEclipseCentral == SE_ECL_CENTRAL && kEclipseNonCentral == SE_ECL_NONCENTRAL &&
              kEclipseTotal == SE_ECL_TOTAL && kEclipseAnnular == SE_ECL_ANNULAR &&
              kEclipsePartial == SE_ECL_PARTIAL && kEclipseHybrid == SE_ECL_ANNULAR_TOTAL &&
              kEclipsePenumbral == SE_ECL_PENUMBRAL && kSolarEclipseTypes == SE_ECL_ALLTYPES_SOLAR &&
              kLunarEclipseTypes == SE_ECL_ALLTYPES_LUNAR);
static_assert(kCartesianFlag == SEFLG_XYZ);

std::string TextOf(const char* buffer, std::size_t size)
{
    return {buffer, strnlen(buffer, size)};
}

// The library reads the numbers of its text data files (the fixed-star
// catalogue among them) with the C library's locale-dependent functions. A
// program that adopts the user's locale (Qt does so at start) would make it
// read "0.5" as 0 where the decimal point is a comma, and every star would
// move. Each call therefore runs in the C locale on its own thread, whatever
// the program's locale is; uselocale changes nothing for other threads.
class CLocaleScope {
public:
    CLocaleScope() : previous_(uselocale(CLocale())) {}
    ~CLocaleScope() { uselocale(previous_); }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    static locale_t CLocale()
    {
        // Made once and kept for the program's life.
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

// The library's two searches for the next eclipse share one form.
using EclipseSearchCall = int32 (*)(double, int32, int32, double*, int32, char*);

std::int32_t EclipseWhen(EclipseSearchCall call, double tjdStartUt, std::int32_t flags, std::int32_t types,
                         bool backward, EclipseTimes& tret, std::string& errorText)
{
    tret.fill(0.0);
    char serr[kErrorTextSize] = {};
    const CLocaleScope cLocale;
    const std::int32_t status = call(tjdStartUt, flags, types, tret.data(), backward ? 1 : 0, serr);
    errorText = TextOf(serr, sizeof serr);
    return status;
}

}  // namespace

void SwissEphemeris::SetEphePath(const char* path)
{
    const CLocaleScope cLocale;
    swe_set_ephe_path(path);
}

double SwissEphemeris::DeltaT(double tjdUt)
{
    const CLocaleScope cLocale;
    return swe_deltat(tjdUt);
}

std::int32_t SwissEphemeris::Calc(double tjdEt, std::int32_t body, std::int32_t flags,
                                  Position& xx, std::string& errorText)
{
    char serr[kErrorTextSize] = {};
    const CLocaleScope cLocale;
    const std::int32_t status = swe_calc(tjdEt, body, flags, xx.data(), serr);
    errorText = TextOf(serr, sizeof serr);
    return status;
}

std::string SwissEphemeris::PlanetName(std::int32_t body)
{
    const auto known = names_.find(body);
    if (known != names_.end()) return known->second;
    char name[kBodyNameSize] = {};
    const CLocaleScope cLocale;
    swe_get_planet_name(body, name);
    return names_.emplace(body, TextOf(name, sizeof name)).first->second;
}

std::int32_t SwissEphemeris::FixStar(std::string& star, double tjdEt, std::int32_t flags,
                                     Position& xx, std::string& errorText)
{
    // The library reads the name up to its first zero and writes back a
    // longer one ("Spica" becomes "Spica,alVir"), so the buffer gets the room
    // the header asks for and a name that would not fit is cut to it.
    std::vector<char> buffer(kStarNameSize, '\0');
    std::copy_n(star.data(), std::min(star.size(), kStarNameSize - 1), buffer.data());
    char serr[kErrorTextSize] = {};
    const CLocaleScope cLocale;
    const std::int32_t status = swe_fixstar(buffer.data(), tjdEt, flags, xx.data(), serr);
    star = TextOf(buffer.data(), buffer.size());
    errorText = TextOf(serr, sizeof serr);
    return status;
}

std::int32_t SwissEphemeris::SolarEclipseWhenGlobal(double tjdStartUt, std::int32_t flags, std::int32_t types,
                                                    bool backward, EclipseTimes& tret, std::string& errorText)
{
    return EclipseWhen(swe_sol_eclipse_when_glob, tjdStartUt, flags, types, backward, tret, errorText);
}

std::int32_t SwissEphemeris::SolarEclipseWhere(double tjdUt, std::int32_t flags, EclipsePlace& place,
                                               EclipseAttributes& attr, std::string& errorText)
{
    place.fill(0.0);
    attr.fill(0.0);
    char serr[kErrorTextSize] = {};
    const CLocaleScope cLocale;
    const std::int32_t status = swe_sol_eclipse_where(tjdUt, flags, place.data(), attr.data(), serr);
    errorText = TextOf(serr, sizeof serr);
    return status;
}

std::int32_t SwissEphemeris::LunarEclipseWhen(double tjdStartUt, std::int32_t flags, std::int32_t types, bool backward,
                                              EclipseTimes& tret, std::string& errorText)
{
    return EclipseWhen(swe_lun_eclipse_when, tjdStartUt, flags, types, backward, tret, errorText);
}

std::int32_t SwissEphemeris::LunarEclipseHow(double tjdUt, std::int32_t flags, const EclipsePlace& place,
                                             EclipseAttributes& attr, std::string& errorText)
{
    attr.fill(0.0);
    // The library takes the place as writable; a copy keeps the caller's.
    EclipsePlace where = place;
    char serr[kErrorTextSize] = {};
    const CLocaleScope cLocale;
    const std::int32_t status = swe_lun_eclipse_how(tjdUt, flags, where.data(), attr.data(), serr);
    errorText = TextOf(serr, sizeof serr);
    return status;
}

std::optional<DataFile> SwissEphemeris::CurrentDataFile(DataFileKind kind)
{
    // The library's file numbers: 0 the planets', 1 the Moon's.
    static_assert(static_cast<int>(DataFileKind::Planets) == 0 && static_cast<int>(DataFileKind::Moon) == 1);
    DataFile file;
    int denum = 0;
    const CLocaleScope cLocale;
    const char* path = swe_get_current_file_data(static_cast<int>(kind), &file.startTjdEt, &file.endTjdEt, &denum);
    if (path == nullptr) return std::nullopt;
    file.path = path;
    return file;
}

void SwissEphemeris::KeepNames(Names names)
{
    names_.merge(names);
}

void SwissEphemeris::Close()
{
    names_.clear();
    const CLocaleScope cLocale;
    swe_close();
}

}  // namespace qsez
