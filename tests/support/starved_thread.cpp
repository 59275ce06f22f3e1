// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) for a run one of whose
// threads finds no memory (RunOptions::starvedThread): the thread of the ZK_TEST_STARVED_THREAD-th
// start in the run (counted from 1), the program's own or the window library's, starts, and every
// allocation on it fails from its first step on, as where the memory ran out just as it started.
// Every other thread allocates as usual.
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>

extern "C" void* __libc_malloc(size_t);
extern "C" void* __libc_calloc(size_t, size_t);
extern "C" void* __libc_realloc(void*, size_t);

namespace {

using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);

__thread bool starved = false;

struct Start {
    void* (*run)(void*);
    void* arg;
};

void* runStarved(void* start) {
    const Start s = *static_cast<Start*>(start);
    std::free(start);
    starved = true;
    return s.run(s.arg);
}

long chosen() {
    const char* n = std::getenv("ZK_TEST_STARVED_THREAD");
    return n ? std::atol(n) : 0;
}

} // namespace

extern "C" void* malloc(size_t n) { return starved ? nullptr : __libc_malloc(n); }
extern "C" void* calloc(size_t n, size_t size) { return starved ? nullptr : __libc_calloc(n, size); }
extern "C" void* realloc(void* p, size_t n) { return starved ? nullptr : __libc_realloc(p, n); }

extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attr, void* (*run)(void*), void* arg) noexcept {
    static const long starvedOne = chosen();
    static std::atomic<long> asked{0};
    static const auto real = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (asked.fetch_add(1) + 1 != starvedOne) return real(thread, attr, run, arg);
    auto* start = static_cast<Start*>(__libc_malloc(sizeof(Start)));
    if (!start) return real(thread, attr, run, arg);
    *start = Start{run, arg};
    const int err = real(thread, attr, runStarved, start);
    if (err != 0) std::free(start);
    return err;
}
