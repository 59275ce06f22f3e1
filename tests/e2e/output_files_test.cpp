// No file lost: every file the program writes is written as a new file and renamed over its
// name, so a symbolic link of that name is replaced and never written through, and a file
// system that takes no more bytes (a file size limit stands in for a full disk) leaves the
// earlier file in place, no partial or empty file, a message with the system's reason, and a
// batch run that ends with a failure status. An output that is the trace being read is
// refused, and a run ended by a signal while it writes leaves no temporary file.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <set>
#include <sstream>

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

TEST(OutputFiles, ARunEndedWhileItWritesLeavesNoTemporaryFile) {
    // the run is held with the saved state's temporary file complete, before its rename
    const std::string script = "SAVE MAT FILE: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n";
    for (const int sig : {SIGINT, SIGTERM}) {
        RunOptions o = sampleRun(script);
        o.inputs["sample.mat"] = "the saved state of an earlier run\n";
        o.signalAtFileSync = sig;
        RunResult r = runZelkorn({"sample.tr", "-script", "run.zks"}, o);
        EXPECT_FALSE(r.timedOut) << sig;
        EXPECT_EQ(r.signal, sig) << r.out;   // ended by the signal, as without the clean-up
        EXPECT_FALSE(leftovers(r)) << sig;
        EXPECT_TRUE(written(r, o).empty()) << sig;
        EXPECT_EQ(r.file("sample.mat"), "the saved state of an earlier run\n") << sig;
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
