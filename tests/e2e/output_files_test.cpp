// No file lost: every file the program writes is written as a new file and renamed over its
// name, so a symbolic link of that name is replaced and never written through, and a file
// system that takes no more bytes (a file size limit stands in for a full disk) leaves the
// earlier file in place, no partial or empty file, a message with the system's reason, and a
// batch run that ends with a failure status. An output that is the trace being read is
// refused, and so is one that is the script being run; a run ended by any signal that ends it
// while it writes leaves no temporary file.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zktest;
namespace fs = std::filesystem;

namespace {

// The script's header: save the parsed trace, the graph statistics and JPEG images, close.
const std::string kEverything =
    "SAVE MAT FILE: ON\nSAVE GRAPHS STATISTICS: ON\nSAVE GRAPHS TO JPEG: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n"
    "-\n-\nGRAPHS\n"
    "Cumulative count of received packets at node,CN: 5\n"
    "NETWORK INFORMATION\n"
    "Simulation information,\n";

RunOptions sampleRun(const std::string& script) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs["run.zks"] = script;
    o.timeout = std::chrono::seconds(60);
    return o;
}

// The files a run wrote: those of its folder that it was not given.
std::vector<std::string> written(const RunResult& r, const RunOptions& o) {
    std::set<std::string> given;
    for (auto& [name, text] : o.inputs) given.insert(name);
    for (auto& [name, target] : o.links) given.insert(name);
    for (auto& src : o.copies) given.insert(src.substr(src.find_last_of('/') + 1));
    std::vector<std::string> out;
    for (auto& f : r.files())
        if (!given.count(f)) out.push_back(f);
    return out;
}

bool isLink(const RunResult& r, const std::string& name) { return fs::is_symlink(r.dir + "/" + name); }

bool leftovers(const RunResult& r) {
    for (auto& f : r.files())
        if (f.starts_with(".zelkorn-")) return true;
    return false;
}

std::string addressesOf(const std::string& list) {
    std::istringstream in(list);
    std::string out, address, node;
    while (in >> address >> node) out += address + "\n";
    return out;
}

} // namespace

TEST(OutputFiles, LinksOfTheWrittenNamesAreReplacedNotWrittenThrough) {
    // the names a batch run writes: saved state, graph data and statistics, image, information
    const RunOptions plain = sampleRun(kEverything);
    RunResult first = runZelkorn({"sample.tr", "-script", "run.zks"}, plain);
    ASSERT_EQ(first.exitCode, 0) << first.out;
    const std::vector<std::string> names = written(first, plain);
    auto count = [&](const std::string& ending) {
        return std::count_if(names.begin(), names.end(), [&](const std::string& n) { return n.ends_with(ending); });
    };
    ASSERT_EQ(names.size(), 5u) << first.out;
    EXPECT_EQ(count(".mat"), 1);
    EXPECT_EQ(count(".jpg"), 1);
    EXPECT_EQ(count(".zkn"), 3);

    // the same run with each of those names a link to another file
    RunOptions linked = sampleRun(kEverything);
    linked.inputs["precious.txt"] = "precious\n";
    for (auto& n : names) linked.links[n] = "precious.txt";
    RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, linked);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.file("precious.txt"), "precious\n");
    for (auto& n : names) {
        EXPECT_FALSE(isLink(r, n)) << n;
        if (n.ends_with(".zkn")) EXPECT_EQ(r.file(n), first.file(n)) << n;
        else EXPECT_EQ(r.file(n).size(), first.file(n).size()) << n;
    }
    EXPECT_FALSE(leftovers(r));
}

