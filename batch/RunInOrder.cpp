/*
 * Counts usable processors from the affinity mask or, failing that, from hardware_concurrency(),
 * whose 0 becomes 1.
 */
#include "RunInOrder.h"

#include <sched.h>

namespace qsez {

int AvailableCores()
{
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) return std::max(CPU_COUNT(&cpus), 1);
    return std::max(static_cast<int>(std::thread::hardware_concurrency()), 1);
}

}  // namespace qsez
