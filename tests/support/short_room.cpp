// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) for a run whose room
// looks short (RunOptions::roomLeft): the address-space limit the run reads (RLIMIT_AS) is
// always what it has mapped at that moment plus the bytes in ZK_TEST_ROOM, while no limit is
// set in truth. What the program decides beforehand from its room it decides so on every
// machine, wherever the libraries happen to map; what it then does takes memory as usual.
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// The address space the process has mapped (the first number of /proc/self/statm, in pages).
uint64_t mapped() {
    const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    char text[64] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    uint64_t pages = 0;
    for (ssize_t i = 0; i < n && text[i] >= '0' && text[i] <= '9'; ++i) pages = pages * 10 + (text[i] - '0');
    return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

int shortRoom(int resource, rlimit* r) {
    if (::prlimit(0, static_cast<__rlimit_resource>(resource), nullptr, r) != 0) return -1;
    const char* room = std::getenv("ZK_TEST_ROOM");
    if (resource == RLIMIT_AS && room) r->rlim_cur = r->rlim_max = mapped() + std::strtoull(room, nullptr, 10);
    return 0;
}

} // namespace

extern "C" int getrlimit(__rlimit_resource_t resource, rlimit* r) noexcept { return shortRoom(resource, r); }
static_assert(sizeof(rlimit) == sizeof(rlimit64), "rlimit64 is rlimit on this system");
extern "C" int getrlimit64(__rlimit_resource_t resource, rlimit64* r) noexcept {
    return shortRoom(resource, reinterpret_cast<rlimit*>(r));
}
