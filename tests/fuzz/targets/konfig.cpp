// The configuration file.
#include "app/config.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::quietConsole();
    const std::string path = zkfuzz::writeInput("zelkorn.cfg", zkfuzz::asText(data, size));
    zk::SharedState s = zkfuzz::freshState();
    // There is no try block, so any exception readConfig throws, zk::Error included, ends the run
    // as a finding.
    zk::readConfig(path, s);
    return 0;
}