TEST(OutputFiles, LinksToTheTraceLeaveTheTraceWhole) {
    const std::string trace = readFile(fixture("wireless/mixed_old.tr"));
    // the node-number copy a link to the trace
    RunOptions copy;
    copy.copies = {fixture("wireless/mixed_old.tr"), fixture("wireless/mixed_old.tr.ip")};
    copy.links["mixed_old_no_ip.tr"] = "mixed_old.tr";
    copy.inputs["run.zks"] = "CLOSE PROGRAM WHEN FINISHED: ON\n";
    copy.timeout = std::chrono::seconds(30);
    RunResult c = runZelkorn({"mixed_old.tr", "-script", "run.zks"}, copy);
    EXPECT_EQ(c.exitCode, 0) << c.out;
    EXPECT_NE(c.out.find("Trace file without IPs has been created: "), std::string::npos) << c.out;
    EXPECT_EQ(c.file("mixed_old.tr"), trace);
    EXPECT_FALSE(isLink(c, "mixed_old_no_ip.tr"));
    EXPECT_EQ(c.file("mixed_old_no_ip.tr").find("4194305"), std::string::npos);   // addresses replaced

    // the address list a link to the trace, in the console mode
    RunOptions list;
    list.copies = {fixture("wireless/mixed_old.tr")};
    list.links["mixed_old.tr.ip"] = "mixed_old.tr";
    list.config = "PRECISION=10\n";
    list.timeout = std::chrono::seconds(30);
    RunResult l = runZelkorn({"mixed_old.tr", "-ip"}, list);
    EXPECT_EQ(l.exitCode, 0) << l.out;
    EXPECT_EQ(l.file("mixed_old.tr"), trace);
    EXPECT_FALSE(isLink(l, "mixed_old.tr.ip"));
    EXPECT_EQ(l.file("mixed_old.tr.ip"), addressesOf(readFile(fixture("wireless/mixed_old.tr.ip"))));

    // the kept converted file a link to the trace
    RunOptions kept = copy;
    kept.links = {{"temp", "mixed_old.tr"}};
    kept.config = "REMOVE TEMP FILE=OFF\n";
    RunResult k = runZelkorn({"mixed_old.tr", "-script", "run.zks"}, kept);
    EXPECT_EQ(k.exitCode, 0) << k.out;
    EXPECT_EQ(k.file("mixed_old.tr"), trace);
    EXPECT_FALSE(isLink(k, "temp"));
    for (const RunResult* r : {&c, &l, &k}) EXPECT_FALSE(leftovers(*r));
}

TEST(OutputFiles, AFullDiskLosesNoFileAndFailsTheRun) {
    const std::string script =
        "SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n-\nGRAPHS\n"
        "Cumulative count of received packets at node,CN: 5\n";
    // room for the first 4096 bytes of a file: the saved state is cut there
    RunOptions nearly = sampleRun(script);
    nearly.inputs["sample.mat"] = "the saved state of an earlier run\n";
    nearly.fileSizeLimit = 4096;
    RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, nearly);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_EQ(r.file("sample.mat"), "the saved state of an earlier run\n");
    EXPECT_NE(r.out.find("ERROR: Cannot save the file!\nCannot write " + r.dir + "/sample.mat: File too large.\n"),
              std::string::npos)
        << r.out;
    EXPECT_FALSE(leftovers(r));

    // no room at all: nothing is written, and each file says why
    RunOptions none = sampleRun(script);
    none.fileSizeLimit = 0;
    RunResult n = runZelkorn({"sample.tr", "-script", "run.zks"}, none);
    EXPECT_FALSE(n.timedOut);
    EXPECT_EQ(n.exitCode, 1) << n.out;
    EXPECT_TRUE(written(n, none).empty()) << n.out;
    EXPECT_NE(n.out.find("ERROR: Cannot save the file!\nCannot write " + n.dir + "/sample.mat: File too large.\n"),
              std::string::npos)
        << n.out;
    EXPECT_NE(n.out.find(": File too large.\nERROR: Cannot save graph data!\n"), std::string::npos) << n.out;

    // the same runs with room write both files and end well
    RunResult room = runZelkorn({"sample.tr", "-script", "run.zks"}, sampleRun(script));
    EXPECT_EQ(room.exitCode, 0) << room.out;
    EXPECT_EQ(written(room, sampleRun(script)).size(), 2u) << room.out;
}

