// Loaded into a run of the program by tests/support/run.cpp (LD_PRELOAD) for a run whose memory
// runs out at a chosen point of a picture (RunOptions::pictureAllocationFails). The picture is
// the taking of the graph window's picture for a JPEG image: it opens where the program asks
// for the window's pending layout (its call of QCoreApplication::sendPostedEvents(nullptr,
// QEvent::LayoutRequest)) and closes where the image's file is renamed into place. In between
// the allocations of the thread that opened it (operator new, below) are counted, and the one
// named by ZK_TEST_ALLOC_FAIL (1 the first) fails as one fails where memory ran out, and so do
// the thread's later ones until the error is caught; where the picture closes, their number is
// written into the file named by ZK_TEST_ALLOC_COUNT. The counts are the same on every run of
// the same picture: other threads, whose allocations interleave with the run's own as the
// machine schedules them, are neither counted nor failed.
//
// Not counted either, as failures the window library itself (Qt 6.4) cannot survive, whatever
// the program does:
// - what it allocates while it hands a drawing to the threads of its pool, from the semaphore
//   it makes for that to its wait on it (a large fill of a shape, a conversion of a picture's
//   pixels): the parts already handed over use the semaphore on its stack, so that a failure
//   there leaves them running on a semaphore that is gone;
// - what it allocates while it makes an object whose private part is made with it: the
//   animation of a widget's geometry that the layout of a main window makes on every change,
//   and the pool of threads, made at its first use. A failure there has the library end the
//   half-made private part, which crashes on what was not made yet;
// - what the plotting library (QCustomPlot 2.1) allocates while it places a tick label of an
//   axis: its cache of labels grows inside a call that may raise nothing, so that a failure
//   there ends the process.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <new>
#include <pthread.h>
#include <unistd.h>

