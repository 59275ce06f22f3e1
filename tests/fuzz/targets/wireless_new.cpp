// The converter of new-format (tagged) wireless traces.
#include "convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::convertAndRead(data, size, {zk::TraceFormat::newWireless});
    return 0;
}
