#pragma once
// The program entry: builds the registry, classifies the command line, opens the windows
// when they are needed and runs the event loop while any window exists.
#include <string>
#include <vector>

namespace zk {

class Registry;

// Adds every subsystem's commands to the registry; a call after the registry was emptied or
// changed adds them all again (a name keeps one row).
void registerAllCommands();

// The names the program calls through the registry: the window functions, the commands
// one subsystem calls of another, and the command of every menu-catalogue item.
std::vector<std::string> namesCalled();
// Those of them that the registry lacks (checked once at start-up).
std::vector<std::string> missingCommands(const Registry& r);

// Runs the program with the command-line words; returns the exit status.
int runProgram(int argc, char** argv);

} // namespace zk
