#include "graph/commands.h"

#include "state/registry.h"

namespace zk {

void registerGraphCommands(Registry& r) {
    (void)r;
}

} // namespace zk
