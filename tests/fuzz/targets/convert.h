#pragma once
// A converter target: the trace converted from a file, whole and cut to an interval, and
// the records it gives read back as a load reads them.
#include "load/convert.h"
#include "load/ownformat.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

namespace zkfuzz {

inline void convertAndRead(const uint8_t* data, size_t size, std::initializer_list<zk::TraceFormat> formats) {
    const std::string path = writeInput("converted.tr", asText(data, size));
    for (zk::TraceFormat format : formats)
        for (zk::TimeBounds b : {zk::TimeBounds{}, zk::TimeBounds{0.1, 0.5}, zk::TimeBounds{0.2, -1}}) {
            try {
                const std::string records = zk::convertFile(path, format, b);
                (void)zk::parseOwnRecords(records.data(), records.data() + records.size());
            } catch (const zk::Error&) {
            }
        }
}

} // namespace zkfuzz
