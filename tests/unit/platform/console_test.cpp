#include "platform/console.h"

#include "platform/error.h"

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <regex>

using namespace zk;

TEST(Bledy, MessageTable) {
    EXPECT_EQ(messageText(1), "ERROR: No data! Choose another time interval.");
    EXPECT_EQ(messageText(2), "ERROR: Start time >= End time!");
    EXPECT_EQ(messageText(6), "ERROR: Bad option!");
    EXPECT_EQ(messageText(11), "Cannot calculate in turbo mode!");
    EXPECT_EQ(messageText(16), "ERROR: Cannot detect file format!");
    for (int nr : {0, -1, 17, 99}) EXPECT_EQ(messageText(nr), "") << nr;
}

TEST(Bledy, PrintsOneLineAndReturnsWithoutTerminal) {
    testing::internal::CaptureStdout();
    bledy(2);   // key wait returns at once: the tests' standard input is no terminal
    bledy(99);
    bledy(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Start time >= End time!\nERROR: Cannot open the file!\n");
}

// A failure counts once it is on the console: a numbered message of a failed operation or an
// error text. The configuration reader's two messages tell that it went on with its defaults.
TEST(Bledy, CountsTheFailuresReported) {
    struct Case { const char* what; void (*report)(); unsigned long counted; };
    const Case cases[] = {
        {.what = "a command line refused", .report = [] { bledy(5); }, .counted = 1},
        {.what = "a file not saved", .report = [] { bledy(8); }, .counted = 1},
        {.what = "the message without the ERROR prefix", .report = [] { bledy(11); }, .counted = 1},
        {.what = "an error text alone", .report = [] { sayError("Undefined function 'nosuch'."); }, .counted = 1},
        {.what = "no configuration file", .report = [] { bledy(12); }, .counted = 0},
        {.what = "a configuration file that cannot be read", .report = [] { bledy(13); }, .counted = 0},
        {.what = "no message of that number", .report = [] { bledy(17); }, .counted = 0},
        {.what = "a line that reports nothing", .report = [] { say("IPs have been saved in t.ip."); }, .counted = 0},
    };
    for (const Case& c : cases) {
        const unsigned long before = failuresReported();
        testing::internal::CaptureStdout();
        c.report();
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(failuresReported() - before, c.counted) << c.what;
    }
}

// The error text of an operation that ended: its own, or, where memory ran out, what it was
// for and the memory the process may still have.
TEST(ErrorText, SaysThatMemoryRanOutAndForWhat) {
    const std::regex figures("[0-9]+ bytes \\([0-9]+\\.[0-9] [MG]B\\) are available");
    struct Case {
        const char* what;
        std::function<void()> fail;
        std::string text;   // with the memory available written "N"
    };
    const Case cases[] = {
        {.what = "an error of the program", .fail = [] { throw Error("Cannot open t.tr: No such file or directory."); },
         .text = "Cannot open t.tr: No such file or directory."},
        {.what = "a file that could not be written", .fail = [] { throw WriteError("Cannot write t.zkn: File too large."); },
         .text = "Cannot write t.zkn: File too large."},
        {.what = "memory ran out", .fail = [] { throw std::bad_alloc(); },
         .text = "There is not enough memory for the graph statistics file t.zkn: memory ran out; N."},
        {.what = "an array too long for the memory", .fail = [] { throw std::bad_array_new_length(); },
         .text = "There is not enough memory for the graph statistics file t.zkn: memory ran out; N."},
    };
    for (const Case& c : cases) {
        try {
            c.fail();
            ADD_FAILURE() << c.what << ": nothing raised";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::regex_replace(errorText(e, "the graph statistics file t.zkn").text(), figures, "N"), c.text) << c.what;
        }
    }
}
