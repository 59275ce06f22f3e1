#include "plot/lines.h"

#include "platform/parallel.h"
#include "platform/text.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace zk {

namespace {

// A growing text whose characters are written before they are read (never cleared). Each
// starts a cache line of its own: the texts of a ring are written on several cores at once.
class alignas(64) Text {
public:
    // Where the next n characters may go.
    char* room(size_t n) {
        if (used_ + n > cap_) grow(used_ + n);
        return data_.get() + used_;
    }
    void commit(char* end) { used_ = static_cast<size_t>(end - data_.get()); }
    void clear() { used_ = 0; }
    std::string_view view() const { return {data_.get(), used_}; }

private:
    void grow(size_t need) {
        const size_t cap = std::max(need, 2 * cap_);
        auto bigger = std::make_unique_for_overwrite<char[]>(cap);
        if (used_ > 0) std::memcpy(bigger.get(), data_.get(), used_);
        data_ = std::move(bigger);
        cap_ = cap;
    }
    std::unique_ptr<char[]> data_;
    size_t cap_ = 0, used_ = 0;
};

// Lines 0 .. n-1, line k written by line(k, at) at `at`, which has `room` characters of room,
// returning its end. Parts of partLines lines are formatted on every core, each into one of a
// ring of texts, while the calling thread hands the finished ones on in order; a text is
// formatted again once it has been handed on.
template <class Line>
void formatLines(size_t n, size_t room, size_t partLines, Line line, const TextSink& sink) {
    partLines = std::max<size_t>(1, partLines);
    const size_t parts = n / partLines + (n % partLines != 0);
    std::vector<Text> text(std::min(parts, 2 * coreCount()));
    makeInOrder(
        parts, text.size(),
        [&](size_t part, size_t slot) {
            Text& t = text[slot];
            t.clear();
            const size_t a = part * partLines, b = std::min(n, a + partLines);
            for (size_t k = a; k < b; ++k) t.commit(line(k, t.room(room)));
        },
        [&](size_t, size_t slot) { sink(text[slot].view()); });
}

// Numbers in the fixed form separated by single blanks, and the line feed.
char* numbers(char* p, std::initializer_list<double> values, int prec) {
    for (double v : values) {
        p = writeFixed(p, v, prec);
        *p++ = ' ';
    }
    p[-1] = '\n';
    return p;
}

} // namespace

void pointLines(const std::vector<double>& x, const std::vector<double>& y, int prec, const TextSink& sink,
                size_t partLines) {
    formatLines(x.size(), 2 * (numberRoom(prec) + 1), partLines,
                [&](size_t k, char* at) { return numbers(at, {x[k], y[k]}, prec); }, sink);
}

void cellLines(const Matrix& m, int prec, const TextSink& sink, size_t partLines) {
    formatLines(m.n * m.n, 3 * (numberRoom(prec) + 1), partLines,
                [&](size_t k, char* at) {
                    const size_t i = k / m.n, j = k % m.n;
                    return numbers(at, {static_cast<double>(i), static_cast<double>(j), m.v[k]}, prec);
                },
                sink);
}

} // namespace zk
