#include "graphs/commands.h"

#include "state/registry.h"

namespace zk {

void registerGraphsCommands(Registry& r) {
    (void)r;
}

} // namespace zk
