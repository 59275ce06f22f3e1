#include "load/commands.h"

#include "state/registry.h"

namespace zk {

void registerLoadCommands(Registry& r) {
    (void)r;
}

} // namespace zk