namespace {

// The signals that end a run from outside it, as the system tells them: every signal from 1 to
// the highest that a program may handle (the C library keeps a few numbers for itself) and
// whose default action, tried in a child, ends that child; less the faults of a process
// itself, which are left to end it at once.
std::vector<int> signalsEndingARun() {
    const std::set<int> faults = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
    std::vector<int> out;
    for (int sig = 1; sig <= SIGRTMAX; ++sig) {
        struct sigaction any {};
        if (faults.count(sig) || sig == SIGKILL || sigaction(sig, nullptr, &any) != 0) continue;
        const pid_t pid = fork();
        if (pid == 0) {
            rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            signal(sig, SIG_DFL);
            sigset_t one;
            sigemptyset(&one);
            sigaddset(&one, sig);
            sigprocmask(SIG_UNBLOCK, &one, nullptr);
            raise(sig);
            _exit(0);   // ignored, or continued
        }
        int status = 0;
        waitpid(pid, &status, WUNTRACED);
        if (WIFSTOPPED(status)) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            continue;
        }
        if (WIFSIGNALED(status) && WTERMSIG(status) == sig) out.push_back(sig);
    }
    return out;
}

} // namespace

// The files a load writes (the address list, the node-number copy, the kept converted file
// "temp") are writes: one that fails is reported as a file not saved ("ERROR: Cannot save
// the file!"), never as a file not read, with the file and the system's reason.
TEST(OutputFiles, TheLoadsOwnFilesThatCannotBeWrittenAreNamedAsWrites) {
    struct Case {
        const char* what;
        std::string trace;
        std::vector<std::string> copies;
        std::optional<std::string> config{};
        std::string console;   // %DIR% stands for the run's folder
    };
    const Case cases[] = {
        {.what = "the address list", .trace = "address_fields.tr",
         .copies = {fixture("handwritten/address_fields.tr")},
         .console = "Cannot write %DIR%/address_fields.tr.ip: File too large.\nERROR: Cannot save the file!\n"},
        {.what = "the node-number copy", .trace = "address_fields.tr",
         .copies = {fixture("handwritten/address_fields.tr"), fixture("handwritten/address_fields.tr.ip")},
         .console = "ERROR: Cannot save the file!\nCannot write %DIR%/address_fields_no_ip.tr: File too large.\n"},
        {.what = "the converted file kept as temp", .trace = "two_sends.tr",
         .copies = {fixture("handwritten/two_sends.tr")}, .config = "REMOVE TEMP FILE=OFF\n",
         .console = "ERROR: Cannot save the file!\nCannot write %DIR%/temp: File too large.\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.copies = c.copies;
        o.config = c.config;
        o.inputs["run.zks"] = "-\nCLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n-\nNETWORK INFORMATION\nSimulation information,\n";
        o.fileSizeLimit = 0;
        RunResult r = runZelkorn({c.trace, "-script", "run.zks"}, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        std::string console = c.console;
        console.replace(console.find("%DIR%"), 5, r.dir);
        EXPECT_NE(r.out.find(console), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("Cannot read"), std::string::npos) << c.what << "\n" << r.out;
        for (const std::string& f : written(r, o)) EXPECT_EQ(f, "zelkorn.cfg") << c.what << ": written";
    }
}

TEST(OutputFiles, ARunEndedWhileItWritesLeavesNoTemporaryFile) {
    // the run is held with the saved state's temporary file complete, before its rename
    const std::string script = "SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n";
    struct Case {
        std::string what;
        int sig;
        bool ignored = false;   // the run was started with the signal ignored
        bool goesOn = false;    // the run goes on after the signal
    };
    std::vector<Case> cases = {
        {.what = "the terminal closed under nohup: ignored, the run goes on", .sig = SIGHUP, .ignored = true,
         .goesOn = true},
        {.what = "a closed pipe ignored by the caller: the run goes on", .sig = SIGPIPE, .ignored = true,
         .goesOn = true},
    };
    for (const int sig : signalsEndingARun())
        cases.push_back({.what = std::to_string(sig) + " (" + strsignal(sig) + ")",
                         .sig = sig,
                         // past a file size limit a write fails instead: the program ignores it
                         .goesOn = sig == SIGXFSZ});
    // among the rows the system gave: the stack fault and both ends of the real-time range
    for (const int sig : {SIGINT, SIGTERM, SIGSTKFLT, SIGRTMIN, SIGRTMAX})
        EXPECT_TRUE(std::ranges::any_of(cases, [&](const Case& c) { return c.sig == sig && !c.ignored; })) << sig;
    for (const Case& c : cases) {
        RunOptions o = sampleRun(script);
        o.inputs["sample.mat"] = "the saved state of an earlier run\n";
        o.signalAtFileSync = c.sig;
        if (c.ignored) o.ignoredSignals = {c.sig};
        RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, o);
        EXPECT_FALSE(r.timedOut) << c.what;
        EXPECT_FALSE(leftovers(r)) << c.what;
        EXPECT_TRUE(written(r, o).empty()) << c.what;
        if (c.goesOn) {
            EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
            EXPECT_NE(r.file("sample.mat"), "the saved state of an earlier run\n") << c.what;
            fs::remove_all(r.dir);
            continue;
        }
        EXPECT_EQ(r.signal, c.sig) << c.what << "\n" << r.out;   // ended by the signal, as without the clean-up
        EXPECT_EQ(r.file("sample.mat"), "the saved state of an earlier run\n") << c.what;
        fs::remove_all(r.dir);
    }
}

TEST(OutputFiles, AnOutputThatIsTheTraceBeingReadIsRefused) {
    const std::string script = "SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::map<std::string, std::string> inputs;   // name -> fixture whose text it holds
        std::string trace;                           // a link to output
        std::string output;                          // the trace's real file, which would be written
        std::optional<std::string> config = {};
        bool fullPaths = true;                       // the message names the files with their folder
    };
    const Case cases[] = {
        {.what = "the node-number copy of a trace that is a link to it",
         .words = {"m.tr", "-script", "run.zks"},
         .inputs = {{"m_no_ip.tr", "wireless/mixed_old.tr"}, {"m.tr.ip", "wireless/mixed_old.tr.ip"}},
         .trace = "m.tr", .output = "m_no_ip.tr"},
        {.what = "the address list of a trace that is a link to it",
         .words = {"x.tr", "-ip"}, .inputs = {{"x.tr.ip", "wireless/mixed_old.tr"}},
         .trace = "x.tr", .output = "x.tr.ip", .fullPaths = false},
        {.what = "the converted file kept, of a trace that is a link to it",
         .words = {"x.tr", "-script", "run.zks"}, .inputs = {{"temp", "wireless/aodv3_old.tr"}},
         .trace = "x.tr", .output = "temp", .config = "REMOVE TEMP FILE=OFF\n"},
        {.what = "the saved state of a script, of a trace that is a link to it",
         .words = {"x.tr", "-script", "run.zks"}, .inputs = {{"x.mat", "wired_drops.tr"}},
         .trace = "x.tr", .output = "x.mat"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.inputs["run.zks"] = script;
        for (auto& [name, from] : c.inputs) o.inputs[name] = readFile(fixture(from));
        o.links[c.trace] = c.output;
        o.config = c.config;
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn(c.words, o);
        const std::string where = c.fullPaths ? r.dir + "/" : "";
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("Cannot write " + where + c.output + ": it is the same file as the trace " + where +
                             c.trace + ", which is being read; the trace is left as it is.\n"),
                  std::string::npos)
            << c.what << "\n" << r.out;
        EXPECT_EQ(r.file(c.output), o.inputs[c.output]) << c.what;
        EXPECT_TRUE(isLink(r, c.trace)) << c.what;
        EXPECT_FALSE(leftovers(r)) << c.what;
    }
}

