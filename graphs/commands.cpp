/*
 * Lists the graph command families in a function-local static built on the first call. It
 * registers every family's commands by calling each family's function in the order of that list.
 */
#include "graphs/commands.h"

#include "graphs/banded/commands.h"
#include "graphs/bysize/commands.h"
#include "graphs/counts/commands.h"
#include "graphs/measures/commands.h"
#include "graphs/throughput/commands.h"
#include "state/registry.h"

namespace zk {

const std::vector<GraphFamily>& graphFamilies() {
    static const std::vector<GraphFamily> families = {
        {.name = "event counts", .registerCommands = registerCountCommands},
        {.name = "throughput", .registerCommands = registerThroughputCommands},
        {.name = "throughput-banded statistics", .registerCommands = registerBandedCommands},
        {.name = "per-packet measures", .registerCommands = registerMeasureCommands},
        {.name = "by packet size", .registerCommands = registerSizeCommands},
    };
    return families;
}

void registerGraphsCommands(Registry& r) {
    // Families register in table order: event counts first, by packet size last.
    for (const GraphFamily& f : graphFamilies()) f.registerCommands(r);
}

} // namespace zk
