#include "Bell.h"

#include <QApplication>

#include <canberra.h>
#include <dlfcn.h>

#include <vector>

namespace qsez {

// The libcanberra functions the bell uses, by their names in <canberra.h>.
#define QSEZ_CANBERRA_FUNCTIONS(F)                                                          \
    F(ca_context_create) F(ca_context_change_props) F(ca_context_play) F(ca_context_playing) \
    F(ca_strerror)

struct Bell::Canberra {
#define QSEZ_CANBERRA_DECLARE(name) decltype(&::name) name = nullptr;
    QSEZ_CANBERRA_FUNCTIONS(QSEZ_CANBERRA_DECLARE)
#undef QSEZ_CANBERRA_DECLARE
    ca_context* context = nullptr;
    QString error;  // why no sound can be played at all; empty when one can

    explicit Canberra(const char* soname);
};

namespace {

// Each sound the bell starts carries this id, which asks whether it plays.
constexpr uint32_t kBellSound = 1;

// libcanberra's contexts are never destroyed. Its ALSA driver plays each
// sound on a thread that runs on in the driver's code for a moment after the
// sound is reported done, and destroying a context unloads that code: the
// thread would crash the program. Each context opened stays reachable here
// until the process ends.
std::vector<Bell::Canberra*>& KeptToTheEnd()
{
    static auto* kept = new std::vector<Bell::Canberra*>;
    return *kept;
}

}  // namespace

// Opens libcanberra and a context for the program; both stay for the
// program's life.
Bell::Canberra::Canberra(const char* soname)
{
    void* library = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        error = QString::fromLocal8Bit(dlerror());
        return;
    }
#define QSEZ_CANBERRA_RESOLVE(name)                                      \
    name = reinterpret_cast<decltype(name)>(dlsym(library, #name));      \
    if (name == nullptr) {                                               \
        error = QString::fromLocal8Bit(dlerror());                       \
        return;                                                          \
    }
    QSEZ_CANBERRA_FUNCTIONS(QSEZ_CANBERRA_RESOLVE)
#undef QSEZ_CANBERRA_RESOLVE
    const int created = ca_context_create(&context);
    if (created != CA_SUCCESS) {
        context = nullptr;
        error = QString::fromUtf8(ca_strerror(created));
        return;
    }
    // The desktop's sound settings and mixer know the program by these.
    ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Quorvane SEZ", CA_PROP_APPLICATION_ID,
                            "quorvane-sez", CA_PROP_APPLICATION_ICON_NAME, "quorvane-sez", nullptr);
}

Bell::Bell(const char* canberraSoname) : soname_(canberraSoname) {}

void Bell::Ring()
{
    if (QGuiApplication::platformName().startsWith(QStringLiteral("wayland")))
        PlaySoundThemeBell();
    else
        QApplication::beep();
}

QString Bell::PlaySoundThemeBell()
{
    if (canberra_ == nullptr) {
        canberra_ = new Canberra(soname_);
        KeptToTheEnd().push_back(canberra_);
    }
    if (!canberra_->error.isEmpty()) return canberra_->error;
    const int played = canberra_->ca_context_play(canberra_->context, kBellSound, CA_PROP_EVENT_ID, "bell",
                                                  CA_PROP_EVENT_DESCRIPTION, "Error", nullptr);
    return played == CA_SUCCESS ? QString() : QString::fromUtf8(canberra_->ca_strerror(played));
}

bool Bell::Playing()
{
    int playing = 0;
    return canberra_ != nullptr && canberra_->context != nullptr &&
           canberra_->ca_context_playing(canberra_->context, kBellSound, &playing) == CA_SUCCESS &&
           playing != 0;
}

}  // namespace qsez
