#pragma once
// What the fuzz targets share: the input written as a file (most parsers read files), a
// quiet console, and the state a load leaves behind.
#include "state/state.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zkfuzz {

// A folder of this process for the files a target writes ("dir/"), made once and removed
// when the process ends.
const std::string& workDir();

// Writes the bytes as the file name in workDir() and returns its path.
std::string writeInput(const std::string& name, std::string_view bytes);

// Standard output goes to /dev/null from the first call on: the parsers print progress
// and messages, which would only slow a run.
void quietConsole();

// The state as start-up leaves it with the default configuration.
zk::SharedState freshState();

inline std::string_view asText(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

} // namespace zkfuzz

// Every target defines this; libFuzzer calls it, or the replay driver does for each file
// of a corpus.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
