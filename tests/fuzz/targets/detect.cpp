// Format detection of a trace file.
#include "load/detect.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::quietConsole();
    const std::string path = zkfuzz::writeInput("detect.tr", zkfuzz::asText(data, size));
    // A fresh state for each input keeps what one autoform call sets from reaching the next input.
    zk::SharedState s = zkfuzz::freshState();
    // Only zk::Error counts as a handled rejection; anything else escapes and is reported.
    try {
        (void)zk::firstLine(path);
        (void)zk::autoform(s, path, "");
    } catch (const zk::Error&) {
    }
    return 0;
}
