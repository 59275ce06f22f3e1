// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) when a test sends it
// a signal while it writes a file: the first flush of a file to the disk writes one byte into
// the FIFO named by ZK_TEST_HOLD_SYNC and waits there, its temporary file complete and not yet
// renamed, until the test has sent its signal and writes one byte into the FIFO named by
// ZK_TEST_HOLD_RELEASE. A signal that ends the run ends it while it waits; a signal the run
// ignores lets it go on. Other flushes, and runs without the variables, go to the system's
// fsync.
#include <atomic>
#include <cerrno>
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
        const int r = ::open(std::getenv("ZK_TEST_HOLD_RELEASE"), O_RDONLY | O_CLOEXEC);
        char released = 0;
        while (r >= 0 && ::read(r, &released, 1) < 0 && errno == EINTR) {
        }
        if (r < 0 || released != 'r') std::abort();
        ::close(r);
    }
    using Fsync = int (*)(int);
    static const Fsync system = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    return system(fd);
}
