#pragma once
namespace zk {
class Registry;
// Adds this subsystem's commands to the registry.
void registerGraphsCommands(Registry& r);
} // namespace zk
