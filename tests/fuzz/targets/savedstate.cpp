// The saved-state reader: a MAT-file read, checked and put in place of a loaded trace.
#include "load/savedstate.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

namespace {

// The memory a read may take: half of the 2 GB a fuzz run allows its process
// (scripts/fuzz.sh), the rest being the sanitizers' and the run's own. A fuzz run's limit is
// no limit of the system that the reader could find for itself.
constexpr uint64_t kReadMemory = uint64_t{1} << 30;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = zkfuzz::writeInput("state.mat", zkfuzz::asText(data, size));
    try {
        zk::SavedState st = zk::readSavedState(path, kReadMemory);
        zk::SharedState s = zkfuzz::freshState();
        zk::applySavedState(s, std::move(st));
    } catch (const zk::Error&) {
    }
    return 0;
}
