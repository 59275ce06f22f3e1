#include "graphs/commands.h"

#include "graphs/counts/commands.h"
#include "state/registry.h"

namespace zk {

void registerGraphsCommands(Registry& r) {
    registerCountsCommands(r);
}

} // namespace zk
