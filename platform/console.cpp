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

void say(const std::string& text) {
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void keyWait() {
    if (!isatty(STDIN_FILENO)) return;
    termios old{};
    bool raw = tcgetattr(STDIN_FILENO, &old) == 0;
    if (raw) {
        termios t = old;
        t.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
        t.c_cc[VMIN] = 1;
        t.c_cc[VTIME] = 0;
        tcsetattr(STDIN_FILENO, TCSANOW, &t);
    }
    char c;
    [[maybe_unused]] ssize_t n = read(STDIN_FILENO, &c, 1);
    if (raw) tcsetattr(STDIN_FILENO, TCSANOW, &old);
}

namespace {

struct Message {
    const char* text;
    bool keyWait = false;   // the caller goes on only after a key press
    bool failure = true;    // the operation that prints it failed; the configuration reader's
                            // messages tell that it set its defaults and went on
};

const Message kMessages[] = {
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

const Message* message(int number) {
    if (number < 1 || number > static_cast<int>(std::size(kMessages))) return nullptr;
    return &kMessages[number - 1];
}

std::atomic<unsigned long> failures{0};

} // namespace

int failureMessage(const std::exception& e, int readMessage) {
    return dynamic_cast<const WriteError*>(&e) ? 8 : readMessage;
}

std::string messageText(int number) {
    const Message* m = message(number);
    return m ? m->text : std::string();
}

void bledy(int number) {
    const Message* m = message(number);
    if (!m) return;
    if (m->failure) ++failures;
    say(m->text);
    if (m->keyWait) keyWait();
}

std::string errorText(const std::exception& e, const std::string& what) {
    if (!dynamic_cast<const std::bad_alloc*>(&e)) return e.what();
    std::string text = "There is not enough memory for " + what + ": memory ran out";
    try {
        if (const uint64_t available = memoryAvailable(); available != UINT64_MAX)
            text += "; " + bytesText(available) + " are available";
    } catch (const std::exception&) {
        // the figures are read from files, which takes memory too: the text goes without them
    }
    return text + ".";
}

void sayError(const std::string& text) {
    ++failures;
    say(text);
}

unsigned long failuresReported() { return failures.load(); }

} // namespace zk
