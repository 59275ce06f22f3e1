#pragma once
// What the load benchmarks share: a shell command timed as a whole, and one load run in a
// child process so that each load starts with a fresh heap and its peak memory is its own.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zkbench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

// Makes the 10-million-line wired trace with ns-2 (bench/dumbbell.tcl, 250 simulated
// seconds, about 30 s of ns-2) when path does not exist yet; false when ns fails.
inline bool ensureDumbbellTrace(const std::string& path, const std::string& benchDir) {
    if (::access(path.c_str(), R_OK) == 0) return true;
    std::printf("making %s with ns-2 (250 simulated seconds)...\n", path.c_str());
    const std::string cmd = "ns '" + benchDir + "/dumbbell.tcl' '" + path + "' 250";
    return std::system(cmd.c_str()) == 0;
}

// Runs a shell command with its output thrown away; returns its time in seconds.
inline double timeCommand(const std::string& cmd) {
    auto a = Clock::now();
    if (std::system((cmd + " > /dev/null").c_str()) != 0) {
        std::fprintf(stderr, "command failed: %s\n", cmd.c_str());
        std::exit(1);
    }
    return since(a);
}

// Runs body(run) in a child process and returns the run it filled, with the child's peak
// resident memory (run.maxRssKb) and its user and system time over all threads (run.cpu).
// Run must be trivially copyable.
template <class Run, class Body>
Run runInChild(Body body) {
    int fd[2];
    if (::pipe(fd) != 0) std::exit(1);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fd[0]);
        Run r;
        body(r);
        struct rusage ru {};
        ::getrusage(RUSAGE_SELF, &ru);
        r.maxRssKb = ru.ru_maxrss;
        r.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
                static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
        [[maybe_unused]] ssize_t n = ::write(fd[1], &r, sizeof r);
        ::_exit(0);
    }
    ::close(fd[1]);
    Run r;
    if (::read(fd[0], &r, sizeof r) != static_cast<ssize_t>(sizeof r)) {
        std::fprintf(stderr, "the load failed\n");
        std::exit(1);
    }
    ::close(fd[0]);
    ::waitpid(pid, nullptr, 0);
    return r;
}

} // namespace zkbench
