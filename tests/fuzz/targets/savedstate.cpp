// The saved-state reader: a MAT-file read, checked and put in place of a loaded trace.
#include "load/savedstate.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string path = zkfuzz::writeInput("state.mat", zkfuzz::asText(data, size));
    try {
        zk::SavedState st = zk::readSavedState(path);
        zk::SharedState s = zkfuzz::freshState();
        zk::applySavedState(s, std::move(st));
    } catch (const zk::Error&) {
    }
    return 0;
}
