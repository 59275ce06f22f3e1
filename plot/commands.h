#pragma once
namespace zk {
class Registry;
// Adds this subsystem's commands to the registry.
void registerGraphCommands(Registry& r);
} // namespace zk
