// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) for a run that may
// start only so many threads (RunOptions::threadStarts): the first ZK_TEST_THREAD_STARTS starts
// of a thread in the run, the program's own and the window library's alike, start as usual;
// every later one fails as one fails where the system has no room left for another (EAGAIN).
// The file ZK_TEST_THREADS_ASKED names holds the number of starts asked for so far.
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <fcntl.h>
#include <string>
#include <unistd.h>
#include <pthread.h>

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

long allowed() {
    const char* n = std::getenv("ZK_TEST_THREAD_STARTS");
    return n ? std::atol(n) : 0;
}

// Writes the number of starts asked for so far over the file's text (which only grows).
void tell(long asked) {
    static const int fd = [] {
        const char* path = std::getenv("ZK_TEST_THREADS_ASKED");
        return path ? ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644) : -1;
    }();
    if (fd < 0) return;
    const std::string text = std::to_string(asked) + "\n";
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, text.data(), text.size(), 0);
}

} // namespace

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg) noexcept {
    static const long starts = allowed();
    static std::atomic<long> asked{0};
    const long before = asked.fetch_add(1);
    tell(before + 1);
    if (before >= starts) return EAGAIN;
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(thread, attr, run, arg);
}
