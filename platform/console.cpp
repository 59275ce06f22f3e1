/*
 * Writes console lines to standard output or standard error and keeps the table of numbered
 * messages. Each line is flushed as soon as it is written. A message number indexes kMessages from
 * 1, and numbered turns it into its entry or into nothing, so messageText and bledy treat any
 * number outside the table the same way. bledy, both sayError overloads and sayErrorWithoutMemory
 * add to one atomic failure count, which failuresReported reads, so several threads may report at
 * the same time.
 */
#include "platform/console.h"

#include "platform/error.h"
#include "platform/memory.h"

#include <atomic>
#include <cstdio>
#include <iterator>
#include <new>
#include <termios.h>
#include <unistd.h>

namespace zk {

namespace {

void writeLine(std::FILE* to, const Message& text) {
    std::fwrite(text.text().data(), 1, text.text().size(), to);
    std::fputc('\n', to);
    std::fflush(to);
}

} // namespace

void say(const Message& text) { writeLine(stdout, text); }

void say(const std::exception& e) { say(message("{}", e)); }

void sayOnStderr(const Message& text) { writeLine(stderr, text); }

// Turns off canonical mode and echo so that a single key is enough, reads one byte, then restores
// the saved settings. If the settings cannot be read, it still reads one byte, but in canonical
// mode that read returns only after a line end.
void keyWait() {
    if (!isatty(STDIN_FILENO)) return;
    termios old{};
    bool raw = tcgetattr(STDIN_FILENO, &old) == 0;
    if (raw) {
        termios t = old;
        t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        // With VMIN 1 and VTIME 0 the read blocks until exactly one byte arrives, with no timeout.
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    char c;
    [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &c, 1);
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &old);
}

namespace {

struct Numbered {
    Message text;
    bool keyWait = false;   // the caller goes on only after a key press
    bool failure = true;    // the operation that prints it failed; the configuration reader's
                            // messages tell that it set its defaults and went on
};

// Message number n is entry n-1, so the order of the entries is the numbering that callers rely
// on. failure defaults to true and keyWait to false.
const Numbered kMessages[] = {
    {.text = "ERROR: No data! Choose another time interval."},
    {.text = "ERROR: Start time >= End time!", .keyWait = true},
    {.text = "ERROR: Cannot open the file!"},
    {.text = "ERROR: Start time < 0!", .keyWait = true},
    {.text = "ERROR: Time is not a number!", .keyWait = true},
    {.text = "ERROR: Bad option!", .keyWait = true},
    {.text = "ERROR: Cannot read the file!"},
    {.text = "ERROR: Cannot save the file!"},
    {.text = "ERROR: Cannot read the IP file!"},
    {.text = "ERROR: Script file not found!"},
    {.text = "Cannot calculate in turbo mode!"},
    {.text = "ERROR: Configuration file does not exist!", .failure = false},
    {.text = "ERROR: Cannot read configuration file!", .failure = false},
    {.text = "ERROR: Cannot save graph data!"},
    {.text = "ERROR: Cannot load the graph!"},
    {.text = "ERROR: Cannot detect file format!"},
};

const Numbered* numbered(int number) {
    if (number < 1 || number > static_cast<int>(std::size(kMessages))) return nullptr;
    return &kMessages[number - 1];
}

std::atomic<unsigned long> failures{0};

} // namespace

// Only the dynamic type decides the result: any WriteError, including a subclass, gives 8 whatever
// readMessage is.
int failureMessage(const std::exception& e, int readMessage) {
    return dynamic_cast<const WriteError*>(&e) ? 8 : readMessage;
}

std::string messageText(int number) {
    const Numbered* m = numbered(number);
    return m ? m->text.text() : std::string();
}

void bledy(int number) {
    const Numbered* m = numbered(number);
    if (!m) return;
    // Messages whose failure is false, here the configuration reader's two, are printed without
    // being counted.
    if (m->failure) ++failures;
    say(m->text);
    if (m->keyWait) keyWait();
}

Message errorText(const std::exception& e, const Message& what) {
    if (!dynamic_cast<const std::bad_alloc*>(&e)) return message("{}", e);
    Message text = message("There is not enough memory for {}: memory ran out", what);
    try {
        // A result of UINT64_MAX is taken as no figure, and the text then ends right after "memory
        // ran out".
        if (const uint64_t available = memoryAvailable(); available != UINT64_MAX)
            text += message("; {} are available", bytesText(available));
    } catch (const std::exception&) {
        // the figures are read from files, which takes memory too: the text goes without them
    }
    return text + ".";
}

void sayError(const Message& text) {
    ++failures;
    say(text);
}

void sayError(const std::exception& e) { sayError(message("{}", e)); }

// Writes the literal words with C stdio and builds no Message or std::string.
void sayErrorWithoutMemory(const char* words) {
    ++failures;
    std::fputs(words, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

unsigned long failuresReported() { return failures.load(); }

} // namespace zk
