// The converter of old-format wireless traces.
#include "convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::convertAndRead(data, size, {zk::TraceFormat::oldWireless});
    return 0;
}
