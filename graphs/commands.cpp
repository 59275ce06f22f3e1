#include "graphs/commands.h"

#include "graphs/counts/commands.h"
#include "state/registry.h"

namespace zk {

const std::vector<GraphFamily>& graphFamilies() {
    static const std::vector<GraphFamily> families = {
        {.name = "event counts", .registerCommands = registerCountsCommands},
    };
    return families;
}

void registerGraphsCommands(Registry& r) {
    for (const GraphFamily& f : graphFamilies()) f.registerCommands(r);
}

} // namespace zk
