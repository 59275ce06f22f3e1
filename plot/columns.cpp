#include "plot/columns.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace {

constexpr size_t kNone = std::numeric_limits<size_t>::max();

bool finite(const PixelBar& b) { return std::isfinite(b.from) && std::isfinite(b.to) && std::isfinite(b.height); }

// A bar that shows: a finite one with a count. A bar of 0 stands no higher than its base, so
// that of a bin wide enough for an outline would be a line along the count 0, as if an axis.
bool shows(const PixelBar& b) { return finite(b) && b.height != 0; }

// The columns a narrow bar from a to b (a <= b) shows at, within first .. end - 1: those
// whose middle lies in [a, b), else the one holding the bar's middle; none when those lie
// outside (a bar cut by the frame's edge leaves the columns past the edge to their own bins).
std::pair<int, int> columnsOf(double a, double b, int first, int end) {
    // (a narrow bar that reaches in lies within a few pixels of the frame: its columns fit an int)
    if (!(b > first) || !(a < end)) return {0, 0};
    int c0 = static_cast<int>(std::ceil(a - 0.5)), c1 = static_cast<int>(std::ceil(b - 0.5));
    if (c0 >= c1) {
        c0 = static_cast<int>(std::floor((a + b) / 2));
        c1 = c0 + 1;
    }
    const int lo = std::max(c0, first), hi = std::min(c1, end);
    return lo < hi ? std::pair{lo, hi} : std::pair{0, 0};
}

} // namespace

BarPaint paintOf(size_t count, const PixelBarAt& barAt, int first, int end) {
    BarPaint paint;
    // the bar each column of the frame shows, and its height
    struct Shown {
        size_t bar = kNone;
        double height = 0;
    };
    std::vector<Shown> shown(static_cast<size_t>(std::max(0, end - first)));
    for (size_t i = 0; i < count; ++i) {
        const PixelBar bar = barAt(i);
        if (!shows(bar)) continue;
        const double a = std::min(bar.from, bar.to), b = std::max(bar.from, bar.to);
        if (bar.oneValue) {
            if (a + kValueWidth >= first && a <= end) paint.values.push_back(i);
        } else if (b - a >= kOutlinedWidth) {
            if (b >= first && a <= end)
                paint.whole.push_back({.bar = i, .from = std::max(a, first - 2.0), .to = std::min(b, end + 2.0)});
        } else if (first < end) {
            const auto [c0, c1] = columnsOf(a, b, first, end);
            for (int c = c0; c < c1; ++c) {
                Shown& at = shown[static_cast<size_t>(c - first)];
                if (at.bar == kNone || std::fabs(bar.height) > std::fabs(at.height)) at = {i, bar.height};
            }
        }
    }
    for (size_t k = 0; k < shown.size(); ++k) {
        if (shown[k].bar == kNone) continue;
        const int column = first + static_cast<int>(k);
        if (!paint.columns.empty()) {
            BarPaint::Run& last = paint.columns.back();
            if (last.bar == shown[k].bar && last.first + last.count == column) {
                ++last.count;
                continue;
            }
        }
        paint.columns.push_back({.first = column, .count = 1, .bar = shown[k].bar});
    }
    return paint;
}

double topOf(double base, double top, double height, double up) {
    if (height == 0 || std::fabs(top - base) >= 1) return top;
    return base + (height > 0 ? up : -up);
}

} // namespace zk
