// The numbered messages on a terminal: after messages 2, 4, 5 and 6 the program waits for a
// key before it goes on (to its end, or to the error text that follows message 6); after
// every other message it goes on at once. The program runs on a pseudo-terminal of its own,
// and the test types the key once it sees the program read its terminal.
#include "tests/support/terminal.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

using namespace zktest;

TEST(KeyWait, MessagesTwoFourFiveAndSixWaitForAKeyOnATerminal) {
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::string message;
        bool waits;
        std::string after = {};   // what the console shows after the message (after the key)
        std::map<std::string, std::string> env = {};
        int status = 1;
    };
    const Case cases[] = {
        {.what = "start time not before the end time: message 2", .words = {"sample.tr", "5", "5"},
         .message = "ERROR: Start time >= End time!\n", .waits = true},
        {.what = "start time below 0: message 4", .words = {"sample.tr", "-1", "5"},
         .message = "ERROR: Start time < 0!\n", .waits = true},
        {.what = "a time that is no number: message 5", .words = {"sample.tr", "a", "5"},
         .message = "ERROR: Time is not a number!\n", .waits = true},
        {.what = "a second word that is no option: message 6", .words = {"sample.tr", "x"},
         .message = "ERROR: Bad option!\n", .waits = true},
        {.what = "a call by name of no function: message 6, the error text after the key",
         .words = {"no_such_function", "a", "b", "c"}, .message = "ERROR: Bad option!\n", .waits = true,
         .after = "Undefined function 'no_such_function'.\n"},
        {.what = "a saved state named with times: message 3", .words = {"s.mat", "1", "5"},
         .message = "ERROR: Cannot open the file!\n", .waits = false,
         .after = "Cannot open s.mat with a time interval: a file whose name holds \".mat\" is a saved state, which "
                  "opens whole.\n"},
        {.what = "a trace that is not there, in a window start: message 3", .words = {"missing.tr"},
         .message = "ERROR: Cannot open the file!\n", .waits = false,
         .env = {{"ZELKORN_EXIT_AFTER_START", "1"}}, .status = 0},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.copies = {sourcePath("examples/sample.tr")};
        o.config = "PRECISION=10\n";
        o.env = c.env;
        o.timeout = std::chrono::seconds(20);   // a wait nobody ends ends there
        TerminalRun run(c.words, o);
        if (c.waits) {
            ASSERT_TRUE(run.waitFor(c.message)) << c.what << "\n" << run.out();
            ASSERT_TRUE(run.waitsForKey()) << c.what << ": the program does not wait for a key\n" << run.out();
            if (!c.after.empty()) {
                EXPECT_EQ(run.out().find(c.after), std::string::npos) << c.what << ": before the key";
            }
            run.type("x");
        }
        const RunResult r = run.finish();
        EXPECT_FALSE(r.timedOut) << c.what << (c.waits ? ": the key did not end the wait" : ": it waits") << "\n"
                                 << r.out;
        EXPECT_EQ(r.exitCode, c.status) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.message + c.after), std::string::npos) << c.what << "\n" << r.out;
        // the terminal as the program found it: lines edited and echoed
        const termios t = run.modes();
        EXPECT_EQ(t.c_lflag & (ICANON | ECHO), tcflag_t(ICANON | ECHO)) << c.what;
    }
}
