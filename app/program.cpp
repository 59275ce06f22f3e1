#include "app/program.h"

#include "app/script/commands.h"
#include "core/commands.h"
#include "graph/commands.h"
#include "graphs/commands.h"
#include "info/commands.h"
#include "load/commands.h"
#include "state/registry.h"

namespace zk {

void registerAllCommands() {
    static bool done = false;
    if (done) return;
    done = true;
    Registry& r = registry();
    registerLoadCommands(r);
    registerCoreCommands(r);
    registerGraphCommands(r);
    registerInfoCommands(r);
    registerGraphsCommands(r);
    registerScriptCommands(r);
}

int runProgram(int argc, char** argv) {
    (void)argc;
    (void)argv;
    registerAllCommands();
    return 0;
}

} // namespace zk
