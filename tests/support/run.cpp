#include "tests/support/run.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zktest {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string fixture(const std::string& name) { return std::string(ZK_FIXTURES) + "/" + name; }
std::string sourcePath(const std::string& rel) { return std::string(ZK_SOURCE_DIR) + "/" + rel; }

std::string makeTempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/zelkorn-test-XXXXXX";
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
    return std::string(buf.data());
}

std::vector<std::string> RunResult::files() const {
    std::vector<std::string> out;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") out.push_back(n);
        }
        closedir(d);
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::string RunResult::file(const std::string& name) const { return readFile(dir + "/" + name); }

bool RunResult::hasFile(const std::string& name) const { return access((dir + "/" + name).c_str(), F_OK) == 0; }

std::map<std::string, ControlState> controlsDump(const RunResult& r, const std::string& dumpName) {
    std::map<std::string, ControlState> out;
    std::istringstream in(r.file(dumpName));
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> f;
        std::string cell;
        std::istringstream cells(line);
        while (std::getline(cells, cell, '\t')) f.push_back(cell);
        while (f.size() < 7) f.emplace_back();
        out[f[0] + "." + f[1]] = {f[2], f[3], f[4], f[5], f[6]};
    }
    return out;
}

RunResult runZelkorn(const std::vector<std::string>& words, const RunOptions& opts) {
    RunResult r;
    r.dir = makeTempDir();
    if (opts.config) writeFile(r.dir + "/zelkorn.cfg", *opts.config);
    for (auto& [name, text] : opts.inputs) writeFile(r.dir + "/" + name, text);
    for (auto& src : opts.copies) {
        std::string base = src.substr(src.find_last_of('/') + 1);
        writeFile(r.dir + "/" + base, readFile(src));
    }
    for (auto& [name, target] : opts.links)
        if (symlink(target.c_str(), (r.dir + "/" + name).c_str()) != 0) throw std::runtime_error("symlink failed");
    for (auto& name : opts.fifos)
        if (mkfifo((r.dir + "/" + name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");

    // the held run writes a byte into the first FIFO (tests/support/hold_sync.cpp), opened
    // without waiting for the writer, then waits for a byte from the second, written once its
    // signal is sent (opened for reading and writing, so that the run's open of it does not
    // wait)
    std::string holdFifo, releaseFifo;
    int holdFd = -1, releaseFd = -1;
    if (opts.signalAtFileSync) {
        const std::string fifos = makeTempDir();
        holdFifo = fifos + "/held";
        releaseFifo = fifos + "/released";
        if (mkfifo(holdFifo.c_str(), 0600) != 0 || mkfifo(releaseFifo.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        holdFd = open(holdFifo.c_str(), O_RDONLY | O_NONBLOCK);
        releaseFd = open(releaseFifo.c_str(), O_RDWR);
        if (holdFd < 0 || releaseFd < 0) throw std::runtime_error("open of the FIFO failed");
    }

    int pipefd[2];
    if (pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        setpgid(0, 0);
        if (chdir(r.dir.c_str()) != 0) _exit(127);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
        if (holdFd >= 0) close(holdFd);
        if (releaseFd >= 0) close(releaseFd);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        for (auto& [k, v] : opts.env) setenv(k.c_str(), v.c_str(), 1);
        for (auto& k : opts.unset) unsetenv(k.c_str());
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (opts.signalAtFileSync) {
            setenv("LD_PRELOAD", ZK_HOLD_SYNC_LIB, 1);
            setenv("ZK_TEST_HOLD_SYNC", holdFifo.c_str(), 1);
            setenv("ZK_TEST_HOLD_RELEASE", releaseFifo.c_str(), 1);
            // the signal as a program started from a shell gets it, whatever this process does
            signal(*opts.signalAtFileSync, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, *opts.signalAtFileSync);
            sigprocmask(SIG_UNBLOCK, &one, nullptr);
            // a build with the address sanitizer takes a library loaded before its own
            const char* asan = std::getenv("ASAN_OPTIONS");
            setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
        }
        for (const int sig : opts.ignoredSignals) signal(sig, SIG_IGN);
        if (opts.addressSpaceLimit) {
            rlimit lim{*opts.addressSpaceLimit, *opts.addressSpaceLimit};
            if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(127);
        }
        if (opts.fileSizeLimit) {
            signal(SIGXFSZ, SIG_DFL);
            rlimit lim{*opts.fileSizeLimit, *opts.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
        }
        std::vector<char*> argv;
        std::string bin = ZELKORN_BIN;
        argv.push_back(bin.data());
        std::vector<std::string> copy(words);
        for (auto& w : copy) argv.push_back(w.data());
        argv.push_back(nullptr);
        execv(bin.c_str(), argv.data());
        _exit(127);
    }
    setpgid(pid, pid);
    close(pipefd[1]);
    auto deadline = std::chrono::steady_clock::now() + opts.timeout;
    char buf[65536];
    bool open = true;
    while (open) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            kill(-pid, SIGKILL);
            break;
        }
        pollfd p[2] = {{pipefd[0], POLLIN, 0}, {holdFd, POLLIN, 0}};
        int n = poll(p, holdFd >= 0 ? 2 : 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (n > 0 && p[0].revents) {
            ssize_t got = read(pipefd[0], buf, sizeof buf);
            if (got <= 0) open = false;
            else r.out.append(buf, static_cast<size_t>(got));
        }
        if (n > 0 && holdFd >= 0 && p[1].revents) {
            // the run is held in its first flush: the signal comes there
            char held;
            if (read(holdFd, &held, 1) == 1) {
                kill(pid, *opts.signalAtFileSync);
                if (write(releaseFd, "r", 1) != 1) throw std::runtime_error("write to the FIFO failed");
            }
            close(holdFd);
            holdFd = -1;
        }
    }
    close(pipefd[0]);
    if (holdFd >= 0) close(holdFd);
    if (releaseFd >= 0) close(releaseFd);
    int status = 0;
    if (!r.timedOut) {
        // output closed: the program is ending; give it the rest of its time to exit
        for (;;) {
            pid_t w = waitpid(pid, &status, WNOHANG);
            if (w == pid) break;
            if (std::chrono::steady_clock::now() >= deadline) {
                r.timedOut = true;
                kill(-pid, SIGKILL);
                waitpid(pid, &status, 0);
                break;
            }
            usleep(10000);
        }
    } else {
        waitpid(pid, &status, 0);
    }
    if (!r.timedOut && WIFEXITED(status)) r.exitCode = WEXITSTATUS(status);
    if (!r.timedOut && WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    return r;
}

} // namespace zktest
