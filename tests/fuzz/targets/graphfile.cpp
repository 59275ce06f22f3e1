// The graph data file reader (a graph loaded into the graph window).
#include "plot/files.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::writeInput("Packets_received_N:1.zkn", zkfuzz::asText(data, size));
    try {
        (void)zk::readGraphFile(zkfuzz::workDir(), "Packets_received_N:1.zkn");
    } catch (const zk::Error&) {
    }
    return 0;
}
