// Items made on several cores and taken in order on the calling thread.
#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>
#include <thread>

#include <stdexcept>
#include <string>
#include <vector>

using namespace zk;

TEST(MakeInOrder, TakesEveryItemInOrderFromTheSlotItWasMadeIn) {
    struct Case {
        const char* what;
        size_t items, ring;
    };
    const Case cases[] = {
        {.what = "no item", .items = 0, .ring = 4},
        {.what = "one item, on the calling thread", .items = 1, .ring = 4},
        {.what = "one slot for every item", .items = 50, .ring = 1},
        {.what = "fewer items than ring", .items = 3, .ring = 16},
        {.what = "many items through a few ring", .items = 2000, .ring = 5},
    };
    for (const Case& c : cases) {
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
    };
    for (const Case& c : {Case{.what = "an item that cannot be made", .inMake = true},
                          Case{.what = "an item that cannot be taken", .inMake = false}}) {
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