// The script being run is guarded as the trace is: an output that is its name, or the file
// the name it was given leads to, is refused, naming both; a link to it is a name only.
TEST(OutputFiles, AnOutputThatIsTheScriptBeingRunIsRefused) {
    const std::string saveState = "SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n";
    const std::string graphFile = "t.tr-Cumulative count of received packets in network X_time.zkn";
    const std::string graph =
        "CLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n-\n-\nGRAPHS\nCumulative count of received packets in network,\n";
    struct Case {
        const char* what;
        std::string text;                             // the script
        std::string file;                             // the file holding it
        std::string script;                           // the name it is run by
        std::map<std::string, std::string> links = {};
        std::string output;                           // the name the run writes
        bool refused = true;
        std::string trace = "examples/sample.tr";     // the trace t.tr holds
        std::optional<std::string> config = {};
    };
    const Case cases[] = {
        {.what = "a script named as the saved state", .text = saveState, .file = "t.mat", .script = "t.mat",
         .output = "t.mat"},
        {.what = "a script named as the graph data file its graph line writes", .text = graph, .file = graphFile,
         .script = graphFile, .output = graphFile},
        {.what = "a script run through a link, the saved state named as its file", .text = saveState,
         .file = "t.mat", .script = "run.zks", .links = {{"run.zks", "t.mat"}}, .output = "t.mat"},
        {.what = "a script named as the converted file its wireless trace's load keeps", .text = saveState,
         .file = "temp", .script = "temp", .output = "temp", .trace = "tests/fixtures/wireless/aodv3_old.tr",
         .config = "REMOVE TEMP FILE=OFF\n"},
        {.what = "the saved state named as a link to the script: the link is replaced", .text = saveState,
         .file = "run.zks", .script = "run.zks", .links = {{"t.mat", "run.zks"}}, .output = "t.mat",
         .refused = false},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.inputs["t.tr"] = readFile(sourcePath(c.trace));
        o.inputs[c.file] = c.text;
        o.links = c.links;
        o.config = c.config;
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn({"t.tr", "-script", c.script}, o);
        EXPECT_EQ(r.file(c.file), c.text) << c.what;
        EXPECT_FALSE(leftovers(r)) << c.what;
        if (!c.refused) {
            EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
            EXPECT_FALSE(isLink(r, c.output)) << c.what;
            EXPECT_NE(r.file(c.output), c.text) << c.what;
            continue;
        }
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find("Cannot write " + r.dir + "/" + c.output + ": it is the same file as the script " +
                             c.script + ", which is being run; the script is left as it is.\n"),
                  std::string::npos)
            << c.what << "\n" << r.out;
        EXPECT_EQ(r.out.find("Error processing script file"), std::string::npos) << c.what << "\n" << r.out;
    }
}

