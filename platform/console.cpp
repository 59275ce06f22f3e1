#include "platform/console.h"

#include <cstdio>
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

std::string messageText(int number) {
    static const char* const texts[] = {
        "ERROR: No data! Choose another time interval.",
        "ERROR: Start time >= End time!",
        "ERROR: Cannot open the file!",
        "ERROR: Start time < 0!",
        "ERROR: Time is not a number!",
        "ERROR: Bad option!",
        "ERROR: Cannot read the file!",
        "ERROR: Cannot save the file!",
        "ERROR: Cannot read the IP file!",
        "ERROR: Script file not found!",
        "Cannot calculate in turbo mode!",
        "ERROR: Configuration file does not exist!",
        "ERROR: Cannot read configuration file!",
        "ERROR: Cannot save graph data!",
        "ERROR: Cannot load the graph!",
        "ERROR: Cannot detect file format!",
    };
    if (number < 1 || number > 16) return {};
    return texts[number - 1];
}

void bledy(int number) {
    std::string text = messageText(number);
    if (text.empty()) return;
    say(text);
    if (number == 2 || number == 4 || number == 5 || number == 6) keyWait();
}

} // namespace zk
