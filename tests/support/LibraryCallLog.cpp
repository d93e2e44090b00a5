// Preloaded into a program: writes each of its calls to the ephemeris
// library, with the body or star and the flags it asks for, one a line to
// the file named by QSEZ_LIBRARY_CALL_LOG, and passes each call on to the
// library. Between two programs the logs show whether they make the same
// calls.
#include <swephexp.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Log(const std::string& line)
{
    static const int file = [] {
        const char* path = std::getenv("QSEZ_LIBRARY_CALL_LOG");
        return path == nullptr ? -1 : open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    }();
    const std::string text = line + "\n";
    if (file >= 0 && write(file, text.data(), text.size()) < 0) std::abort();
}

template <typename Function>
Function Next(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

void swe_set_ephe_path(const char* path)
{
    static const auto library = Next<void (*)(const char*)>("swe_set_ephe_path");
    Log("swe_set_ephe_path");
    library(path);
}

double swe_deltat(double tjd)
{
    static const auto library = Next<double (*)(double)>("swe_deltat");
    Log("swe_deltat");
    return library(tjd);
}

int32 swe_calc(double tjd, int ipl, int32 iflag, double* xx, char* serr)
{
    static const auto library = Next<int32 (*)(double, int, int32, double*, char*)>("swe_calc");
    Log("swe_calc " + std::to_string(ipl) + " flags " + std::to_string(iflag));
    return library(tjd, ipl, iflag, xx, serr);
}

int32 swe_fixstar(char* star, double tjd, int32 iflag, double* xx, char* serr)
{
    static const auto library = Next<int32 (*)(char*, double, int32, double*, char*)>("swe_fixstar");
    Log("swe_fixstar '" + std::string(star) + "' flags " + std::to_string(iflag));
    return library(star, tjd, iflag, xx, serr);
}

char* swe_get_planet_name(int ipl, char* spname)
{
    static const auto library = Next<char* (*)(int, char*)>("swe_get_planet_name");
    Log("swe_get_planet_name " + std::to_string(ipl));
    return library(ipl, spname);
}

const char* swe_get_current_file_data(int ifno, double* tfstart, double* tfend, int* denum)
{
    static const auto library = Next<const char* (*)(int, double*, double*, int*)>("swe_get_current_file_data");
    Log("swe_get_current_file_data " + std::to_string(ifno));
    return library(ifno, tfstart, tfend, denum);
}

void swe_close()
{
    static const auto library = Next<void (*)()>("swe_close");
    Log("swe_close");
    library();
}

// The eclipse calls of the event search: a report makes none, and a program
// that did would show here.
int32 swe_sol_eclipse_when_glob(double tjd, int32 ifl, int32 ifltype, double* tret, int32 backward, char* serr)
{
    static const auto library =
        Next<int32 (*)(double, int32, int32, double*, int32, char*)>("swe_sol_eclipse_when_glob");
    Log("swe_sol_eclipse_when_glob");
    return library(tjd, ifl, ifltype, tret, backward, serr);
}

int32 swe_sol_eclipse_where(double tjd, int32 ifl, double* geopos, double* attr, char* serr)
{
    static const auto library = Next<int32 (*)(double, int32, double*, double*, char*)>("swe_sol_eclipse_where");
    Log("swe_sol_eclipse_where");
    return library(tjd, ifl, geopos, attr, serr);
}

int32 swe_lun_eclipse_when(double tjd, int32 ifl, int32 ifltype, double* tret, int32 backward, char* serr)
{
    static const auto library = Next<int32 (*)(double, int32, int32, double*, int32, char*)>("swe_lun_eclipse_when");
    Log("swe_lun_eclipse_when");
    return library(tjd, ifl, ifltype, tret, backward, serr);
}

int32 swe_lun_eclipse_how(double tjd, int32 ifl, double* geopos, double* attr, char* serr)
{
    static const auto library = Next<int32 (*)(double, int32, double*, double*, char*)>("swe_lun_eclipse_how");
    Log("swe_lun_eclipse_how");
    return library(tjd, ifl, geopos, attr, serr);
}

}  // extern "C"
