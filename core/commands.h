#pragma once
namespace zk {
class Registry;
// Adds this subsystem's commands to the registry.
void registerCoreCommands(Registry& r);
} // namespace zk
