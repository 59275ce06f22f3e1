#pragma once
// The temporary folders of a test program. Each is made under TMPDIR (or /tmp) and removed,
// with everything in it, when the process that made it ends by returning from main or calling
// exit, as a test program does after its tests, passed or failed. A process killed by a signal
// (a crash, a time limit) ends without removing them; scripts/test.sh then names what was left.
// With ZELKORN_KEEP_TEST_FILES=1 in the environment every folder is kept for a look and named
// on standard error at the end.
#include <string>

namespace zktest {

// A new empty folder TMPDIR/PREFIX-XXXXXX of this process.
std::string tempDirRemovedAtExit(const std::string& prefix);

// Gives this process folders of its own for what Qt keeps between runs, each one such folder,
// before it makes its QApplication or starts the program; programs it starts inherit them:
// - XDG_RUNTIME_DIR, when it has none: without it Qt makes TMPDIR/runtime-USER for the
//   program's windows and leaves it there;
// - XDG_CONFIG_HOME, always (once): Qt's file dialog keeps its history there (QtProject.conf),
//   which would otherwise go to the user's ~/.config.
void giveOwnFolders();

} // namespace zktest
