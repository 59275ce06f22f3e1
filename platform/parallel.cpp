#include "platform/parallel.h"

#include <cstdint>
#include <sys/mman.h>

namespace zk {

size_t coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

void adviseHugePages(const void* p, size_t bytes) {
    constexpr uintptr_t page = 4096;
    if (bytes < (size_t{4} << 20)) return;
    uintptr_t b = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (e > b) ::madvise(reinterpret_cast<void*>(b), e - b, MADV_HUGEPAGE);
}

void faultInParts(const void* p, size_t bytes) {
    constexpr uintptr_t page = 4096, piece = uintptr_t{2} << 20;   // a huge page a piece
    if (bytes < (size_t{4} << 20)) return;
    const uintptr_t b = (reinterpret_cast<uintptr_t>(p) + page - 1) & ~(page - 1);
    const uintptr_t e = (reinterpret_cast<uintptr_t>(p) + bytes) & ~(page - 1);
    if (e <= b) return;
    const uintptr_t first = (b + piece) & ~(piece - 1);   // the pieces end on huge-page bounds
    const size_t pieces = 1 + (e > first ? (e - first + piece - 1) / piece : 0);
    runClaimed(pieces, [&](size_t i) {
        const uintptr_t lo = i == 0 ? b : first + (i - 1) * piece;
        const uintptr_t hi = std::min(e, i == 0 ? first : lo + piece);
#ifdef MADV_POPULATE_WRITE   // a kernel without the call leaves the faults to the first writes
        if (hi > lo) ::madvise(reinterpret_cast<void*>(lo), hi - lo, MADV_POPULATE_WRITE);
#endif
    });
}

size_t chunkCount(size_t bytes) {
    constexpr size_t minChunk = size_t{1} << 20;   // below this, threads cost more than they give
    return std::max<size_t>(1, std::min(coreCount(), bytes / minChunk));
}

} // namespace zk
