// What a test program makes under TMPDIR is gone when the program ends, whether its tests
// passed or failed: the folders of makeTempDir, the folders its runs of the program worked in,
// and the runtime and configuration folders Qt wants for the program's windows.
// ZELKORN_KEEP_TEST_FILES=1 keeps them for a look and names them.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

using namespace zktest;

namespace {

std::vector<std::string> entries(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
}

// Stands for a test program with TMPDIR=tmp on a server (no XDG_RUNTIME_DIR, no
// XDG_CONFIG_HOME): makes a folder, opens the windows on a trace, and ends with the status.
// Runs in a child of this test.
[[noreturn]] void testProgram(const std::string& tmp, bool keep, int status) {
    ::setenv("TMPDIR", tmp.c_str(), 1);
    ::unsetenv("XDG_RUNTIME_DIR");
    ::unsetenv("XDG_CONFIG_HOME");
    if (keep) ::setenv("ZELKORN_KEEP_TEST_FILES", "1", 1);
    else ::unsetenv("ZELKORN_KEEP_TEST_FILES");
    writeFile(makeTempDir() + "/made.txt", "made by a test\n");
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
    o.timeout = std::chrono::seconds(30);
    const RunResult r = runZelkorn({"sample.tr"}, o);
    if (r.exitCode != 0 || !r.hasFile("sample.tr")) std::_Exit(99);
    std::exit(status);
}

} // namespace

TEST(TestFiles, WhatATestProgramMadeIsGoneWhenItEnds) {
    struct Case {
        const char* what;
        bool keep = false;
        int status = 0;
    };
    const Case cases[] = {
        {.what = "tests that passed", .status = 0},
        {.what = "a test that failed", .status = 1},
        {.what = "files kept for a look", .keep = true, .status = 0},
    };
    for (const Case& c : cases) {
        const std::string tmp = makeTempDir();
        EXPECT_EXIT(testProgram(tmp, c.keep, c.status), testing::ExitedWithCode(c.status),
                    c.keep ? "ZELKORN_KEEP_TEST_FILES=1: kept " + tmp + "/zelkorn-test-" : "")
            << c.what;
        ASSERT_TRUE(std::filesystem::is_directory(tmp)) << c.what << ": a child removed its parent's folder";
        const std::vector<std::string> left = entries(tmp);
        if (!c.keep) {
            EXPECT_EQ(left, std::vector<std::string>{}) << c.what;
            continue;
        }
        // the folder of makeTempDir, the run's folder, the runtime and the configuration folder
        ASSERT_EQ(left.size(), 4u) << c.what;
        for (const char* own : {"zelkorn-test-runtime-", "zelkorn-test-config-"})
            EXPECT_EQ(std::count_if(left.begin(), left.end(), [&](const std::string& n) { return n.starts_with(own); }),
                      1)
                << c.what << ": " << own;
    }
}
