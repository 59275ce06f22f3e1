#pragma once
// Finding characters in a text sixteen bytes at a time: one vector compare per character
// gives a mask of the places that hold it. The readers that cut lines at blanks, tags or line
// ends use these, so the vector code stays in one place; without SSE2 the same masks are
// made byte by byte.
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

// Sixteen bytes, loaded once and compared with one character after another.
class Bytes16 {
public:
    explicit Bytes16(const char* p)
#if defined(__SSE2__)
        : v_(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)))
#else
        : p_(p)
#endif
    {
    }
    // Bit k is set when byte k is c.
    unsigned placesOf(char c) const {
#if defined(__SSE2__)
        return static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v_, _mm_set1_epi8(c))));
#else
        unsigned m = 0;
        for (unsigned k = 0; k < 16; ++k) m |= static_cast<unsigned>(p_[k] == c) << k;
        return m;
#endif
    }

private:
#if defined(__SSE2__)
    __m128i v_;
#else
    const char* p_;
#endif
};

// Sixty-four bytes, loaded once.
class Bytes64 {
public:
    explicit Bytes64(const char* p) : part_{Bytes16(p), Bytes16(p + 16), Bytes16(p + 32), Bytes16(p + 48)} {}
    // Bit k is set when byte k is c.
    uint64_t placesOf(char c) const {
        uint64_t m = 0;
        for (unsigned k = 0; k < 4; ++k) m |= static_cast<uint64_t>(part_[k].placesOf(c)) << (16 * k);
        return m;
    }

private:
    Bytes16 part_[4];
};

// Calls visit(i) for every i in [0, n) where text[i] is c, in ascending order.
template <class Visit>
void forEachPlaceOf(const char* text, size_t n, char c, Visit&& visit) {
    size_t i = 0;
    for (; i + 16 <= n; i += 16)
        for (unsigned m = Bytes16(text + i).placesOf(c); m; m &= m - 1)
            visit(i + static_cast<size_t>(__builtin_ctz(m)));
    for (; i < n; ++i)
        if (text[i] == c) visit(i);
}

} // namespace zk
