// Loaded into a run of the program (LD_PRELOAD) by scripts/stress_memory.sh: where the run
// ends on a segmentation fault (or an abort), it says on standard error where, in one line
//
//   crash site: SIGSEGV in /usr/lib/x86_64-linux-gnu/libfontconfig.so.1 (FcFontSetMatch) before the trace was opened; frames: libfontconfig.so.1 libQt6Gui.so.6 ...
//
// and the run then ends as the signal ends it (status 139, or 134), without a core file. The trace is
// opened once the windows are built and shown, so "before the trace was opened" says that the
// fault came while the windows were being built. The trace is the file whose path ends with
// the name in ZK_CRASH_SITE_TRACE. Nothing here takes memory once the run has started: the
// line is put together on the handler's own stack.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <cstdint>
#include <dlfcn.h>
#include <link.h>
#include <execinfo.h>
#include <fcntl.h>
#include <ucontext.h>
#include <unistd.h>

namespace {

std::atomic<bool> traceOpened{false};
// Where the program itself is loaded (its loaded segments): the first object the dynamic
// linker lists.
struct Range {
    uintptr_t from = 0, to = 0;
};
Range programSegments[16];

bool inProgram(const void* pc) {
    const auto at = reinterpret_cast<uintptr_t>(pc);
    for (const Range& r : programSegments)
        if (at >= r.from && at < r.to) return true;
    return false;
}
using Open = int (*)(const char*, int, ...);
Open systemOpen = nullptr, systemOpen64 = nullptr;
const char* traceName = nullptr;

// An alternate stack for the handler: a fault of a stack that ran out has none left.
alignas(16) char handlerStack[64 * 1024];

void noteOpen(const char* path) {
    if (!traceName || !path || traceOpened.load(std::memory_order_relaxed)) return;
    const size_t n = std::strlen(path), m = std::strlen(traceName);
    if (n >= m && std::strcmp(path + n - m, traceName) == 0 && (n == m || path[n - m - 1] == '/'))
        traceOpened.store(true, std::memory_order_relaxed);
}

struct Line {
    char text[4096];
    size_t size = 0;
    void add(const char* s) {
        for (; s && *s && size + 1 < sizeof text; ++s) text[size++] = *s;
    }
};

const char* baseName(const char* path) {
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

void* faultingAddress(void* context) {
    const auto* uc = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    return reinterpret_cast<void*>(uc->uc_mcontext.pc);
#else
    (void)uc;
    return nullptr;
#endif
}

void onSignal(int signal, siginfo_t*, void* context) {
    Line line;
    line.add(signal == SIGSEGV ? "crash site: SIGSEGV in " : "crash site: SIGABRT in ");
    Dl_info where{};
    void* pc = faultingAddress(context);
    if (pc && inProgram(pc)) {
        line.add("the program's own code");
    } else if (pc && ::dladdr(pc, &where) && where.dli_fname) {
        line.add(where.dli_fname);
        if (where.dli_sname) {
            line.add(" (");
            line.add(where.dli_sname);
            line.add(")");
        }
    } else {
        line.add("unknown code");
    }
    line.add(traceOpened.load() ? " after" : " before");
    line.add(" the trace was opened; frames:");
    void* frames[64];
    const int n = ::backtrace(frames, 64);
    for (int i = 0; i < n; ++i) {
        Dl_info f{};
        line.add(" ");
        line.add(::dladdr(frames[i], &f) && f.dli_fname ? baseName(f.dli_fname) : "?");
    }
    line.add("\n");
    ssize_t written = ::write(STDERR_FILENO, line.text, line.size);
    (void)written;
    // ended as the signal ends it
    std::signal(signal, SIG_DFL);
    ::raise(signal);
}

__attribute__((constructor)) void install() {
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            size_t n = 0;
            for (int i = 0; i < info->dlpi_phnum && n < std::size(programSegments); ++i)
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    const uintptr_t from = info->dlpi_addr + info->dlpi_phdr[i].p_vaddr;
                    programSegments[n++] = {from, from + info->dlpi_phdr[i].p_memsz};
                }
            return 1;
        },
        nullptr);
    traceName = std::getenv("ZK_CRASH_SITE_TRACE");
    systemOpen = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open"));
    systemOpen64 = reinterpret_cast<Open>(::dlsym(RTLD_NEXT, "open64"));
    // the unwinder is loaded now, while there is room for it, not first in the handler
    void* frames[4];
    ::backtrace(frames, 4);
    stack_t alt{};
    alt.ss_sp = handlerStack;
    alt.ss_size = sizeof handlerStack;
    ::sigaltstack(&alt, nullptr);
    struct sigaction a {};
    a.sa_sigaction = onSignal;
    a.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&a.sa_mask);
    ::sigaction(SIGSEGV, &a, nullptr);
    ::sigaction(SIGABRT, &a, nullptr);
}

// An open of the system's, noted first; the mode is passed on where the flags create a file.
int openNoted(Open system, const char* path, int flags, va_list args) {
    noteOpen(path);
    const bool creates = (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE;
    if (!system) {
        errno = ENOSYS;
        return -1;
    }
    return creates ? system(path, flags, static_cast<mode_t>(va_arg(args, int))) : system(path, flags);
}

} // namespace

// The program opens files through open (open64 where files are opened for 64-bit offsets).
extern "C" int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openNoted(systemOpen, path, flags, args);
    va_end(args);
    return fd;
}

extern "C" int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const int fd = openNoted(systemOpen64, path, flags, args);
    va_end(args);
    return fd;
}
