#pragma once
namespace zk {
class Registry;
// Adds the script engine's commands to the registry.
void registerScriptCommands(Registry& r);
// True when a script has run in this process and ended without error.
bool scriptEndedWell();
} // namespace zk
