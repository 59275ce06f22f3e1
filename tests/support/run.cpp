#include "tests/support/run.h"

#include "tests/support/temp_dirs.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sched.h>
#include <stdexcept>
#include <sys/mount.h>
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

std::string makeTempDir() { return tempDirRemovedAtExit("zelkorn-test"); }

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
        while (f.size() < 8) f.emplace_back();
        out[f[0] + "." + f[1]] = {f[2], f[3], f[4], f[5], f[6], f[7]};
    }
    return out;
}

namespace {

// Writes text into a file of /proc; false when it cannot.
bool writeProc(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool whole = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return whole;
}

std::string reason(const std::string& what, int err) { return what + ": " + std::strerror(err); }

// Gives this process a mount namespace of its own, whose mounts nobody else sees and which
// ends with the last process in it: with the right to mount (root), or else inside a user
// namespace of its own in which it has that right. Then mounts each folder of binds (mount
// point -> folder, both under dir) onto its point. Only for a process with one thread (a
// child just forked). Returns why it could not, or empty.
std::string bindInOwnNamespace(const std::string& dir, const std::map<std::string, std::string>& binds) {
    if (unshare(CLONE_NEWNS) != 0) {
        const std::string asIs = reason("no mount namespace of its own", errno);
        const std::string uid = std::to_string(getuid()), gid = std::to_string(getgid());
        if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return asIs + "; " + reason("no user namespace", errno);
        if (!writeProc("/proc/self/setgroups", "deny") || !writeProc("/proc/self/uid_map", "0 " + uid + " 1\n") ||
            !writeProc("/proc/self/gid_map", "0 " + gid + " 1\n"))
            return asIs + "; " + reason("the user namespace's ids cannot be mapped", errno);
    }
    if (mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return reason("the mounts cannot be made private", errno);
    for (auto& [point, folder] : binds)
        if (mount((dir + "/" + folder).c_str(), (dir + "/" + point).c_str(), nullptr, MS_BIND, nullptr) != 0)
            return reason("mount --bind " + folder + " " + point, errno);
    return {};
}

void makeFolder(const std::string& path) {
    if (mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) throw std::runtime_error("mkdir failed");
}

} // namespace

std::string bindMountsUnavailable() {
    const std::string dir = makeTempDir();
    makeFolder(dir + "/a");
    makeFolder(dir + "/b");
    int pipefd[2];
    if (pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        close(pipefd[0]);
        const std::string why = bindInOwnNamespace(dir, {{"b", "a"}});
        const bool told = write(pipefd[1], why.data(), why.size()) == static_cast<ssize_t>(why.size());
        _exit(why.empty() && told ? 0 : 1);
    }
    close(pipefd[1]);
    std::string why;
    char buf[512];
    for (ssize_t got; (got = read(pipefd[0], buf, sizeof buf)) > 0;) why.append(buf, static_cast<size_t>(got));
    close(pipefd[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    std::filesystem::remove_all(dir);
    if (why.empty() && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) why = "the trial of a bind mount failed";
    return why;
}

RunOptions startOnly() {
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kControlsDump}};
    o.config = "PRECISION=10\n";
    o.timeout = std::chrono::seconds(30);
    return o;
}

namespace {

// The FIFOs of a run held at its first flush (RunOptions::signalAtFileSync): the run writes
// a byte into the first when it is held, then waits for a byte from the second.
struct HoldFifos {
    std::string hold, release;
    int holdFd = -1, releaseFd = -1;   // this process's ends
};

} // namespace

RunResult prepareRun(const RunOptions& opts) {
    RunResult r;
    r.dir = makeTempDir();
    giveOwnFolders();
    if (opts.config) writeFile(r.dir + "/zelkorn.cfg", *opts.config);
    for (auto& [point, folder] : opts.bindMounts) {
        makeFolder(r.dir + "/" + point);
        makeFolder(r.dir + "/" + folder);
    }
    for (auto& [name, text] : opts.inputs) writeFile(r.dir + "/" + name, text);
    for (auto& src : opts.copies) {
        std::string base = src.substr(src.find_last_of('/') + 1);
        writeFile(r.dir + "/" + base, readFile(src));
    }
    for (auto& [name, target] : opts.links)
        if (symlink(target.c_str(), (r.dir + "/" + name).c_str()) != 0) throw std::runtime_error("symlink failed");
    for (auto& name : opts.fifos)
        if (mkfifo((r.dir + "/" + name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    return r;
}

namespace {

// A fontconfig configuration of a run's own, in a new folder of its own: the configuration
// the run would read otherwise (FONTCONFIG_FILE of the options or of this process, else the
// system's fonts.conf), with a cache folder of the run's own named before that configuration's
// own. Fontconfig writes the cache of a font folder it had to read into the first cache folder
// it can write, and reads a valid cache from any: a run short of memory can write a broken
// cache (one of no fonts) only where no other run reads it. Returns the file's path.
std::string ownFontconfig(const RunOptions& opts) {
    std::string included = "fonts.conf";   // found where fontconfig finds its own
    if (auto it = opts.env.find("FONTCONFIG_FILE"); it != opts.env.end()) included = it->second;
    else if (const char* file = std::getenv("FONTCONFIG_FILE"); file && *file) included = file;
    const std::string folder = makeTempDir();
    const std::string path = folder + "/fonts.conf";
    writeFile(path, "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig>\n"
                    "  <cachedir>" + folder + "/cache</cachedir>\n"
                    "  <include ignore_missing=\"no\">" + included + "</include>\n</fontconfig>\n");
    return path;
}

// The program with the options' folder, environment and limits, in a child just forked whose
// standard input, output and error are set; `fontconfig` names its fontconfig configuration
// when it has one of its own. Never returns.
[[noreturn]] void startProgram(const std::vector<std::string>& words, const RunOptions& opts, const std::string& dir,
                               const HoldFifos& fifos, const std::string& fontconfig) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    if (!opts.bindMounts.empty()) {
        const std::string why = bindInOwnNamespace(dir, opts.bindMounts);
        if (!why.empty()) {
            std::fprintf(stderr, "no bind mount: %s\n", why.c_str());
            _exit(127);
        }
    }
    if (fifos.holdFd >= 0) close(fifos.holdFd);
    if (fifos.releaseFd >= 0) close(fifos.releaseFd);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    for (auto& [k, v] : opts.env) setenv(k.c_str(), v.c_str(), 1);
    for (auto& k : opts.unset) unsetenv(k.c_str());
    if (!fontconfig.empty()) setenv("FONTCONFIG_FILE", fontconfig.c_str(), 1);
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::string preload;
    if (opts.signalAtFileSync) {
        preload = ZK_HOLD_SYNC_LIB;
        setenv("ZK_TEST_HOLD_SYNC", fifos.hold.c_str(), 1);
        setenv("ZK_TEST_HOLD_RELEASE", fifos.release.c_str(), 1);
        // the signal as a program started from a shell gets it, whatever this process does
        signal(*opts.signalAtFileSync, SIG_DFL);
        sigset_t one;
        sigemptyset(&one);
        sigaddset(&one, *opts.signalAtFileSync);
        sigprocmask(SIG_UNBLOCK, &one, nullptr);
    }
    if (opts.threadStarts) {
        preload += std::string(preload.empty() ? "" : ":") + ZK_FEW_THREADS_LIB;
        setenv("ZK_TEST_THREAD_STARTS", std::to_string(*opts.threadStarts).c_str(), 1);
        setenv("ZK_TEST_THREADS_ASKED", kThreadsAsked, 1);
    }
    if (opts.starvedThread) {
        preload += std::string(preload.empty() ? "" : ":") + ZK_STARVED_THREAD_LIB;
        setenv("ZK_TEST_STARVED_THREAD", std::to_string(*opts.starvedThread).c_str(), 1);
    }
    if (opts.roomLeft) {
        preload += std::string(preload.empty() ? "" : ":") + ZK_SHORT_ROOM_LIB;
        setenv("ZK_TEST_ROOM", std::to_string(*opts.roomLeft).c_str(), 1);
    }
    if (opts.pictureAllocationFails) {
        preload += std::string(preload.empty() ? "" : ":") + ZK_FAIL_ALLOC_LIB;
        setenv("ZK_TEST_ALLOC_FAIL", std::to_string(*opts.pictureAllocationFails).c_str(), 1);
        setenv("ZK_TEST_ALLOC_COUNT", (dir + "/" + kPictureAllocations).c_str(), 1);
    }
    if (!preload.empty()) {
        setenv("LD_PRELOAD", preload.c_str(), 1);
        // a build with the address sanitizer takes a library loaded before its own
        const char* asan = std::getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":verify_asan_link_order=0").c_str(), 1);
    }
    for (const int sig : opts.ignoredSignals) signal(sig, SIG_IGN);
    if (opts.processors) {
        cpu_set_t mine, some;
        CPU_ZERO(&some);
        if (sched_getaffinity(0, sizeof mine, &mine) != 0) _exit(127);
        for (unsigned c = 0, taken = 0; c < CPU_SETSIZE && taken < *opts.processors; ++c)
            if (CPU_ISSET(c, &mine)) CPU_SET(c, &some), ++taken;
        if (sched_setaffinity(0, sizeof some, &some) != 0) _exit(127);
    }
    if (opts.addressSpaceLimit) {
        rlimit lim{*opts.addressSpaceLimit, *opts.addressSpaceLimit};
        if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(127);
    }
    if (opts.stackLimit) {
        rlimit lim{*opts.stackLimit, *opts.stackLimit};
        if (setrlimit(RLIMIT_STACK, &lim) != 0) _exit(127);
    }
    if (opts.fileSizeLimit) {
        signal(SIGXFSZ, SIG_DFL);
        rlimit lim{*opts.fileSizeLimit, *opts.fileSizeLimit};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0) _exit(127);
    }
    std::vector<char*> argv;
    std::string bin = opts.program.value_or(ZELKORN_BIN);
    argv.push_back(bin.data());
    std::vector<std::string> copy(words);
    for (auto& w : copy) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(bin.c_str(), argv.data());
    _exit(127);
}

// The program in a new process: `console` sets its standard input, output and error, then
// startProgram. A run under an address-space limit has a fontconfig configuration of its own,
// made fresh for it.
pid_t forkProgram(const std::vector<std::string>& words, const RunOptions& opts, const std::string& dir,
                  const HoldFifos& fifos, const std::function<void()>& console) {
    const std::string fontconfig = opts.addressSpaceLimit ? ownFontconfig(opts) : std::string();
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        console();
        startProgram(words, opts, dir, fifos, fontconfig);
    }
    return pid;
}

} // namespace

