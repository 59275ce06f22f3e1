#include "info/commands.h"

#include "state/registry.h"

namespace zk {

void registerInfoCommands(Registry& r) {
    (void)r;
}

} // namespace zk
