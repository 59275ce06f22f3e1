#pragma once
// The console: every line is flushed as it is written; the numbered failure messages.
#include <string>

namespace zk {

// Prints text and a line end on standard output, flushed at once.
void say(const std::string& text);

// Waits for one key press on the console. Returns at once when standard input is no
// terminal or at end of file.
void keyWait();

// The text of message number (1..16), or an empty text for any other number.
std::string messageText(int number);

// Prints message number as one line; waits for a key after messages 2, 4, 5 and 6.
// Numbers outside 1..16 print nothing.
void bledy(int number);

} // namespace zk
