#include "platform/memory.h"

#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>

namespace zk {

std::string bytesText(uint64_t n) {
    const bool giga = n >= 1000000000;
    return std::to_string(n) + " bytes (" + fixed(static_cast<double>(n) / (giga ? 1e9 : 1e6), 1) +
           (giga ? " GB)" : " MB)");
}

namespace {

// What a limit leaves of it: nothing when more is used than the limit.
uint64_t leftOf(uint64_t limit, uint64_t used) { return limit > used ? limit - used : 0; }

} // namespace

uint64_t processRoom(const MemoryFigures& f) {
    uint64_t least = UINT64_MAX;
    if (f.addressSpaceLimit) least = std::min(least, leftOf(*f.addressSpaceLimit, f.addressSpace));
    if (f.dataLimit) least = std::min(least, leftOf(*f.dataLimit, f.data));
    return least;
}

uint64_t memoryAvailable(const MemoryFigures& f) {
    uint64_t least = processRoom(f);
    for (const MemoryFigures::Group& g : f.groups) least = std::min(least, leftOf(g.limit, g.used));
    if (f.machineAvailable) least = std::min(least, *f.machineAvailable);
    return least;
}

namespace {

std::string readText(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::optional<uint64_t> number(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    uint64_t x = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), x);
    if (ec != std::errc() || end == s.data()) return std::nullopt;
    return x;
}

// The number after "key:" or "key " at the start of a line of text ("VmSize:  1024 kB").
std::optional<uint64_t> field(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        if (line.size() > key.size() && line.compare(0, key.size(), key) == 0 &&
            (line[key.size()] == ':' || line[key.size()] == ' '))
            return number(std::string_view(line).substr(key.size() + 1));
    return std::nullopt;
}

std::optional<uint64_t> kib(const std::string& text, const std::string& key) {
    std::optional<uint64_t> x = field(text, key);
    if (x) *x *= 1024;
    return x;
}

std::optional<uint64_t> limitOf(int resource) {
    rlimit r{};
    if (::getrlimit(resource, &r) != 0 || r.rlim_cur == RLIM_INFINITY) return std::nullopt;
    return static_cast<uint64_t>(r.rlim_cur);
}

// The files of a control group's memory controller: its limit ("max" or a huge number: none),
// what it uses and the statistics that tell its file pages.
struct GroupFiles {
    const char *mount, *limit, *used, *inactive;
};
constexpr GroupFiles kUnified{.mount = "/sys/fs/cgroup", .limit = "memory.max", .used = "memory.current",
                              .inactive = "inactive_file"};
constexpr GroupFiles kLegacy{.mount = "/sys/fs/cgroup/memory", .limit = "memory.limit_in_bytes",
                             .used = "memory.usage_in_bytes", .inactive = "total_inactive_file"};

// The memory limits of the group at path (under the controller's mount) and of every group
// above it.
void addGroups(const GroupFiles& files, std::string path, std::vector<MemoryFigures::Group>& out) {
    for (;;) {
        const std::string dir = files.mount + path + (path.empty() || path.back() != '/' ? "/" : "");
        const std::optional<uint64_t> limit = number(readText(dir + files.limit));
        const std::optional<uint64_t> used = number(readText(dir + files.used));
        if (limit && used && *limit < (uint64_t{1} << 60)) {
            const uint64_t dropped = field(readText(dir + "memory.stat"), files.inactive).value_or(0);
            out.push_back({.limit = *limit, .used = *used - std::min(*used, dropped)});
        }
        if (path.empty() || path == "/") return;
        path.erase(path.find_last_of('/'));
    }
}

// The process's groups, from /proc/self/cgroup: "0::/path" for the unified hierarchy,
// "N:memory:/path" (among other controllers) for the memory controller of the older one.
void addControlGroups(std::vector<MemoryFigures::Group>& out) {
    std::istringstream lines(readText("/proc/self/cgroup"));
    for (std::string line; std::getline(lines, line);) {
        const size_t a = line.find(':'), b = line.find(':', a + 1);
        if (a == std::string::npos || b == std::string::npos) continue;
        std::string controllers = ",";
        controllers.append(line, a + 1, b - a - 1).push_back(',');
        const std::string path = line.substr(b + 1);
        if (line.compare(0, a, "0") == 0 && controllers == ",,") addGroups(kUnified, path, out);
        else if (controllers.find(",memory,") != std::string::npos) addGroups(kLegacy, path, out);
    }
}

} // namespace

MemoryFigures currentMemoryFigures() {
    MemoryFigures f;
    const std::string status = readText("/proc/self/status");
    f.addressSpaceLimit = limitOf(RLIMIT_AS);
    f.addressSpace = kib(status, "VmSize").value_or(0);
    f.dataLimit = limitOf(RLIMIT_DATA);
    f.data = kib(status, "VmData").value_or(0);
    addControlGroups(f.groups);
    f.machineAvailable = kib(readText("/proc/meminfo"), "MemAvailable");
    return f;
}

uint64_t memoryAvailable() { return memoryAvailable(currentMemoryFigures()); }

} // namespace zk
