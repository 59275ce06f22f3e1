#pragma once
// Runs the built program in a fresh temporary folder, as a user would from a shell:
// standard input from /dev/null, QT_QPA_PLATFORM=offscreen (unless a test removes it), no core
// file, a time limit after which the run is killed and reported, and the console and the
// folder's files captured. The folders are removed when the test program ends
// (tests/support/temp_dirs.h).
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace zktest {

struct RunResult {
    int exitCode = -1;            // the exit status; -1 when killed by a signal
    int signal = 0;               // the signal that ended the run, when one did
    bool timedOut = false;        // killed at the time limit
    std::string out;              // standard output and standard error, interleaved
    std::string dir;              // the folder the run worked in (until the test program ends)
    // Names of the files in dir after the run (sorted), and a file's contents.
    std::vector<std::string> files() const;
    std::string file(const std::string& name) const;
    bool hasFile(const std::string& name) const;
};

struct RunOptions {
    std::optional<std::string> config;            // zelkorn.cfg text, when there should be one
    std::map<std::string, std::string> inputs;    // files to write into the folder first
    std::vector<std::string> copies;              // fixture files (paths) to copy into the folder
    std::map<std::string, std::string> links;     // symbolic links to make in the folder: name -> target
    std::vector<std::string> fifos;               // FIFOs to make in the folder
    // Folders of the run's folder shown at a second place in it, as `mount --bind` shows them:
    // mount point -> folder, both made (before the inputs and links) when missing. They are
    // mounted in a mount namespace of the run's own, which nothing outside the run sees and
    // which ends with it; where none can be had (bindMountsUnavailable) the run does not start.
    std::map<std::string, std::string> bindMounts;
    std::chrono::seconds timeout{60};
    std::map<std::string, std::string> env;       // extra environment variables
    std::vector<std::string> unset;               // environment variables removed (QT_QPA_PLATFORM too)
    // The most bytes a file the program writes may grow to (RLIMIT_FSIZE), set as a shell's
    // `ulimit -f` sets it, SIGXFSZ left to its default action: a write past it must fail
    // with "File too large", as on a full disk, without a file system to fill. 0: no file
    // can be written at all.
    std::optional<unsigned long> fileSizeLimit;
    // The most address space the run may map (RLIMIT_AS), set as a shell's `ulimit -v` sets
    // it: the memory the program can have. Such a run has a fontconfig configuration of its
    // own (FONTCONFIG_FILE), made fresh for it: the configuration it would read otherwise,
    // with a font cache folder of the run's own, so that a cache fontconfig writes while
    // memory runs short (one of no fonts, say) stays there and no later run reads it.
    std::optional<unsigned long> addressSpaceLimit;
    // The stack of each thread the program starts (RLIMIT_STACK), set as a shell's `ulimit -s`
    // sets it: the address space every new thread takes at its start. One larger than
    // addressSpaceLimit leaves no thread room to start.
    std::optional<unsigned long> stackLimit;
    // The most processors the run may use, the first of those this process may use, set as
    // `taskset` sets them: the threads the program starts, and the address space their stacks
    // take, do not grow with the machine.
    std::optional<unsigned> processors;
    // The run is held at the first flush of a file to the disk (fsync, the step before a file
    // it wrote is renamed into place, its temporary file complete) and sent this signal
    // there: a run ended while it writes a file, at a moment known without timing. Once the
    // signal is sent, the flush goes on (a run that ignores the signal ends as it would).
    std::optional<int> signalAtFileSync;
    // The starts of a thread the run may make: every later one fails to start (EAGAIN), as
    // where the system has no room left for another, the program's own threads and the window
    // library's alike. 0: no thread can start at all. The run's file kThreadsAsked holds the
    // number of starts it asked for.
    std::optional<unsigned> threadStarts;
    // The thread of this start in the run (counted from 1) finds no memory: every allocation on
    // it fails from its first step on. Every other thread allocates as usual. Not with
    // threadStarts, nor in a build with the address sanitizer, whose allocator it bypasses.
    std::optional<unsigned> starvedThread;
    // The address-space limit the run reads (RLIMIT_AS) is always what it has mapped plus these
    // bytes, while no limit is set in truth: the room it sees beforehand is short by as much on
    // every machine, wherever the libraries happen to map.
    std::optional<unsigned long> roomLeft;
    // The run's memory runs out at a chosen point of the picture of its first JPEG image: from
    // where the picture begins (the program asks for the graph window's pending layout) to where
    // the image is renamed into place, the allocations of the thread taking it are counted, and
    // this one of them (1 the first) fails as one fails where memory ran out; 0 fails none. A
    // run whose picture was taken writes their count into kPictureAllocations in its folder
    // (tests/support/fail_alloc.cpp tells which allocations count).
    std::optional<unsigned long> pictureAllocationFails;
    // The executable run instead of the built program: a link to it, or a copy, in a folder
    // beside files of the test's own choosing (the program finds its layouts and fonts
    // next to itself).
    std::optional<std::string> program;
    // Signals the run starts with ignored, as `nohup` starts a command with SIGHUP ignored.
    // The signal of signalAtFileSync starts with its default action unless it is listed here.
    std::vector<int> ignoredSignals;
};

// The state of one control as the program's start-up dump writes it
// (ZELKORN_CONTROLS_DUMP): one tab-separated line per control.
struct ControlState {
    std::string kind, enabled, visible, checked, string;
    std::string font;   // the family its text is drawn in; empty for a menu item
};
// window.tag -> state, read from the dump file of a run.
std::map<std::string, ControlState> controlsDump(const RunResult& r, const std::string& dumpName);

// The file of a run with pictureAllocationFails that holds the number of allocations its
// picture made.
inline constexpr const char* kPictureAllocations = "picture-allocations.txt";

// A new empty temporary folder, removed with everything in it when the test program ends.
std::string makeTempDir();

// Why a run cannot have bindMounts on this machine (neither the right to mount in a mount
// namespace of its own nor a user namespace in which to have it); empty when it can.
std::string bindMountsUnavailable();

// The file of a run of RunOptions::threadStarts that holds the number of thread starts it asked
// for.
inline constexpr const char* kThreadsAsked = "threads-asked.txt";

// The file a run of startOnly() writes its controls to.
inline constexpr const char* kControlsDump = "controls.txt";

// The options of a run that loads what its command line names and ends once its windows are
// up, writing its controls to kControlsDump; zelkorn.cfg sets PRECISION=10, and the run has
// 30 seconds.
RunOptions startOnly();

// Runs zelkorn with the given words in a new temporary folder.
RunResult runZelkorn(const std::vector<std::string>& words, const RunOptions& opts = {});

// The pieces of a run, for a run that meets the program otherwise (tests/support/terminal.h):
// - the run's folder, made and filled as the options ask (RunResult::dir);
RunResult prepareRun(const RunOptions& opts);
// - the program started in a new process, in that folder with the options' environment and
//   limits, after `console` has set its standard input, output and error there (a run held
//   at its first flush is runZelkorn's alone);
pid_t startZelkorn(const std::vector<std::string>& words, const RunOptions& opts, const std::string& dir,
                   const std::function<void()>& console);
// - its end awaited until the deadline, after which it is killed (as it is at once when
//   r.timedOut is set already), and its exit status or signal put in r.
void awaitExit(pid_t pid, std::chrono::steady_clock::time_point deadline, RunResult& r);

// Path of a file under tests/fixtures, or under the source tree.
std::string fixture(const std::string& name);
std::string sourcePath(const std::string& rel);

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);

} // namespace zktest
