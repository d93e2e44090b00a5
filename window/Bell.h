// The error beep. On X11 Qt rings the display's bell; Qt 6.4 has no bell on
// Wayland, where the desktop's sound theme plays its "bell" event through
// libcanberra instead. libcanberra is opened by its soname the first time
// the bell rings there; where it, a sound driver or the sound is missing,
// the bell stays silent, without a message.
#pragma once

#include <QString>

namespace qsez {

class Bell {
public:
    // The library's soname; tests name one that does not exist.
    static constexpr const char* kCanberraSoname = "libcanberra.so.0";

    explicit Bell(const char* canberraSoname = kCanberraSoname);
    Bell(const Bell&) = delete;
    Bell& operator=(const Bell&) = delete;

    // Rings the bell of the platform the application runs on.
    void Ring();

    // Starts the sound theme's "bell" event, whatever the platform. Empty
    // when it plays; otherwise why not, in libcanberra's (or the loader's)
    // words. The sound goes on after the return.
    QString PlaySoundThemeBell();

    // True while the last sound started is still playing.
    bool Playing();

    // libcanberra's functions and a context of its own (Bell.cpp).
    struct Canberra;

private:
    const char* soname_;
    // Opened on first use, and kept to the end of the process (Bell.cpp).
    Canberra* canberra_ = nullptr;
};

}  // namespace qsez
