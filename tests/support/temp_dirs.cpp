#include "tests/support/temp_dirs.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <stdexcept>
#include <string_view>
#include <unistd.h>
#include <utility>
#include <vector>

namespace zktest {

namespace {

bool keepTestFiles() {
    const char* keep = std::getenv("ZELKORN_KEEP_TEST_FILES");
    return keep && std::string_view(keep) == "1";
}

// The folders made so far, each with the process that made it: a child forked by a test (a
// death test) that ends with exit leaves its parent's folders alone.
class MadeFolders {
public:
    void add(const std::string& dir) {
        const std::lock_guard lock(mutex_);
        folders_.emplace_back(::getpid(), dir);
    }
    bool holds(const std::string& dir) {
        const std::lock_guard lock(mutex_);
        return std::any_of(folders_.begin(), folders_.end(), [&](const auto& made) { return made.second == dir; });
    }
    ~MadeFolders() {
        const bool keep = keepTestFiles();
        for (const auto& [maker, dir] : folders_) {
            if (maker != ::getpid()) continue;
            if (keep) {
                std::fprintf(stderr, "ZELKORN_KEEP_TEST_FILES=1: kept %s\n", dir.c_str());
                continue;
            }
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<pid_t, std::string>> folders_;
};

MadeFolders& madeFolders() {
    static MadeFolders folders;
    return folders;
}

} // namespace

std::string tempDirRemovedAtExit(const std::string& prefix) {
    const char* base = std::getenv("TMPDIR");
    std::string path = std::string(base && *base ? base : "/tmp") + "/" + prefix + "-XXXXXX";
    if (!::mkdtemp(path.data())) throw std::runtime_error("cannot make a temporary folder " + path);
    madeFolders().add(path);
    return path;
}

void giveOwnFolders() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) ::setenv("XDG_RUNTIME_DIR", tempDirRemovedAtExit("zelkorn-test-runtime").c_str(), 1);
    // a folder of this process, or of the process it was forked from, is kept
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (!config || !madeFolders().holds(config))
        ::setenv("XDG_CONFIG_HOME", tempDirRemovedAtExit("zelkorn-test-config").c_str(), 1);
}

} // namespace zktest
