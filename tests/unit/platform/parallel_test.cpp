// Work spread over threads, and items made on several cores and taken in order on the
// calling thread, also where threads cannot start; whether threads can start.
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <thread>

#include <limits>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

using namespace zk;

namespace {

constexpr long long kEveryStart = std::numeric_limits<long long>::max();

// While it lives, only the given number of threads can start; each start past them fails as
// one fails where the system has no room left for another thread.
class ThreadStarts {
public:
    explicit ThreadStarts(long long left) : was_(threadStartsLeft.load()) { threadStartsLeft = left; }
    ~ThreadStarts() { threadStartsLeft = was_; }

private:
    long long was_;
};

} // namespace

TEST(RunParallel, TheWorkOfThreadsThatCannotStartRunsOnTheCallingThread) {
    struct Case {
        const char* what;
        size_t n;
        long long starts;          // threads that can start
        std::set<size_t> here;     // the shares run on the calling thread
    };
    const Case cases[] = {
        {.what = "every thread starts", .n = 5, .starts = kEveryStart, .here = {4}},
        {.what = "no thread starts", .n = 5, .starts = 0, .here = {0, 1, 2, 3, 4}},
        {.what = "the third start fails", .n = 5, .starts = 2, .here = {2, 3, 4}},
        {.what = "the last start fails", .n = 5, .starts = 3, .here = {3, 4}},
        {.what = "one share, no thread needed", .n = 1, .starts = 0, .here = {0}},
    };
    for (const Case& c : cases) {
        const ThreadStarts limit(c.starts);
        const std::thread::id caller = std::this_thread::get_id();
        std::mutex lock;
        std::vector<int> runs(c.n, 0);
        std::set<size_t> here;
        runParallel(c.n, [&](size_t i) {
            std::lock_guard<std::mutex> g(lock);
            ++runs[i];
            if (std::this_thread::get_id() == caller) here.insert(i);
        });
        EXPECT_EQ(runs, std::vector<int>(c.n, 1)) << c.what << ": each share runs once";
        EXPECT_EQ(here, c.here) << c.what;
    }

    // an error of a share run on the calling thread is raised once every share has run
    const ThreadStarts limit(1);
    std::vector<int> runs(4, 0);
    try {
        runParallel(4, [&](size_t i) {
            ++runs[i];
            if (i == 2) throw std::runtime_error("no room");
        });
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "no room");
    }
    EXPECT_EQ(runs, std::vector<int>(4, 1));
}

TEST(MakeInOrder, TakesEveryItemInOrderFromTheSlotItWasMadeIn) {
    struct Case {
        const char* what;
        size_t items, ring;
        long long starts = kEveryStart;   // threads that can start
    };
    const Case cases[] = {
        {.what = "no item", .items = 0, .ring = 4},
        {.what = "one item, on the calling thread", .items = 1, .ring = 4},
        {.what = "one slot for every item", .items = 50, .ring = 1},
        {.what = "fewer items than ring", .items = 3, .ring = 16},
        {.what = "many items through a few ring", .items = 2000, .ring = 5},
        {.what = "no thread starts: made and taken in turn", .items = 200, .ring = 5, .starts = 0},
        {.what = "one maker starts", .items = 2000, .ring = 5, .starts = 1},
        {.what = "some makers start", .items = 2000, .ring = 5, .starts = 2},
    };
    for (const Case& c : cases) {
        const ThreadStarts limit(c.starts);
        // each slot holds the item last made in it; a slot handed on before its item was taken
        // would show a later item when it is taken
        std::vector<long> slot(c.ring, -1);
        std::vector<size_t> taken;
        makeInOrder(
            c.items, c.ring,
            [&](size_t i, size_t s) {
                EXPECT_EQ(s, i % c.ring) << c.what;
                const long before = i < c.ring ? -1 : static_cast<long>(i - c.ring);
                EXPECT_EQ(slot[s], before) << c.what << ": item " << i << " made in a slot not yet taken";
                slot[s] = static_cast<long>(i);
            },
            [&](size_t i, size_t s) {
                EXPECT_EQ(slot[s], static_cast<long>(i)) << c.what;
                taken.push_back(i);
            });
        std::vector<size_t> all(c.items);
        for (size_t i = 0; i < c.items; ++i) all[i] = i;
        EXPECT_EQ(taken, all) << c.what;
    }
}

TEST(MakeInOrder, AnErrorStopsTheRestAndIsRaisedOnTheCallingThread) {
    struct Case {
        const char* what;
        bool inMake;
        long long starts = kEveryStart;   // threads that can start
    };
    for (const Case& c : {Case{.what = "an item that cannot be made", .inMake = true},
                          Case{.what = "an item that cannot be taken", .inMake = false},
                          Case{.what = "no thread starts, an item that cannot be made", .inMake = true, .starts = 0},
                          Case{.what = "no thread starts, an item that cannot be taken", .inMake = false, .starts = 0},
                          Case{.what = "one maker starts, an item that cannot be made", .inMake = true, .starts = 1}}) {
        const ThreadStarts limit(c.starts);
        std::vector<size_t> taken;
        try {
            makeInOrder(
                500, 4,
                [&](size_t i, size_t) {
                    if (c.inMake && i == 37) throw std::runtime_error("no room");
                },
                [&](size_t i, size_t) {
                    if (!c.inMake && i == 37) throw std::runtime_error("no room");
                    taken.push_back(i);
                });
            ADD_FAILURE() << c.what << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_EQ(std::string(e.what()), "no room") << c.what;
        }
        ASSERT_LE(taken.size(), 37u) << c.what;
        for (size_t k = 0; k < taken.size(); ++k) EXPECT_EQ(taken[k], k) << c.what;
    }
}

// A process held to fewer processors than the machine has (taskset, a container) starts no
// more threads than it may run at once.
TEST(CoreCount, IsTheNumberOfProcessorsTheThreadMayRunOn) {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    EXPECT_EQ(coreCount(), static_cast<size_t>(CPU_COUNT(&allowed)));
    std::thread([&] {
        int first = 0;
        while (!CPU_ISSET(first, &allowed)) ++first;
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(first, &one);
        ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof one, &one), 0);
        EXPECT_EQ(coreCount(), 1u);
        // the items are still every one made and taken, in order, on the one processor
        std::vector<size_t> taken;
        makeInOrder(100, 8, [](size_t, size_t) {}, [&](size_t i, size_t) { taken.push_back(i); });
        ASSERT_EQ(taken.size(), 100u);
        for (size_t i = 0; i < taken.size(); ++i) EXPECT_EQ(taken[i], i);
    }).join();
}
