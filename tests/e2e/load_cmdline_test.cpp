// Traces opened from the command line of the real program: the windows show the loaded
// trace, an interval cuts it, and a file that cannot be loaded is reported while the
// windows stay open. A run is ended by ZELKORN_EXIT_AFTER_START and leaves its windows'
// controls in ZELKORN_CONTROLS_DUMP.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace zktest;

namespace {

const char* const kDump = "controls.txt";

RunResult run(const std::vector<std::string>& words, std::map<std::string, std::string> inputs = {}) {
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.config = "PRECISION=10\n";
    o.copies = {fixture("wired_drops.tr"), sourcePath("examples/sample.tr")};
    o.inputs = std::move(inputs);
    o.timeout = std::chrono::seconds(30);
    return runZelkorn(words, o);
}

// window.tag -> the String of the control, from the dump
std::map<std::string, std::string> strings(const RunResult& r) {
    std::map<std::string, std::string> out;
    for (auto& [key, c] : controlsDump(r, kDump)) out[key] = c.string;
    return out;
}

} // namespace

TEST(LoadCommandLine, WiredTraceFillsTheWindows) {
    RunResult r = run({"wired_drops.tr"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    ASSERT_TRUE(r.hasFile(kDump)) << r.out;
    auto c = strings(r);
    EXPECT_NE(c["graphs.figure1"].find("Graphs  /"), std::string::npos) << c["graphs.figure1"];
    EXPECT_NE(c["graphs.figure1"].find("/wired_drops.tr"), std::string::npos);
    EXPECT_EQ(c["stats.lnod"], "4");
    EXPECT_EQ(c["zelkorn.fidtxt"], "1-2");
    EXPECT_EQ(c["zelkorn.nodran"], "0-3");
    EXPECT_EQ(c["zelkorn.czasmin"], ">=0.1");
    EXPECT_EQ(c["zelkorn.starttime"], "0.1");
    EXPECT_NE(c["zelkorn.listapak"].find("-cbr"), std::string::npos) << c["zelkorn.listapak"];
    EXPECT_NE(c["zelkorn.psize"].find("-40"), std::string::npos) << c["zelkorn.psize"];
}

TEST(LoadCommandLine, TheSampleTraceOpens) {
    RunResult r = run({"sample.tr"});
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    auto c = strings(r);
    EXPECT_NE(c["stats.figure1"].find("Network information  /"), std::string::npos) << c["stats.figure1"];
    EXPECT_EQ(c["stats.lnod"], "6");
    EXPECT_EQ(c["zelkorn.fidtxt"], "1-2");
}

TEST(LoadCommandLine, TimesCutTheTrace) {
    RunResult r = run({"wired_drops.tr", "0.3", "0.4"});
    EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
    auto c = strings(r);
    double first = std::stod(c["zelkorn.czasmin"].substr(2));
    double last = std::stod(c["zelkorn.czasmax"].substr(2));
    EXPECT_GE(first, 0.3);
    EXPECT_LE(last, 0.4);
    EXPECT_LT(first, last);
    EXPECT_EQ(c["zelkorn.starttime"], c["zelkorn.czasmin"].substr(2));   // clipped to the kept events

    RunResult none = run({"wired_drops.tr", "50", "60"});
    EXPECT_NE(none.out.find("ERROR: No data! Choose another time interval.\n"), std::string::npos) << none.out;
    EXPECT_EQ(strings(none)["graphs.figure1"], "Graphs");
}

TEST(LoadCommandLine, FilesThatCannotBeLoaded) {
    RunResult missing = run({"missing.tr"});
    EXPECT_NE(missing.out.find("ERROR: Cannot open the file!\nCannot open missing.tr: No such file or directory.\n"),
              std::string::npos)
        << missing.out;
    EXPECT_TRUE(missing.hasFile(kDump));

    RunResult bad = run({"bad.tr"}, {{"bad.tr", "+ 1 0 1 cbr 1 ------- 1 0.0 1.0 0 0\nr 2 0 1 cbr 1 ------ 1 0.0 1.0 0 0\n"}});
    EXPECT_NE(bad.out.find("ERROR: Cannot read the file!\n"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("/bad.tr, line 2: the flags field \"------\" is not 7 characters long\n"), std::string::npos)
        << bad.out;
    EXPECT_TRUE(bad.hasFile(kDump));
    EXPECT_EQ(strings(bad)["graphs.figure1"], "Graphs");
}

namespace {

const std::string cannotOpen = "ERROR: Cannot open the file!\n", cannotRead = "ERROR: Cannot read the file!\n";

// zelkorn NAME -script run.zks for a NAME that cannot be loaded: the message names the file as
// given and the system's reason, and the run ends with status 1 and writes nothing.
void expectRefused(const std::string& what, const std::string& name, const std::string& console) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", "CLOSE PROGRAM WHEN FINISHED: ON\n-\n-\n-\n-\n-\nGRAPHS\n"
                            "Cumulative count of received packets at node,CN: 5\n"}};
    o.timeout = std::chrono::seconds(30);
    RunResult r = runZelkorn({name, "-script", "run.zks"}, o);
    EXPECT_EQ(r.exitCode, 1) << what << "\n" << r.out;
    EXPECT_TRUE(r.out.ends_with(console)) << what << "\n" << r.out;
    EXPECT_EQ(r.files(), (std::vector<std::string>{"run.zks", "sample.tr"})) << what;
}

} // namespace

