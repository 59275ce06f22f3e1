// What single commands cost over the load: whole batch runs of the program (start, load, the
// command, its files, exit), one script per command, each run paired with a run of a script
// that only loads the trace; the medians of the pairs' differences in wall time and peak
// memory are reported.
//
// Usage: [ZELKORN=PROGRAM] [ZELKORN_BEFORE=PROGRAM] zk_bench_commands TRACE LIST [PAIRS (5)]
//   LIST: one command a line, "G " and a graph line or "I " and an information line of a
//   script ("G Processing time by packet id in network,"); "#" starts a comment.
//   ZELKORN: another build of the program to time (an earlier one, for a comparison).
//   ZELKORN_BEFORE: a second build timed side by side with the first: each pair of one build is
//   followed by a pair of the other (which goes first alternates), so that both see the same
//   moments of a shared machine; its medians over the load are printed beside the first's.
#include "tests/support/temp_dirs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Run {
    double wall = 0, cpu = 0, peakMb = 0;
};

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double loadAverage() {
    double avg[3] = {0, 0, 0};
    return ::getloadavg(avg, 3) == 3 ? avg[0] : -1;
}

const char* program() {
    const char* other = std::getenv("ZELKORN");
    return other && *other ? other : ZELKORN_BIN;
}

// The build timed beside program(), or none.
const char* before() {
    const char* b = std::getenv("ZELKORN_BEFORE");
    return b && *b ? b : nullptr;
}

// One batch run of a build of the program in dir; its wall time, processor time and peak memory.
Run batch(const char* build, const std::string& dir, const std::string& script) {
    const auto start = Clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0) ::_exit(126);
        const int null = ::open("/dev/null", O_RDWR);
        ::dup2(null, 0);
        ::dup2(null, 1);
        ::dup2(null, 2);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::execl(build, build, "trace.tr", "-script", script.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    struct rusage ru {};
    ::wait4(pid, &status, 0, &ru);
    Run r;
    r.wall = std::chrono::duration<double>(Clock::now() - start).count();
    r.cpu = static_cast<double>(ru.ru_utime.tv_sec + ru.ru_stime.tv_sec) +
            static_cast<double>(ru.ru_utime.tv_usec + ru.ru_stime.tv_usec) / 1e6;
    r.peakMb = static_cast<double>(ru.ru_maxrss) / 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "the run of %s failed (status %d)\n", script.c_str(), status);
        std::exit(1);
    }
    return r;
}

std::string script(const std::string& line) {
    std::string s = "CLOSE PROGRAM WHEN FINISHED: ON\n%\n%\n%\n%\n%\n";
    if (line.empty()) return s + "% nothing but the load\n";
    const bool info = line[0] == 'I';
    return s + (info ? "NETWORK INFORMATION\n" : "GRAPHS\n") + line.substr(2) + "\n";
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: zk_bench_commands TRACE LIST [PAIRS]\n");
        return 1;
    }
    const int pairs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
    char* real = ::realpath(argv[1], nullptr);
    if (!real) {
        std::fprintf(stderr, "no trace %s\n", argv[1]);
        return 1;
    }
    std::vector<std::string> lines;
    std::ifstream list(argv[2]);
    for (std::string l; std::getline(list, l);)
        if (l.size() > 2 && (l[0] == 'G' || l[0] == 'I') && l[1] == ' ') lines.push_back(l);
    if (lines.empty()) {
        std::fprintf(stderr, "no command in %s\n", argv[2]);
        return 1;
    }
    // a folder of its own for the program's files, the trace linked into it, and the folders
    // Qt keeps between runs
    const std::string dir = zktest::tempDirRemovedAtExit("zk_bench_commands");
    zktest::giveOwnFolders();
    if (::symlink(real, (dir + "/trace.tr").c_str()) != 0) return 1;
    std::free(real);
    std::ofstream(dir + "/load.zks") << script("");
    for (size_t k = 0; k < lines.size(); ++k) std::ofstream(dir + "/c" + std::to_string(k) + ".zks") << script(lines[k]);
    batch(program(), dir, "load.zks");   // the trace into the page cache

    std::printf("%s on %s, %d pairs each (load only, then the command), load average %.1f at the start\n", program(),
                argv[1], pairs, loadAverage());
    if (before()) std::printf("beside %s, pair by pair (its medians over the load on the right)\n", before());
    std::printf("%-72s %9s %9s %9s %9s %9s %9s", "command", "wall s", "over load", "cpu s", "over load", "peak MB",
                "over load");
    if (before()) std::printf(" %9s %9s %9s", "before:", "cpu", "MB");
    std::printf("\n");
    // per build: the load alone, and one command's runs and their differences to the load
    struct Figures {
        std::vector<double> loadWall, loadCpu, loadPeak, wall, dWall, cpu, dCpu, peak, dPeak;
        void add(const Run& l, const Run& c) {
            loadWall.push_back(l.wall);
            loadCpu.push_back(l.cpu);
            loadPeak.push_back(l.peakMb);
            wall.push_back(c.wall);
            dWall.push_back(c.wall - l.wall);
            cpu.push_back(c.cpu);
            dCpu.push_back(c.cpu - l.cpu);
            peak.push_back(c.peakMb);
            dPeak.push_back(c.peakMb - l.peakMb);
        }
    };
    Figures now, was;
    for (size_t k = 0; k < lines.size(); ++k) {
        now.wall.clear(), now.dWall.clear(), now.cpu.clear(), now.dCpu.clear(), now.peak.clear(), now.dPeak.clear();
        was.dWall.clear(), was.dCpu.clear(), was.dPeak.clear();
        const std::string command = "c" + std::to_string(k).append(".zks");
        for (int i = 0; i < pairs; ++i) {
            auto pair = [&](const char* build, Figures& f) {
                const Run l = batch(build, dir, "load.zks");
                f.add(l, batch(build, dir, command));
            };
            if (before() && i % 2 == 1) pair(before(), was);
            pair(program(), now);
            if (before() && i % 2 == 0) pair(before(), was);
        }
        std::printf("%-72s %9.3f %+9.3f %9.3f %+9.3f %9.0f %+9.0f", lines[k].c_str(), median(now.wall), median(now.dWall),
                    median(now.cpu), median(now.dCpu), median(now.peak), median(now.dPeak));
        if (before()) std::printf(" %+9.3f %+9.3f %+9.0f", median(was.dWall), median(was.dCpu), median(was.dPeak));
        std::printf("\n");
        std::fflush(stdout);
    }
    std::printf("%-72s %9.3f %9s %9.3f %9s %9.0f", "the load alone (every pair)", median(now.loadWall), "",
                median(now.loadCpu), "", median(now.loadPeak));
    if (before()) std::printf(" %9.3f %9.3f %9.0f", median(was.loadWall), median(was.loadCpu), median(was.loadPeak));
    std::printf("\n");
    std::printf("load average %.1f at the end\n", loadAverage());
    return 0;
}