pid_t startZelkorn(const std::vector<std::string>& words, const RunOptions& opts, const std::string& dir,
                   const std::function<void()>& console) {
    if (opts.signalAtFileSync) throw std::runtime_error("a run held at its first flush reports through runZelkorn");
    return forkProgram(words, opts, dir, HoldFifos{}, console);
}

RunResult runZelkorn(const std::vector<std::string>& words, const RunOptions& opts) {
    RunResult r = prepareRun(opts);

    // the held run writes a byte into the first FIFO (tests/support/hold_sync.cpp), opened
    // without waiting for the writer, then waits for a byte from the second, written once its
    // signal is sent (opened for reading and writing, so that the run's open of it does not
    // wait)
    HoldFifos fifos;
    int& holdFd = fifos.holdFd;
    const int& releaseFd = fifos.releaseFd;
    if (opts.signalAtFileSync) {
        const std::string folder = makeTempDir();
        fifos.hold = folder + "/held";
        fifos.release = folder + "/released";
        if (mkfifo(fifos.hold.c_str(), 0600) != 0 || mkfifo(fifos.release.c_str(), 0600) != 0)
            throw std::runtime_error("mkfifo failed");
        fifos.holdFd = open(fifos.hold.c_str(), O_RDONLY | O_NONBLOCK);
        fifos.releaseFd = open(fifos.release.c_str(), O_RDWR);
        if (fifos.holdFd < 0 || fifos.releaseFd < 0) throw std::runtime_error("open of the FIFO failed");
    }

    int pipefd[2];
    if (pipe(pipefd) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = forkProgram(words, opts, r.dir, fifos, [&] {
        setpgid(0, 0);
        int devnull = open("/dev/null", O_RDONLY);
        dup2(devnull, 0);
        dup2(pipefd[1], 1);
        dup2(pipefd[1], 2);
        close(pipefd[0]);
        close(pipefd[1]);
    });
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
    awaitExit(pid, deadline, r);
    return r;
}

void awaitExit(pid_t pid, std::chrono::steady_clock::time_point deadline, RunResult& r) {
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
}

} // namespace zktest
