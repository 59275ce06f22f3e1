#pragma once
// The graph families and the registration of their commands.
#include <vector>

namespace zk {

class Registry;

// A family of graph commands: its name and the function that adds its table's commands.
struct GraphFamily {
    const char* name = "";
    void (*registerCommands)(Registry&) = nullptr;
};

// Every family of graph commands.
const std::vector<GraphFamily>& graphFamilies();

// Adds every family's commands to the registry.
void registerGraphsCommands(Registry& r);

} // namespace zk
