#pragma once
// The window functions: `zelkorn` (the start with the command-line words, and every main-window
// callback call), `graphs` and `stats`; the command-line classification and the windowed start.
#include "state/registry.h"
#include "state/state.h"

#include <string>
#include <vector>

namespace zk {

// What a start with these command-line words does after its classification.
enum class StartKind {
    Windowed,      // open the windows (and load the file named, when there is one)
    CallbackCall,  // four or more words: a call of the function named by the first word
    Ended          // console mode or a refused command line: the call is over
};

struct StartPlan {
    StartKind kind = StartKind::Ended;
    int status = 0;  // exit status of an ended call: non-zero for a refused line or a failed console run
};

// Steps 1 and 2 of a start: sets OPLIK, FWDLENGTH, TSTART, TEND, PLIKINT, PLIKSKRYPT as the
// words say, prints the command line's messages, runs the console mode ("-ip").
StartPlan classifyStart(const std::vector<std::string>& words, SharedState& s = shared());

// The windowed start: configuration, the three windows, the initial state, then the load
// of the file named by the first word when OPLIK is 1. Needs a QApplication.
void windowedStart(const std::vector<std::string>& words);

// A call by name from the command line: the name is looked up in the main window's own
// callbacks, then in the registry, and called with the remaining words as text arguments.
// Reports an error it raises with message 6, the key wait and the error text.
void commandLineCallback(const std::vector<std::string>& words);

// Runs a window function's callback: its own table first, then the registry.
Results runCallback(const std::string& name, const Args& rest, int nout,
                    const std::map<std::string, WindowCommand>& own);

// Adds `zelkorn`, `graphs` and `stats` to the registry.
void registerWindowFunctions(Registry& r);
// Adds the shell's own functions `konfig` and `bledy` to the registry.
void registerShellFunctions(Registry& r);

} // namespace zk
