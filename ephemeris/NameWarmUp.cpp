#include "NameWarmUp.h"

#include <exception>
#include <functional>
#include <utility>
#include <vector>

namespace qsez {

namespace {

// Runs on the worker. Its calls go through the binding, so they run in the C
// locale whatever the main thread's locale becomes meanwhile (Qt sets the
// user's at start).
void LookUpNames(const std::vector<std::int32_t>& bodies, SwissEphemeris::Names& names) noexcept
{
    SwissEphemeris library;
    try {
        // The path a calculation sets: the library's own search.
        library.SetEphePath(kLibraryDataPath);
        SwissEphemeris::Names found;
        for (const std::int32_t body : bodies) found.emplace(body, library.PlanetName(body));
        names = std::move(found);
    } catch (...) {
        // Nothing is handed over; the names are looked up when needed.
    }
    // This thread's library state: its open files and caches.
    library.Close();
}

}  // namespace

NameWarmUp::NameWarmUp(std::span<const std::int32_t> bodies)
{
    try {
        worker_ = std::thread(LookUpNames, std::vector<std::int32_t>(bodies.begin(), bodies.end()),
                              std::ref(names_));
        started_ = true;
    } catch (const std::exception&) {
        // No thread (std::system_error) or no memory for its arguments: the
        // names are looked up as each is first needed, as without a warm-up.
    }
}

NameWarmUp::~NameWarmUp()
{
    if (worker_.joinable()) worker_.join();
}

SwissEphemeris::Names NameWarmUp::Take()
{
    if (worker_.joinable()) worker_.join();
    return std::exchange(names_, {});
}

}  // namespace qsez
