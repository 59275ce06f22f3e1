// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) for a run where no
// thread can start (RunOptions::threadsCannotStart): every start of a thread, the program's own
// and the window library's, fails as one fails where the system has no room left for another.
#include <cerrno>
#include <pthread.h>

extern "C" int pthread_create(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) noexcept {
    return EAGAIN;
}
