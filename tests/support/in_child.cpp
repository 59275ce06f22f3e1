/*
 * Runs f in a forked child and returns the string the child writes back through a pipe, read until
 * the child's end of it closes.
 */
#include "tests/support/in_child.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace zktest {

std::string inChild(const std::function<std::string()>& f) {
    int pipefd[2];
    if (::pipe(pipefd) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid < 0) return "no child";
    if (pid == 0) {
        ::close(pipefd[0]);
        const std::string said = f();
        const bool told = ::write(pipefd[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
        ::_exit(told ? 0 : 1);
    }
    ::close(pipefd[1]);
    std::string said;
    char buf[4096];
    for (ssize_t got; (got = ::read(pipefd[0], buf, sizeof buf)) > 0;) said.append(buf, static_cast<size_t>(got));
    ::close(pipefd[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // A child that dies, or exits with 1 after a short write, fails the test, though what did
    // arrive is still returned.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return said;
}

} // namespace zktest
