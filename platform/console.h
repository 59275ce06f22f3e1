#pragma once
// The console: every line is flushed as it is written; the numbered failure messages and the
// count of failures reported.
#include "platform/message.h"

#include <exception>
#include <string>

namespace zk {

// The number of the message that reports a failed read or write: 8 ("ERROR: Cannot save the
// file!") when a file could not be written (zk::WriteError), else readMessage, the caller's
// message for a file it could not read.
int failureMessage(const std::exception& e, int readMessage);

// Prints text and a line end on standard output, flushed at once.
void say(const Message& text);
// The same with the text of an error, as a message shows it (platform/message.h).
void say(const std::exception& e);

// The same on standard error: the notices of the window library.
void sayOnStderr(const Message& text);

// Waits for one key press on the console. Returns at once when standard input is no
// terminal or at end of file.
void keyWait();

// The text of message number (1..16), or an empty text for any other number.
std::string messageText(int number);

// Prints message number as one line; waits for a key after messages 2, 4, 5 and 6.
// Numbers outside 1..16 print nothing.
void bledy(int number);

// The error text of e, which ended an operation, as the dispatchers, the script engine and
// the file steps print it: its own text; when memory ran out (std::bad_alloc), that there is
// not enough memory for `what` (what the operation was making, reading or writing: "the
// graph statistics file t.tr-STATS-....zkn") and the memory available once it gave up,
// "There is not enough memory for WHAT: memory ran out; 52428800 bytes (52.4 MB) are
// available."
Message errorText(const std::exception& e, const Message& what);

// Prints the text of an error that ended an operation, as one line.
void sayError(const Message& text);
void sayError(const std::exception& e);
// Prints the fixed words of an error as one line, taking no memory: for a thread whose memory
// ran out, which can make no Message.
void sayErrorWithoutMemory(const char* words);

// The failures reported on the console so far: the numbered messages of a failed operation
// (every one but the configuration reader's two, after which it goes on with its defaults)
// and the error texts printed by sayError. A call by name from the command line that reported
// one ends with status 1, whether the error ended the call or the function handled it itself.
unsigned long failuresReported();

} // namespace zk
