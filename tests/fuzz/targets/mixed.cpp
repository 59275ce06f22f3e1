// The converters of mixed wired-wireless traces (old- and new-format wireless lines).
#include "convert.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::convertAndRead(data, size, {zk::TraceFormat::mixedOld, zk::TraceFormat::mixedNew});
    return 0;
}