namespace {

unsigned long failAt = 0;              // the allocation that fails (0: none)
const char* countFile = nullptr;
std::atomic<bool> taking{false};       // the picture is being taken
bool begun = false;                    // it has begun (it is taken once)
pthread_t taker;                       // by this thread
unsigned long counted = 0;
bool shortOfMemory = false;            // from the failing allocation until its error is caught
const void* handingOver = nullptr;     // the semaphore of a drawing being handed to the pool
int making = 0;                        // calls of the libraries that no failure may meet

void* qtSymbol(const char* name) { return ::dlvsym(RTLD_NEXT, name, "Qt_6"); }

using SendPosted = void (*)(void*, int);
using SemaphoreMake = void (*)(void*, int);
using SemaphoreWait = void (*)(void*, int);
using SemaphoreEnd = void (*)(void*);
using Rename = int (*)(const char*, const char*);
using AnimationMake = void (*)(void*, void*, const void*, void*);
using AnimationMakeBare = void (*)(void*, void*);
using PoolInstance = void* (*)();
using BeginCatch = void* (*)(void*);
using PlaceTickLabel = void (*)(void*, void*, double, int, const void*, void*);
SendPosted nextSendPosted = nullptr;
SemaphoreMake nextSemaphoreMake = nullptr;
SemaphoreWait nextSemaphoreWait = nullptr;
SemaphoreEnd nextSemaphoreEnd = nullptr;
Rename nextRename = nullptr;
AnimationMake nextAnimationMake = nullptr;
AnimationMakeBare nextAnimationMakeBare = nullptr;
PoolInstance nextPoolInstance = nullptr;
BeginCatch nextBeginCatch = nullptr;
PlaceTickLabel nextPlaceTickLabel = nullptr;

__attribute__((constructor)) void setUp() {
    if (const char* n = std::getenv("ZK_TEST_ALLOC_FAIL")) failAt = std::strtoul(n, nullptr, 10);
    countFile = std::getenv("ZK_TEST_ALLOC_COUNT");
    nextSendPosted = reinterpret_cast<SendPosted>(qtSymbol("_ZN16QCoreApplication16sendPostedEventsEP7QObjecti"));
    nextSemaphoreMake = reinterpret_cast<SemaphoreMake>(qtSymbol("_ZN10QSemaphoreC1Ei"));
    nextSemaphoreWait = reinterpret_cast<SemaphoreWait>(qtSymbol("_ZN10QSemaphore7acquireEi"));
    nextSemaphoreEnd = reinterpret_cast<SemaphoreEnd>(qtSymbol("_ZN10QSemaphoreD1Ev"));
    nextRename = reinterpret_cast<Rename>(::dlsym(RTLD_NEXT, "rename"));
    nextAnimationMake =
        reinterpret_cast<AnimationMake>(qtSymbol("_ZN18QPropertyAnimationC1EP7QObjectRK10QByteArrayS1_"));
    nextAnimationMakeBare = reinterpret_cast<AnimationMakeBare>(qtSymbol("_ZN18QPropertyAnimationC1EP7QObject"));
    nextPoolInstance = reinterpret_cast<PoolInstance>(qtSymbol("_ZN11QThreadPool14globalInstanceEv"));
    nextBeginCatch = reinterpret_cast<BeginCatch>(::dlsym(RTLD_NEXT, "__cxa_begin_catch"));
    nextPlaceTickLabel = reinterpret_cast<PlaceTickLabel>(
        ::dlsym(RTLD_NEXT, "_ZN21QCPAxisPainterPrivate14placeTickLabelEP10QCPPainterdiRK7QStringP5QSize"));
}

bool onTaker() { return taking.load(std::memory_order_relaxed) && ::pthread_equal(::pthread_self(), taker); }

// Whether this allocation fails: the one named, and every later one until the error it raised
// is caught (__cxa_begin_catch, below), as where memory ran out it stays short while the error
// unwinds the code that ran out of it.
bool fails() {
    if (!onTaker() || handingOver || making > 0) return false;
    if (!shortOfMemory && ++counted == failAt) shortOfMemory = true;
    return shortOfMemory;
}

// Runs f, one of the library's calls that cannot survive a failure, with nothing failing.
template <class F>
auto whileMaking(F f) {
    struct Making {
        bool mine = onTaker();
        Making() { making += mine; }
        ~Making() { making -= mine; }
    } scope;
    return f();
}

// Whether code at that address is the program's own, not a library's (the loader names every
// object but the program).
bool calledByProgram(const void* from) {
    Dl_info info{};
    link_map* object = nullptr;
    return ::dladdr1(from, &info, reinterpret_cast<void**>(&object), RTLD_DL_LINKMAP) != 0 && object &&
           object->l_name[0] == '\0';
}

void writeCount() {
    if (!countFile) return;
    char text[32];
    int at = sizeof text;
    text[--at] = '\n';
    unsigned long n = counted;
    do text[--at] = static_cast<char>('0' + n % 10); while ((n /= 10) != 0);
    const int fd = ::open(countFile, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::write(fd, text + at, sizeof text - static_cast<size_t>(at)) < 0) std::abort();
    ::close(fd);
}

// The allocations of C++ code, the program's and the libraries': operator new raises
// std::bad_alloc where memory ran out, which the code above it handles. (The window library's
// containers and its font engine take their memory with malloc, and where that fails in code
// built without exceptions they go on with no memory at all: a failure that no program
// survives, left out.)
void* allocate(size_t n) {
    if (fails()) throw std::bad_alloc();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* allocate(size_t n, std::align_val_t align) {
    if (fails()) throw std::bad_alloc();
    const size_t a = static_cast<size_t>(align);
    if (void* p = std::aligned_alloc(a, (std::max<size_t>(n, 1) + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}

} // namespace

void* operator new(size_t n) { return allocate(n); }
void* operator new[](size_t n) { return allocate(n); }
void* operator new(size_t n, std::align_val_t a) { return allocate(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return allocate(n, a); }

void* operator new(size_t n, const std::nothrow_t&) noexcept {
    try {
        return allocate(n);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

void* operator new[](size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }

extern "C" {

// The start of a handler of an error: the memory that ran out is there again.
void* __cxa_begin_catch(void* error) noexcept {
    if (onTaker()) shortOfMemory = false;
    return nextBeginCatch(error);
}

int rename(const char* from, const char* to) {
    const int result = nextRename(from, to);
    const size_t length = std::strlen(to);
    if (onTaker() && length >= 4 && std::strcmp(to + length - 4, ".jpg") == 0) {
        taking = false;
        writeCount();
    }
    return result;
}

// QCoreApplication::sendPostedEvents(QObject*, int)
void zkSendPostedEvents(void* receiver, int type) __asm__("_ZN16QCoreApplication16sendPostedEventsEP7QObjecti");
void zkSendPostedEvents(void* receiver, int type) {
    constexpr int layoutRequest = 76;   // QEvent::LayoutRequest
    if (!begun && !receiver && type == layoutRequest && calledByProgram(__builtin_return_address(0))) {
        taker = ::pthread_self();
        begun = true;
        taking = true;
    }
    nextSendPosted(receiver, type);
}

// QSemaphore::QSemaphore(int), acquire(int) and ~QSemaphore()
void zkSemaphoreMake(void* self, int n) __asm__("_ZN10QSemaphoreC1Ei");
void zkSemaphoreMake(void* self, int n) {
    if (onTaker() && !handingOver) handingOver = self;
    nextSemaphoreMake(self, n);
}

void zkSemaphoreWait(void* self, int n) __asm__("_ZN10QSemaphore7acquireEi");
void zkSemaphoreWait(void* self, int n) {
    if (onTaker() && handingOver == self) handingOver = nullptr;
    nextSemaphoreWait(self, n);
}

void zkSemaphoreEnd(void* self) __asm__("_ZN10QSemaphoreD1Ev");
void zkSemaphoreEnd(void* self) {
    if (onTaker() && handingOver == self) handingOver = nullptr;
    nextSemaphoreEnd(self);
}

// QPropertyAnimation::QPropertyAnimation(QObject*, const QByteArray&, QObject*) and (QObject*)
void zkAnimationMake(void* self, void* target, const void* name, void* parent) __asm__(
    "_ZN18QPropertyAnimationC1EP7QObjectRK10QByteArrayS1_");
void zkAnimationMake(void* self, void* target, const void* name, void* parent) {
    whileMaking([&] { nextAnimationMake(self, target, name, parent); });
}

void zkAnimationMakeBare(void* self, void* parent) __asm__("_ZN18QPropertyAnimationC1EP7QObject");
void zkAnimationMakeBare(void* self, void* parent) {
    whileMaking([&] { nextAnimationMakeBare(self, parent); });
}

// QThreadPool::globalInstance()
void* zkPoolInstance() __asm__("_ZN11QThreadPool14globalInstanceEv");
void* zkPoolInstance() { return whileMaking([] { return nextPoolInstance(); }); }

// QCPAxisPainterPrivate::placeTickLabel(QCPPainter*, double, int, const QString&, QSize*), a
// virtual function: the library's table of them names it, and so takes this one
void zkPlaceTickLabel(void* self, void* painter, double position, int distance, const void* text,
                      void* size) __asm__("_ZN21QCPAxisPainterPrivate14placeTickLabelEP10QCPPainterdiRK7QStringP5QSize");
void zkPlaceTickLabel(void* self, void* painter, double position, int distance, const void* text, void* size) {
    whileMaking([&] { nextPlaceTickLabel(self, painter, position, distance, text, size); });
}

} // extern "C"
