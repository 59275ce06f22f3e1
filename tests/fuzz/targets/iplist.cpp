// The address list file: read to make the node-number copy of a small trace.
#include "load/ip.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::quietConsole();
    static const std::string trace = zkfuzz::writeInput("ip.tr",
        "+ 0.1 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 0\n"
        "- 0.1 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 0\n"
        "r 0.2 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 0\n"
        "+ 0.3 2 1 ack 40 ------- 2 1.0.0.10 1.0.0.2 0 1\n");
    zkfuzz::writeInput("ip.tr.ip", zkfuzz::asText(data, size));
    zk::SharedState s = zkfuzz::freshState();
    try {
        (void)zk::zamien_ip(s, trace);
    } catch (const zk::Error&) {
    }
    return 0;
}
