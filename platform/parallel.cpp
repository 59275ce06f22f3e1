#include "platform/parallel.h"

#include <cstdint>
#include <sched.h>
#include <sys/mman.h>

namespace zk {

size_t coreCount() {
    // the processors the calling thread may run on (taskset, a container's share); the threads
    // it starts inherit them
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return static_cast<size_t>(CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

void adviseHugePages(const void* p, size_t bytes) {
    constexpr uintptr_t page = 4096;
    if (bytes < (size_t{4} << 20)) return;
    uintptr_t b = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
}

void populateInParts(const void* p, size_t bytes) {
    constexpr uintptr_t page = 4096;
    if (bytes < (size_t{4} << 20)) return;
    const uintptr_t b = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    const size_t pages = (e - b) / page, parts = chunkCount(e - b);
    // a kernel without MADV_POPULATE_WRITE refuses it, and the pages are taken when written
    runParallel(parts, [&](size_t i) {
        const uintptr_t from = b + pages * i / parts * page, to = b + pages * (i + 1) / parts * page;
        if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE);
    });
}

size_t chunkCount(size_t bytes) {
    constexpr size_t minChunk = size_t{1} << 20;   // below this, threads cost more than they give
    return std::max<size_t>(1, std::min(coreCount(), bytes / minChunk));
}

} // namespace zk