// A folder mounted onto another (mount --bind) is one folder at two paths: a file is known by
// its folder and its name, not by the text of its path, so the trace or the script reached
// through one path is refused as an output written through the other.
TEST(OutputFiles, AGuardedFileReachedThroughABindMountIsRefused) {
    if (const std::string why = bindMountsUnavailable(); !why.empty())
        GTEST_SKIP() << "no folder can be bind-mounted onto another here, so none can be shown at two paths: " << why;
    const std::string script = "SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n";
    struct Case {
        const char* what;
        std::vector<std::string> words;
        std::map<std::string, std::string> inputs;      // name -> its text
        std::map<std::string, std::string> links = {};
        std::string guarded;                             // the file that would be replaced
        std::string refusal;
    };
    const std::string sample = readFile(sourcePath("examples/sample.tr"));
    const std::string wireless = readFile(fixture("wireless/mixed_old.tr"));
    const Case cases[] = {
        {.what = "the saved state of b/x.tr over the script a/x.mat",
         .words = {"b/x.tr", "-script", "a/x.mat"}, .inputs = {{"a/x.tr", sample}, {"a/x.mat", script}},
         .guarded = "a/x.mat",
         .refusal = "Cannot write b/x.mat: it is the same file as the script a/x.mat, which is being run; the "
                    "script is left as it is.\n"},
        {.what = "the address list of b/x.tr over the file it links to through a/",
         .words = {"b/x.tr", "-ip"}, .inputs = {{"a/x.tr.ip", wireless}}, .links = {{"a/x.tr", "../a/x.tr.ip"}},
         .guarded = "a/x.tr.ip",
         .refusal = "Cannot write b/x.tr.ip: it is the same file as the trace b/x.tr, which is being read; the "
                    "trace is left as it is.\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.bindMounts["b"] = "a";
        o.inputs = c.inputs;
        o.links = c.links;
        o.timeout = std::chrono::seconds(30);
        RunResult r = runZelkorn(c.words, o);
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_NE(r.out.find(c.refusal), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(r.file(c.guarded), c.inputs.at(c.guarded)) << c.what;
        EXPECT_EQ(r.out.find("Error processing script file"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_TRUE(std::ranges::none_of(fs::directory_iterator(r.dir + "/a"), [](const fs::directory_entry& e) {
            return e.path().filename().string().starts_with(".zelkorn-");
        })) << c.what;
        fs::remove_all(r.dir);
    }
}
