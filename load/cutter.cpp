#include "load/cutter.h"

#include "platform/error.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zk {

std::optional<std::string_view> tryWytnij(std::string_view line, std::string_view key, size_t lx, char stop) {
    return cutAt(line, line.find(key), lx, stop);
}

std::optional<std::string_view> cutAt(std::string_view line, size_t k, size_t lx, char stop) {
    if (k == std::string_view::npos) return std::nullopt;
    size_t p = k + lx;
    if (p > line.size()) return std::nullopt;
    // values are short: a plain scan beats a library search here
    size_t q = p;
    while (q < line.size() && line[q] != stop) ++q;
    if (q == line.size()) return std::nullopt;
    return line.substr(p, q - p);
}

std::string_view wytnij(std::string_view line, std::string_view key, size_t lx, char stop) {
    return wytnijAt(line, key, line.find(key), lx, stop);
}

std::string_view wytnijAt(std::string_view line, std::string_view key, size_t keyAt, size_t lx, char stop) {
    if (auto v = cutAt(line, keyAt, lx, stop)) return *v;
    if (keyAt == std::string_view::npos)
        throw Error("the line holds no " + std::string(key) + " field");
    throw Error("the " + std::string(key) + " field has no end (\"" + std::string(1, stop) + "\" missing)");
}

void Blanks::of(std::string_view line) {
    pos_.clear();
    const char* b = line.data();
    const size_t n = line.size();
    size_t i = 0;
#if defined(__SSE2__)
    // sixteen characters at a time: a mask of the blanks among them
    const __m128i blank = _mm_set1_epi8(' ');
    for (; i + 16 <= n; i += 16) {
        auto m = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), blank)));
        for (; m; m &= m - 1) pos_.push_back(static_cast<uint32_t>(i + static_cast<size_t>(__builtin_ctz(m))));
    }
#endif
    for (; i < n; ++i)
        if (b[i] == ' ') pos_.push_back(static_cast<uint32_t>(i));
}

size_t Blanks::operator()(size_t k) const {
    if (k < 1 || k > pos_.size())
        throw Error("the line has " + std::to_string(pos_.size()) + " blanks, blank " + std::to_string(k) +
                    " is needed");
    return pos_[k - 1];
}

void Blanks::drop(size_t k) {
    if (k >= 1 && k <= pos_.size()) pos_.erase(pos_.begin() + static_cast<long>(k - 1));
}

std::string_view Blanks::between(std::string_view line, size_t j, size_t k) const {
    size_t a = (*this)(j), b = (*this)(k);
    if (b <= a) return {};
    return line.substr(a + 1, b - a - 1);
}

std::string_view span(std::string_view line, size_t a, size_t b) {
    // a range that ends before it starts holds no character, wherever it lies
    if (a > b) return {};
    if (b >= line.size()) throw Error("the line is too short for its fields");
    return line.substr(a, b + 1 - a);
}

std::optional<double> readNumber(std::string_view t) {
    if (t.empty()) return std::nullopt;
    const char* b = t.data();
    const char* e = b + t.size();
    if (*b == '+') ++b;
    // decimal literals only: from_chars would also take "inf" and "nan"
    const char* d = b;
    if (d < e && *d == '-') ++d;
    if (d == e || !(std::isdigit(static_cast<unsigned char>(*d)) || *d == '.')) return std::nullopt;
    double v = 0;
    auto r = std::from_chars(b, e, v, std::chars_format::general);
    if (r.ec != std::errc() || r.ptr != e) return std::nullopt;
    return v;
}

std::optional<int64_t> readHex(std::string_view t) {
    if (t.empty()) return std::nullopt;
    const char* b = t.data();
    const char* e = b + t.size();
    bool neg = *b == '-';
    if (neg) ++b;
    uint64_t v = 0;
    auto r = std::from_chars(b, e, v, 16);
    if (b == e || r.ec != std::errc() || r.ptr != e || v > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
}

bool lineStarts(std::string_view line, std::string_view set) {
    return line.size() >= 2 && line[1] == ' ' && set.find(line[0]) != std::string_view::npos;
}

size_t countOf(std::string_view text, char c) {
    return static_cast<size_t>(std::count(text.begin(), text.end(), c));
}

std::string_view withoutLineEnd(std::string_view line) {
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

} // namespace zk
