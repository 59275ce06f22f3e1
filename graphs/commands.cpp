#include "graphs/commands.h"

#include "graphs/counts/commands.h"
#include "graphs/throughput/commands.h"
#include "state/registry.h"

namespace zk {

void registerGraphsCommands(Registry& r) {
    registerCountsCommands(r);
    registerThroughputCommands(r);
}

} // namespace zk
