// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) when a test sends it
// a signal while it writes a file: the first flush of a file to the disk writes one byte into
// the FIFO named by ZK_TEST_HOLD_SYNC and waits there for ever, its temporary file complete
// and not yet renamed, until the signal the test sends on that byte ends the run. Other
// flushes, and runs without the variable, go to the system's fsync.
#include <atomic>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

extern "C" int fsync(int fd) {
    static std::atomic<bool> held{false};
    const char* fifo = std::getenv("ZK_TEST_HOLD_SYNC");
    if (fifo && !held.exchange(true)) {
        const int p = ::open(fifo, O_WRONLY | O_CLOEXEC);
        if (p >= 0) {
            if (::write(p, "h", 1) != 1) std::abort();
            ::close(p);
        }
        for (;;) ::pause();
    }
    using Fsync = int (*)(int);
    static const Fsync system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return system(fd);
}
