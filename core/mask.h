#pragma once
// Flag columns over the trace rows, and lists whose new entries are written before they are
// read.
#include "platform/parallel.h"

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace zk {

// Leaves new elements uninitialised (a mask is written whole right after it is made); long
// lists get huge pages.
template <class T>
struct NoInitAllocator : std::allocator<T> {
    T* allocate(size_t n) {
        T* p = std::allocator<T>::allocate(n);
        adviseHugePages(p, n * sizeof(T));
        return p;
    }
    template <class U>
    struct rebind { using other = NoInitAllocator<U>; };
    NoInitAllocator() = default;
    template <class U>
    NoInitAllocator(const NoInitAllocator<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept { ::new (static_cast<void*>(p)) U; }
    template <class U, class... A>
    void construct(U* p, A&&... a) { ::new (static_cast<void*>(p)) U(std::forward<A>(a)...); }
};

// One flag (0 or 1) per trace row, in trace order.
using Mask = std::vector<uint8_t, NoInitAllocator<uint8_t>>;

// A list whose new entries are left uninitialised until they are written.
template <class T>
using RawList = std::vector<T, NoInitAllocator<T>>;

} // namespace zk
