#include "app/script/commands.h"

#include "state/registry.h"

namespace zk {

void registerScriptCommands(Registry& r) {
    (void)r;
}

} // namespace zk
