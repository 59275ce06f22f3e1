#pragma once
namespace zk {
class Registry;
// Adds the script engine's commands to the registry.
void registerScriptCommands(Registry& r);
} // namespace zk
