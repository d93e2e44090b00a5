// The sound theme's bell through libcanberra, as the window rings it on
// Wayland: played into an ALSA file device of the test's own (no sound card
// or sound server needed), silent without a word where the sound or the
// library is missing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "Bell.h"
#include "ProcessRun.h"

namespace {

namespace fs = std::filesystem;

class SoundThemeBell : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // libasound reads this configuration instead of the machine's: its
        // default device writes what is played into a file.
        char folder[] = "/tmp/qsez-bell-XXXXXX";
        ASSERT_NE(mkdtemp(folder), nullptr);
        folder_ = folder;
        sound_ = folder_ / "bell.raw";
        const fs::path config = folder_ / "asound.conf";
        std::ofstream(config) << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
                              << sound_.string() << "\"\n  format \"raw\"\n}\n";
        setenv("ALSA_CONFIG_PATH", config.c_str(), 1);
        setenv("CANBERRA_DRIVER", "alsa", 1);
        // libcanberra keeps where it found each sound in a cache of its own.
        setenv("XDG_CACHE_HOME", (folder_ / "cache").c_str(), 1);
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }

    // Each sound played opens the device anew, which writes the file afresh.
    static std::uintmax_t SoundBytes()
    {
        std::error_code error;
        const std::uintmax_t size = fs::file_size(sound_, error);
        return error ? 0 : size;
    }

    static void AwaitQuiet(qsez::Bell& bell)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (bell.Playing() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ASSERT_FALSE(bell.Playing());
    }

    static fs::path folder_;
    static fs::path sound_;
};

fs::path SoundThemeBell::folder_;
fs::path SoundThemeBell::sound_;

// What action writes to standard error (file descriptor 2, where libasound
// and libcanberra would complain).
std::string StandardErrorOf(const std::function<void()>& action)
{
    char path[] = "/tmp/qsez-bell-err-XXXXXX";
    const int captured = mkstemp(path);
    const int saved = dup(STDERR_FILENO);
    dup2(captured, STDERR_FILENO);
    action();
    dup2(saved, STDERR_FILENO);
    close(saved);
    close(captured);
    std::string text = qsez::test::Slurp(path);
    unlink(path);
    return text;
}

TEST_F(SoundThemeBell, NoSoundForTheEventIsSilentWithoutAWord)
{
    // libcanberra remembers for the process's life where it found a sound,
    // and that it found none: this case runs in a fresh process of its own,
    // whose standard error must stay empty.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // No sound theme where the library looks for one, and no cache
            // that remembers where a sound was found before.
            setenv("XDG_DATA_DIRS", (folder_ / "no-share").c_str(), 1);
            setenv("XDG_DATA_HOME", (folder_ / "no-home-share").c_str(), 1);
            setenv("XDG_CACHE_HOME", (folder_ / "cache-without-sounds").c_str(), 1);
            fs::remove(sound_);
            qsez::Bell bell;
            // A sound found would be opened on the device before the call returns.
            const bool refused = !bell.PlaySoundThemeBell().isEmpty();
            std::exit(refused && !bell.Playing() && !fs::exists(sound_) ? 0 : 1);
        },
        testing::ExitedWithCode(0), "^$");
}

TEST_F(SoundThemeBell, PlaysTheThemesBellSound)
{
    qsez::Bell bell;
    for (const char* ring : {"first", "second, as at the next invalid date"}) {
        SCOPED_TRACE(ring);
        fs::remove(sound_);
        EXPECT_EQ(bell.PlaySoundThemeBell().toStdString(), "");
        AwaitQuiet(bell);
        // The freedesktop theme's bell.oga, decoded: some thousands of
        // samples, not all of them zero.
        ASSERT_GT(SoundBytes(), 4096u);
        std::ifstream sound(sound_, std::ios::binary);
        const std::string played((std::istreambuf_iterator<char>(sound)), std::istreambuf_iterator<char>());
        EXPECT_NE(played.find_first_not_of('\0'), std::string::npos);
    }
}

TEST_F(SoundThemeBell, WithoutTheLibraryIsSilentWithoutAWord)
{
    qsez::Bell bell("libqsez-no-such-canberra.so.0");
    fs::remove(sound_);
    QString why;
    EXPECT_EQ(StandardErrorOf([&] {
                  why = bell.PlaySoundThemeBell();
                  why = bell.PlaySoundThemeBell();  // tried again, no less quietly
              }),
              "");
    EXPECT_NE(why.toStdString().find("libqsez-no-such-canberra.so.0"), std::string::npos) << why.toStdString();
    EXPECT_FALSE(bell.Playing());
    EXPECT_FALSE(fs::exists(sound_));
}

}  // namespace
