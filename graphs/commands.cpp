#include "graphs/commands.h"

#include "graphs/counts/commands.h"
#include "graphs/measures/commands.h"
#include "state/registry.h"

namespace zk {

void registerGraphsCommands(Registry& r) {
    registerCountsCommands(r);
    registerMeasuresCommands(r);
}

} // namespace zk
