#include "platform/parallel.h"

namespace zk {

size_t coreCount() { return std::max(1u, std::thread::hardware_concurrency()); }

size_t chunkCount(size_t bytes) {
    constexpr size_t minChunk = size_t{1} << 20;   // below this, threads cost more than they give
    return std::max<size_t>(1, std::min(coreCount(), bytes / minChunk));
}

} // namespace zk
