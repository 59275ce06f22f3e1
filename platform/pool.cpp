#include "platform/pool.h"

#include "platform/console.h"
#include "platform/error.h"

#include <QRunnable>
#include <QString>
#include <QThreadPool>
#include <QtGlobal>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <pthread.h>
#include <string>

namespace zk {

namespace {

// The stack of a thread of the pool. A part of a fill or of a conversion takes a few tens of
// kilobytes of it (on macOS, where Qt draws so too, every such thread has 512 KiB); the
// system's default, `ulimit -s` (8 MiB, say), finds no room where 512 KiB still do.
constexpr unsigned kStack = 512 * 1024;

// How long the threads are given to start, all of them.
constexpr std::chrono::seconds kStartLimit{30};

enum class PoolState { notStarted, running, failed };
PoolState state = PoolState::notStarted;
Message failure;   // why they could not all start

// The threads handed one task each: each task waits until every one has arrived, so that each
// runs on a thread of its own, or until the starter gives up.
struct Gathering {
    explicit Gathering(int n) : threads(n) {}
    const int threads;
    std::mutex lock;
    std::condition_variable changed;
    int arrived = 0;
    bool released = false;

    void arrive() {
        std::unique_lock<std::mutex> g(lock);
        ++arrived;
        changed.notify_all();
        changed.wait(g, [&] { return released || arrived == threads; });
    }
    // Whether all arrived within the limit; the waiting ones are let go either way.
    bool allArrived() {
        bool all = false;
        {
            std::unique_lock<std::mutex> g(lock);
            all = changed.wait_for(g, kStartLimit, [&] { return arrived == threads; });
        }
        release();
        return all;
    }
    // Lets go of those waiting.
    void release() {
        {
            std::lock_guard<std::mutex> g(lock);
            released = true;
        }
        changed.notify_all();
    }
};

// While one lives, Qt's word that a thread could not start is kept, with the system's reason,
// instead of shown: Qt says it (qErrnoWarning) on the thread that asked for the start, and
// goes on as if the thread ran.
class StartFailures {
public:
    StartFailures() { outer_ = qInstallMessageHandler(&StartFailures::seen); }
    ~StartFailures() { qInstallMessageHandler(outer_); }
    StartFailures(const StartFailures&) = delete;
    StartFailures& operator=(const StartFailures&) = delete;

    // The system's reason of the first start that failed, when one did.
    std::optional<std::string> reason() const {
        std::lock_guard<std::mutex> g(lock_);
        return reason_;
    }

private:
    static void seen(QtMsgType type, const QMessageLogContext& context, const QString& text) {
        // "QThread::start: Thread creation error (Resource temporarily unavailable)"
        static const QLatin1String failed("QThread::start: Thread creation error");
        if (!text.startsWith(failed)) {
            if (outer_) outer_(type, context, text);
            return;
        }
        const qsizetype open = text.lastIndexOf(QLatin1Char('(')), close = text.lastIndexOf(QLatin1Char(')'));
        std::lock_guard<std::mutex> g(lock_);
        if (!reason_)
            reason_ = open >= 0 && close > open ? text.mid(open + 1, close - open - 1).toStdString() : std::string();
    }

    static inline QtMessageHandler outer_ = nullptr;
    static inline std::mutex lock_;
    static inline std::optional<std::string> reason_;
};

// Starts the pool's threads and keeps them: the reason where they could not all start.
std::optional<Message> startThreads() {
    QThreadPool* pool = QThreadPool::globalInstance();
    pool->setExpiryTimeout(-1);
    pool->setStackSize(kStack);
    const auto gathering = std::make_shared<Gathering>(std::max(1, pool->maxThreadCount()));
    const StartFailures failures;
    try {
        for (int i = 0; i < gathering->threads && !failures.reason(); ++i)
            pool->start(QRunnable::create([gathering] { gathering->arrive(); }));
    } catch (const std::bad_alloc&) {
        gathering->release();
        return Message("a drawing thread could not start: memory ran out");
    }
    if (const std::optional<std::string> reason = failures.reason()) {
        gathering->release();
        return reason->empty() ? Message("a drawing thread could not start")
                               : message("a drawing thread could not start: {}", *reason);
    }
    if (!gathering->allArrived())
        return message("the drawing threads had not all started after {} seconds", kStartLimit.count());
    return std::nullopt;
}

pthread_t mainThread;
std::terminate_handler outerTerminate = nullptr;

// Qt ends the process (std::terminate) where an error leaves one of its threads: memory that
// ran out in a part of a drawing or in a thread's start. That is said as any failure of memory
// is, and the run ends with status 1; any other error, or one on the program's own thread,
// goes to the handler before.
[[noreturn]] void onTerminate() {
    if (!pthread_equal(pthread_self(), mainThread)) {
        try {
            if (const std::exception_ptr e = std::current_exception()) std::rethrow_exception(e);
        } catch (const std::bad_alloc& e) {
            try {
                sayError(errorText(e, "a thread of the window library"));
            } catch (...) {
                // no memory for the words on this thread: the words without the figures
                sayErrorWithoutMemory("There is not enough memory for a thread of the window library: memory ran out.");
            }
            std::fflush(nullptr);
            std::_Exit(1);
        } catch (...) {
        }
    }
    if (outerTerminate) outerTerminate();
    std::abort();
}

} // namespace

void endOnMemoryFailureOfLibraryThreads() {
    mainThread = pthread_self();
    outerTerminate = std::set_terminate(onTerminate);
}

void startPoolThreads(const Message& what) {
    if (state == PoolState::notStarted) {
        const std::optional<Message> why = startThreads();
        state = why ? PoolState::failed : PoolState::running;
        if (why) failure = *why;
    }
    if (state == PoolState::failed) throw Error(message("Cannot draw {}: {}.", what, failure));
}

int endOfRun(int status) {
    if (state == PoolState::failed) {
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

} // namespace zk
