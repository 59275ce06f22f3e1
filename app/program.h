#pragma once
// The program entry: builds the registry, classifies the command line, opens the windows
// when they are needed and runs the event loop while any window exists.
class QString;

namespace zk {

// False on the platforms that show no window to anyone (offscreen, minimal).
bool hasDisplay(const QString& platformName);

// Adds every subsystem's commands to the registry (once).
void registerAllCommands();

// Runs the program with the command-line words; returns the exit status.
int runProgram(int argc, char** argv);

} // namespace zk
