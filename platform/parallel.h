#pragma once
// Work spread over the processor cores: long columns cut into parts that threads take in
// turn, so that a thread slowed by other work on the machine takes fewer.
#include <algorithm>
#include <atomic>
#include <bit>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace zk {

// Tests set this to the number of threads that may still start: a start past them fails as
// one fails where the system has no room left for another thread.
inline std::atomic<long long> threadStartsLeft{std::numeric_limits<long long>::max()};

// Starts f() on a thread of its own, added to threads (which has room for it); false when no
// thread could be started (no room left for its stack or its state, the limit of threads
// reached), nothing added then.
template <class F>
bool startThread(std::vector<std::thread>& threads, F&& f) {
    try {
        if (threadStartsLeft.fetch_sub(1, std::memory_order_relaxed) <= 0)
            throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        threads.emplace_back(std::forward<F>(f));
        return true;
    } catch (const std::system_error&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

// Runs f(0) .. f(n-1), each on its own thread (the last on the calling thread). Where a thread
// cannot start, no later one is tried: the calling thread runs the work of those not started
// one after another, after its own. An error raised on any of them (a file that got shorter
// while it was read, memory that ran out) is raised again on the calling thread once every
// thread has ended; the first one raised wins.
template <class F>
void runParallel(size_t n, F&& f) {
    if (n == 0) return;
    std::mutex lock;
    std::exception_ptr first;
    auto guarded = [&](size_t i) {
        try {
            f(i);
        } catch (...) {
            std::lock_guard<std::mutex> g(lock);
            if (!first) first = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(n - 1);
    while (threads.size() + 1 < n && startThread(threads, [&guarded, i = threads.size()] { guarded(i); })) {
    }
    guarded(n - 1);
    for (size_t i = threads.size(); i + 1 < n; ++i) guarded(i);
    for (auto& t : threads) t.join();
    if (first) std::rethrow_exception(first);
}

// The number of processors the calling thread may run on: the most threads worth starting.
size_t coreCount();

// Asks for huge pages for a long buffer that has not been written yet (nothing for one below
// 4 MB): on a virtual machine each fresh page costs a fault when it is first written, and a
// huge page takes one fault where 512 small ones would.
void adviseHugePages(const void* p, size_t bytes);

// Room for n entries in a list about to be filled, with huge pages when it is long (a
// standard vector or a Qt list).
template <class V>
void reserveLarge(V& v, size_t n) {
    const bool fresh = static_cast<size_t>(v.capacity()) < n;
    v.reserve(static_cast<typename V::size_type>(n));
    if (fresh) adviseHugePages(v.data(), n * sizeof(*v.data()));
}

// Takes the memory of a long buffer from the system on every core at once (a fresh page is
// cleared by the core that first writes it); nothing for one below 4 MB.
void populateInParts(const void* p, size_t bytes);

// n entries (zero) in a list whose entries are about to be overwritten in parts side by side.
template <class V>
void resizeLarge(V& v, size_t n) {
    reserveLarge(v, n);
    const size_t have = static_cast<size_t>(v.size());
    if (have < n) populateInParts(v.data() + have, (n - have) * sizeof(*v.data()));
    v.resize(static_cast<typename V::size_type>(n));
}

// n entries (zero) in a list filled in order as its entries arrive, of which at most declared
// are to come and certain are sure to come (they stand in a file already, say), so that the
// list takes its memory by what arrives, not by what is declared. Its room is reserved for the
// declared entries at once: address space only, which the caller has checked against the
// memory the process may have, so that no entry is ever copied to a larger room. Its pages
// are taken as the entries arrive, ahead of them on every core at once, up to twice the
// entries that arrived (the sure ones all at once, as resizeLarge does).
template <class V>
void growLarge(V& v, size_t n, size_t declared, size_t certain) {
    const size_t have = static_cast<size_t>(v.size());
    if (n <= have) return;
    constexpr size_t leastAhead = size_t{1} << 16;
    const size_t room = std::max(declared, n);
    // the entries whose pages are taken once x have arrived
    auto ahead = [&](size_t x) {
        return x == 0 ? 0 : std::min(room, std::max({certain, leastAhead, std::bit_ceil(x + 1)}));
    };
    reserveLarge(v, room);
    if (ahead(n) > ahead(have))
        populateInParts(v.data() + ahead(have), (ahead(n) - ahead(have)) * sizeof(*v.data()));
    v.resize(static_cast<typename V::size_type>(n));
}

// Number of chunks for a text of this size: one per core at most, none below a megabyte.
size_t chunkCount(size_t bytes);

// Runs f(0) .. f(n-1) on one thread per core at most (the calling thread among them), each
// thread taking the next index in turn until none is left.
template <class F>
void runClaimed(size_t n, F&& f) {
    std::atomic<size_t> next{0};
    runParallel(std::min(n, coreCount()), [&](size_t) {
        for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < n; i = next.fetch_add(1, std::memory_order_relaxed))
            f(i);
    });
}

// make(i, slot) for i = 0 .. n-1 on one thread per core at most, and take(i, slot) for each i
// in the order of i on the calling thread, each as soon as make(i, slot) has ended, while later
// ones are made. slot (i modulo ring) is what make(i) and take(i) share, such as a
// buffer: it goes to make(i + ring) only after take(i) has ended. An error raised by either
// stops the rest and is raised again on the calling thread. The calling thread makes an item
// itself when it is next to be taken and no other thread has claimed it: where no thread could
// be started, it makes and takes every item in turn. One item is made and taken on the calling
// thread alone.
template <class Make, class Take>
void makeInOrder(size_t n, size_t ring, Make&& make, Take&& take) {
    if (n <= 1) {
        if (n) {
            make(size_t{0}, size_t{0});
            take(size_t{0}, size_t{0});
        }
        return;
    }
    ring = std::clamp<size_t>(ring, 1, n);
    std::mutex lock;
    std::condition_variable changed;
    std::vector<char> made(n, 0);
    size_t taken = 0;   // items 0 .. taken-1 have been taken
    bool stop = false;
    std::atomic<size_t> next{0};
    auto stopAll = [&] {
        {
            std::lock_guard<std::mutex> g(lock);
            stop = true;
        }
        changed.notify_all();
    };
    auto maker = [&] {
        for (size_t i = next.fetch_add(1, std::memory_order_relaxed); i < n; i = next.fetch_add(1, std::memory_order_relaxed)) {
            {
                std::unique_lock<std::mutex> g(lock);
                changed.wait(g, [&] { return stop || i < taken + ring; });
                if (stop) return;
            }
            try {
                make(i, i % ring);
            } catch (...) {
                stopAll();
                throw;
            }
            {
                std::lock_guard<std::mutex> g(lock);
                made[i] = 1;
            }
            changed.notify_all();
        }
    };
    // the taker claims item i itself when it is next to be taken and no maker has claimed it:
    // so it never waits for a maker that is not there (one whose thread could not start, whose
    // work the calling thread would run only after the taker's)
    auto claimHere = [&](size_t i) {
        size_t unclaimed = i;
        return next.compare_exchange_strong(unclaimed, i + 1, std::memory_order_relaxed);
    };
    auto taker = [&] {
        try {
            for (size_t i = 0; i < n; ++i) {
                bool here = false;   // made on this thread: no maker had claimed it
                {
                    std::unique_lock<std::mutex> g(lock);
                    changed.wait(g, [&] { return stop || made[i] || (here = claimHere(i)); });
                    if (stop) return;
                }
                if (here) make(i, i % ring);
                take(i, i % ring);
                {
                    std::lock_guard<std::mutex> g(lock);
                    ++taken;
                }
                changed.notify_all();
            }
        } catch (...) {
            stopAll();
            throw;
        }
    };
    const size_t makers = std::min(ring, coreCount());
    runParallel(makers + 1, [&](size_t k) {
        if (k == makers) taker();
        else maker();
    });
}

// Tests set this above 0 to have every ClaimedParts cut its rows into that many parts, however
// few the rows: a small trace then takes the paths of a long one (part ends anywhere, empty
// parts).
inline size_t forcedParts = 0;

// The rows 0 .. n-1 cut into parts for runClaimed: one part below 2^18 rows, else four per
// core (as many as the rows' 16 bytes each make megabytes, at most).
struct ClaimedParts {
    explicit ClaimedParts(size_t n)
        : rows(n), parts(forcedParts > 0 ? forcedParts : n < (size_t{1} << 18) ? 1 : chunkCount(n * 16) * 4) {}
    size_t begin(size_t i) const { return rows * i / parts; }
    size_t end(size_t i) const { return rows * (i + 1) / parts; }
    size_t rows, parts;
};

// f(k) for each k = 0 .. n-1, the parts of ClaimedParts side by side (f runs on several threads
// at once, each k once).
template <class F>
void eachInParts(size_t n, F&& f) {
    const ClaimedParts parts(n);
    runClaimed(parts.parts, [&](size_t p) {
        for (size_t k = parts.begin(p); k < parts.end(p); ++k) f(k);
    });
}

// f(result, begin, end) for each part of the rows 0 .. n-1, side by side; the parts' results
// in the order of the rows.
template <class R, class F>
std::vector<R> perPart(size_t n, F f) {
    const ClaimedParts parts(n);
    std::vector<R> out(parts.parts);
    runClaimed(parts.parts, [&](size_t p) {
        // each part's result grows apart from its neighbours' (a cache line that two threads
        // write at once would pass between their cores on every write)
        R local{};
        f(local, parts.begin(p), parts.end(p));
        out[p] = std::move(local);
    });
    return out;
}

} // namespace zk
