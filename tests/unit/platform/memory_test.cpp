// The memory the process can still have, from given figures: the least of what each limit
// leaves and of what the machine has available.
#include "platform/memory.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

// A decimal megabyte of a million bytes, so each figure below reads as a round number; even 20000
// * MB stays far inside uint64_t.
constexpr uint64_t MB = 1000000;

} // namespace

// A case sets only the fields it needs; the case with empty figures gives UINT64_MAX, so an unset
// field adds no bound.
TEST(Memory, TheLeastOfWhatEachLimitLeavesAndOfWhatTheMachineHas) {
    struct Case {
        const char* what;
        MemoryFigures figures;
        uint64_t available;
    };
    // Designators follow the declaration order of MemoryFigures, as C++ requires. Nested groups:
    // 8000-1000 leaves 7000 and 4000-3800 leaves 200, so 200 wins. A passed limit (500-700) gives
    // 0 rather than wrapping around.
    const Case cases[] = {
        {.what = "nothing known", .figures = {}, .available = UINT64_MAX},
        {.what = "the machine alone", .figures = {.machineAvailable = 900 * MB}, .available = 900 * MB},
        {.what = "an address-space limit less what is mapped",
         .figures = {.addressSpaceLimit = 4000 * MB, .addressSpace = 300 * MB, .machineAvailable = 20000 * MB},
         .available = 3700 * MB},
        {.what = "a data limit less the data held",
         .figures = {.dataLimit = 1000 * MB, .data = 250 * MB, .machineAvailable = 20000 * MB},
         .available = 750 * MB},
        {.what = "the address space mapped does not count against the data limit",
         .figures = {.addressSpace = 5000 * MB, .dataLimit = 1000 * MB, .data = 100 * MB}, .available = 900 * MB},
        {.what = "a control group's limit less what it uses",
         .figures = {.groups = {{.limit = 2000 * MB, .used = 1500 * MB}}, .machineAvailable = 20000 * MB},
         .available = 500 * MB},
        {.what = "the tightest of nested groups",
         .figures = {.groups = {{.limit = 8000 * MB, .used = 1000 * MB}, {.limit = 4000 * MB, .used = 3800 * MB}}},
         .available = 200 * MB},
        {.what = "the machine below every limit",
         .figures = {.addressSpaceLimit = 8000 * MB, .addressSpace = 100 * MB, .dataLimit = 8000 * MB,
                     .data = 100 * MB, .groups = {{.limit = 8000 * MB, .used = 100 * MB}}, .machineAvailable = 600 * MB},
         .available = 600 * MB},
        {.what = "a limit already passed leaves nothing",
         .figures = {.addressSpaceLimit = 500 * MB, .addressSpace = 700 * MB, .machineAvailable = 20000 * MB},
         .available = 0},
        {.what = "a machine with nothing available", .figures = {.machineAvailable = 0}, .available = 0},
    };
    // The case's name goes into the failure output, so a failing row can be told apart from the
    // rest.
    for (const Case& c : cases) EXPECT_EQ(memoryAvailable(c.figures), c.available) << c.what;
}

// What the process's own limits leave it: neither its control groups nor the machine count,
// as past them an allocation does not fail at once.
TEST(Memory, TheRoomOfTheProcessIsWhatItsOwnLimitsLeave) {
    struct Case {
        const char* what;
        MemoryFigures figures;
        uint64_t room;
    };
    // The first case still gets UINT64_MAX, although its group leaves 500 MB and the machine 900
    // MB. In the tighter case, 400-300 leaves 100 and 300-250 leaves 50, so the room is 50 MB.
    const Case cases[] = {
        {.what = "no limit of its own",
         .figures = {.groups = {{.limit = 2000 * MB, .used = 1500 * MB}}, .machineAvailable = 900 * MB},
         .room = UINT64_MAX},
        {.what = "an address-space limit less what is mapped",
         .figures = {.addressSpaceLimit = 150 * MB, .addressSpace = 130 * MB, .machineAvailable = 1 * MB},
         .room = 20 * MB},
        {.what = "a data limit less the data held", .figures = {.dataLimit = 100 * MB, .data = 95 * MB},
         .room = 5 * MB},
        {.what = "the tighter of the two",
         .figures = {.addressSpaceLimit = 400 * MB, .addressSpace = 300 * MB, .dataLimit = 300 * MB, .data = 250 * MB},
         .room = 50 * MB},
        {.what = "a limit already passed leaves nothing",
         .figures = {.addressSpaceLimit = 100 * MB, .addressSpace = 120 * MB},
         .room = 0},
    };
    for (const Case& c : cases) EXPECT_EQ(processRoom(c.figures), c.room) << c.what;
}

TEST(Memory, SizesAreWrittenInBytesAndInMegabytesOrGigabytes) {
    struct Case {
        uint64_t bytes;
        const char* text;
    };
    // Sizes are decimal, so 2097152 shows as 2.1 MB. 999999999 shows as 1000.0 MB and not 1.0 GB,
    // so the unit is chosen from the exact byte count before rounding. UINT64_MAX divided by 1e9
    // is 18446744073.709…, so it shows as 18446744073.7 GB.
    const Case cases[] = {
        {.bytes = 0, .text = "0 bytes (0.0 MB)"},
        {.bytes = 2097152, .text = "2097152 bytes (2.1 MB)"},
        {.bytes = 165000000, .text = "165000000 bytes (165.0 MB)"},
        {.bytes = 999999999, .text = "999999999 bytes (1000.0 MB)"},
        {.bytes = 1000000000, .text = "1000000000 bytes (1.0 GB)"},
        {.bytes = 1845493760, .text = "1845493760 bytes (1.8 GB)"},
        {.bytes = 8457814124, .text = "8457814124 bytes (8.5 GB)"},
        {.bytes = UINT64_MAX, .text = "18446744073709551615 bytes (18446744073.7 GB)"},
    };
    // The byte count labels each failure, since this case has no name field.
    for (const Case& c : cases) EXPECT_EQ(bytesText(c.bytes), c.text) << c.bytes;
}
