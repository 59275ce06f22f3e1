#pragma once
// The program on a terminal, as a user meets it in a shell window: its standard input, output
// and error on a pseudo-terminal whose other side the test holds, so that the test sees what
// it writes as it writes it, sees it wait for a key and types one. And the other way round,
// code of the tests' own process kept off the terminal a test program may be run from.
#include "tests/support/run.h"

#include <chrono>
#include <string>
#include <vector>

#include <termios.h>

namespace zktest {

// Standard input from /dev/null while it lives, then back to what it was: a key wait returns
// at once, also in a test program started from a terminal.
class InputFromNull {
public:
    InputFromNull();
    ~InputFromNull();
    InputFromNull(const InputFromNull&) = delete;
    InputFromNull& operator=(const InputFromNull&) = delete;

private:
    int saved_ = -1;
};

// A run of zelkorn (as runZelkorn starts it: its folder, options and time limit) whose
// console is a terminal of its own, the terminal that controls it. Every wait ends at the
// run's time limit at the latest, and a run still going then, or when the object goes, is
// killed.
class TerminalRun {
public:
    TerminalRun(const std::vector<std::string>& words, const RunOptions& opts);
    ~TerminalRun();
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;

    // Waits until the console holds text: true; false when the run ends or its time is up
    // first.
    bool waitFor(const std::string& text);
    // Waits until the program reads a key from its terminal (blocked in a read of its standard
    // input): true; false when the run ends or its time is up first.
    bool waitsForKey();
    // Keys typed on the terminal.
    void type(const std::string& keys);
    // What the console shows so far, lines ending in "\n" (a terminal ends them in CR LF).
    std::string out() const;
    // The terminal's modes as the program set or left them.
    termios modes() const;
    // Waits for the run to end (killed at its time limit) and returns it, with all it wrote.
    RunResult finish();

private:
    // Reads what the program wrote, waiting up to `wait` for it; false once the terminal is
    // closed (the program has ended).
    bool read(std::chrono::milliseconds wait);
    bool timeLeft() const;

    RunResult r_;
    int master_ = -1;
    pid_t pid_ = -1;
    bool ended_ = false;   // the terminal closed
    bool reaped_ = false;  // the exit status taken
    std::chrono::steady_clock::time_point deadline_;
};

} // namespace zktest