TEST(LoadCommandLine, AFileThatCannotBeOpenedIsNamedWithTheReason) {
    // A name under which there is no file is message 3; a file that is there but cannot be
    // read is message 7.
    const std::string folder = makeTempDir();
    struct Case {
        const char* what;
        std::string name;
        std::string console;   // how the console ends
    };
    const Case cases[] = {
        {.what = "a missing trace", .name = "nosuch.tr",
         .console = cannotOpen + "Cannot open nosuch.tr: No such file or directory.\n"},
        {.what = "a missing saved state", .name = "nosuch.mat",
         .console = cannotOpen + "Cannot open nosuch.mat: No such file or directory.\n"},
        {.what = "a path through a file, refused to every user", .name = "sample.tr/x.tr",
         .console = cannotOpen + "Cannot open sample.tr/x.tr: Not a directory.\n"},
        {.what = "a folder", .name = folder, .console = cannotRead + "Cannot read " + folder + ": not a regular file\n"},
    };
    for (const Case& c : cases) expectRefused(c.what, c.name, c.console);
}

TEST(LoadCommandLine, AFileWithoutReadPermissionIsNamedWithTheReason) {
    // A file made without read permission, which root reads all the same; for root, a kernel
    // setting that may only be written, which the system refuses to open for reading to every
    // user, root included.
    const std::string locked = makeTempDir() + "/locked.tr";
    writeFile(locked, readFile(sourcePath("examples/sample.tr")));
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    const std::string writeOnly = "/proc/sys/vm/drop_caches";
    std::string unreadable;
    for (const std::string& name : {locked, writeOnly}) {
        const int fd = ::open(name.c_str(), O_RDONLY);
        if (fd >= 0) ::close(fd);
        else if (errno == EACCES) {
            unreadable = name;
            break;
        }
    }
    if (unreadable.empty())
        GTEST_SKIP() << "this user reads " << locked << " (root reads every file) and " << writeOnly
                     << " is not refused to it here: no file without read permission to load";
    expectRefused("a file without read permission", unreadable,
                  cannotRead + "Cannot open " + unreadable + ": Permission denied.\n");
}

TEST(LoadCommandLine, ALineWhoseTimeIsNoNumberIsRefusedWithOrWithoutAnInterval) {
    // Every reader refuses an event line whose time is no number, naming the line, whether
    // the load is cut to an interval or not; a line that gives no event is passed over.
    const auto newLine = [](const std::string& time, const std::string& ip = " -Is 0.0 -Id 1.0") {
        return "s -t " + time + " -Hs 0 -Hd 1 -Ni 0 -Nl AGT -Nw --- -Ma 0 -Md 0 -Ms 0 -Mt 0" + ip +
               " -It cbr -Il 512 -If 0 -Ii 0 -Iv 32 \n";
    };
    const auto oldLine = [](const std::string& time) {
        return "s " + time + " _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n";
    };
    const auto wiredLine = [](const std::string& time) { return "+ " + time + " 0 1 cbr 500 ------- 1 0.0 1.0 0 0\n"; };
    const auto ownLine = [](const std::string& time) { return "s " + time + " 0 AGT 0 cbr            512 0 0 1 0 0\n"; };
    struct Case {
        const char* what;
        std::string trace;
        std::vector<std::string> interval = {};   // the times after the trace's name
        std::string refused = {};                 // the time the refusal of line 2 quotes; empty: the trace loads
    };
    const Case cases[] = {
        {.what = "new format, an interval, nan", .trace = newLine("1.0") + newLine("nan") + newLine("2.0"),
         .interval = {"0", "10"}, .refused = "nan"},
        {.what = "new format, an interval, abc", .trace = newLine("1.0") + newLine("abc") + newLine("2.0"),
         .interval = {"0", "10"}, .refused = "abc"},
        {.what = "new format, the whole trace", .trace = newLine("1.0") + newLine("nan") + newLine("2.0"),
         .refused = "nan"},
        {.what = "new format, an interval, a line without an IP part (no event)",
         .trace = newLine("1.0") + newLine("nan", "") + newLine("2.0"), .interval = {"0", "10"}},
        {.what = "old format, an interval", .trace = oldLine("1.0") + oldLine("1e309") + oldLine("2.0"),
         .interval = {"0", "10"}, .refused = "1e309"},
        {.what = "wired, an interval", .trace = wiredLine("1.0") + wiredLine("nan") + wiredLine("2.0"),
         .interval = {"0", "10"}, .refused = "nan"},
        {.what = "own format, an interval", .trace = "zelkornfmt\n" + ownLine("nan") + ownLine("2.0"),
         .interval = {"0", "10"}, .refused = "nan"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> words = {"t.tr"};
        words.insert(words.end(), c.interval.begin(), c.interval.end());
        RunResult r = run(words, {{"t.tr", c.trace}});
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        if (c.refused.empty()) {
            EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << c.what << "\n" << r.out;
            continue;
        }
        EXPECT_NE(r.out.find("ERROR: Cannot read the file!\n" + r.dir + "/t.tr, line 2: the time field \"" + c.refused +
                             "\" is not a number"),
                  std::string::npos)
            << c.what << "\n" << r.out;
    }
}
