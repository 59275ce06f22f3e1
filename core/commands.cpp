#include "core/commands.h"

#include "state/registry.h"

namespace zk {

void registerCoreCommands(Registry& r) {
    (void)r;
}

} // namespace zk
