#pragma once
// The memory the process can still have, so that a read whose size is known before it
// starts (a saved state) can be refused at once when it cannot fit, instead of failing in
// the middle for want of memory.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zk {

// What bounds the memory of the process, in bytes.
struct MemoryFigures {
    // The process's own limits (none: unlimited) and what it holds of each: RLIMIT_AS and the
    // address space it has mapped (VmSize); RLIMIT_DATA and its data (VmData).
    std::optional<uint64_t> addressSpaceLimit = {};
    uint64_t addressSpace = 0;
    std::optional<uint64_t> dataLimit = {};
    uint64_t data = 0;
    // The memory limit of the process's control group and of each group above it that sets
    // one (memory.max, or memory.limit_in_bytes), with what the group uses (memory.current,
    // or memory.usage_in_bytes) less the file pages it holds that the kernel can drop
    // (inactive_file of memory.stat).
    struct Group {
        uint64_t limit = 0, used = 0;
    };
    std::vector<Group> groups = {};
    // What the machine can give without swapping (MemAvailable of /proc/meminfo).
    std::optional<uint64_t> machineAvailable = {};
};

// What the process's own limits leave it: the least of RLIMIT_AS less its address space and
// RLIMIT_DATA less its data (nothing when more is used than the limit); UINT64_MAX when
// neither is set. Past it an allocation fails at once, however much the machine has.
uint64_t processRoom(const MemoryFigures& f);

// The least of what each limit leaves (a limit less what is used of it; nothing when more is
// used than the limit) and of what the machine has available; UINT64_MAX when nothing is
// known to bound it.
uint64_t memoryAvailable(const MemoryFigures& f);

// The figures of this process and machine, read now; a figure that cannot be read is left
// out.
MemoryFigures currentMemoryFigures();

// memoryAvailable(currentMemoryFigures()).
uint64_t memoryAvailable();

// A size as the messages about memory write it: the bytes in full, then in gigabytes (from
// 10^9 bytes on) or megabytes with one decimal, "8457814124 bytes (8.5 GB)". The numbers are
// written as every other number of the program is (platform/text.h): with a decimal point
// whatever the locale says.
std::string bytesText(uint64_t n);

} // namespace zk
