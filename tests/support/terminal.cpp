#include "tests/support/terminal.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zktest {

InputFromNull::InputFromNull() : saved_(dup(STDIN_FILENO)) {
    const int null = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (saved_ < 0 || null < 0 || dup2(null, STDIN_FILENO) < 0) throw std::runtime_error("no /dev/null as input");
    close(null);
}

InputFromNull::~InputFromNull() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
}

TerminalRun::TerminalRun(const std::vector<std::string>& words, const RunOptions& opts)
    : r_(prepareRun(opts)), deadline_(std::chrono::steady_clock::now() + opts.timeout) {
    master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) throw std::runtime_error("no pseudo-terminal");
    const char* name = ptsname(master_);
    if (!name) throw std::runtime_error("no pseudo-terminal");
    const std::string slave = name;
    pid_ = startZelkorn(words, opts, r_.dir, [&] {
        // a session of its own, whose controlling terminal the pseudo-terminal becomes: the
        // process group to kill at the time limit, too
        setsid();
        const int fd = open(slave.c_str(), O_RDWR);
        if (fd < 0 || ioctl(fd, TIOCSCTTY, 0) != 0) _exit(127);
        for (int std : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) dup2(fd, std);
        if (fd > STDERR_FILENO) close(fd);
    });
}

TerminalRun::~TerminalRun() {
    if (!reaped_) {
        kill(-pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) close(master_);
}

bool TerminalRun::timeLeft() const { return std::chrono::steady_clock::now() < deadline_; }

bool TerminalRun::read(std::chrono::milliseconds wait) {
    if (ended_) return false;
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(wait.count())) <= 0) return true;
    char buf[4096];
    const ssize_t got = ::read(master_, buf, sizeof buf);
    if (got < 0 && errno == EINTR) return true;
    if (got <= 0) {
        // the terminal's other side closed everywhere (EIO): the program has ended
        ended_ = true;
        return false;
    }
    for (ssize_t k = 0; k < got; ++k)
        if (buf[k] != '\r') r_.out.push_back(buf[k]);
    return true;
}

bool TerminalRun::waitFor(const std::string& text) {
    while (r_.out.find(text) == std::string::npos)
        if (!timeLeft() || !read(std::chrono::milliseconds(20))) return r_.out.find(text) != std::string::npos;
    return true;
}

bool TerminalRun::waitsForKey() {
    // /proc/PID/syscall: the number of the call the process is blocked in, then its arguments
    // ("0 0x0 ..." on x86-64: read of descriptor 0); "running" while it runs
    const std::string blocked = std::to_string(SYS_read) + " 0x0 ";
    while (timeLeft() && read(std::chrono::milliseconds(10))) {
        std::ifstream in("/proc/" + std::to_string(pid_) + "/syscall");
        std::string call;
        std::getline(in, call);
        if (call.compare(0, blocked.size(), blocked) == 0) return true;
    }
    return false;
}

void TerminalRun::type(const std::string& keys) {
    if (::write(master_, keys.data(), keys.size()) != static_cast<ssize_t>(keys.size()))
        throw std::runtime_error("the keys could not be typed");
}

std::string TerminalRun::out() const { return r_.out; }

termios TerminalRun::modes() const {
    // (the modes of a pseudo-terminal's master are those of the terminal the program has)
    termios t{};
    if (tcgetattr(master_, &t) != 0) throw std::runtime_error("the terminal's modes cannot be read");
    return t;
}

RunResult TerminalRun::finish() {
    while (timeLeft() && read(std::chrono::milliseconds(100))) {
    }
    r_.timedOut = !ended_;
    if (r_.timedOut) kill(-pid_, SIGKILL);
    awaitExit(pid_, deadline_, r_);
    reaped_ = true;
    return r_;
}

} // namespace zktest
