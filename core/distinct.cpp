#include "core/distinct.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace zk {

namespace {

// Equal values share one bit pattern: -0 is taken as 0 and every NaN as one NaN.
uint64_t bitsOf(double v) {
    if (std::isnan(v)) v = std::numeric_limits<double>::quiet_NaN();
    if (v == 0) v = 0.0;
    uint64_t b;
    std::memcpy(&b, &v, sizeof b);
    return b;
}

uint64_t mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xbf58476d1ce4e5b9ull;
    h ^= h >> 27;
    h *= 0x94d049bb133111ebull;
    return h ^ (h >> 31);
}

bool sameValue(double a, double b) { return a == b || (std::isnan(a) && std::isnan(b)); }

} // namespace

// A set of bit patterns with open addressing, grown to keep it at most half full.
class BitSet64 {
public:
    // Adds b; false when it was there already.
    bool insert(uint64_t b) {
        if (2 * (count_ + 1) > keys_.size()) grow();
        return place(b);
    }
private:
    bool place(uint64_t b) {
        const size_t m = keys_.size() - 1;
        for (size_t i = mix(b) & m;; i = (i + 1) & m) {
            if (!used_[i]) {
                used_[i] = 1;
                keys_[i] = b;
                ++count_;
                return true;
            }
            if (keys_[i] == b) return false;
        }
    }
    void grow() {
        std::vector<uint64_t> keys = std::move(keys_);
        std::vector<uint8_t> used = std::move(used_);
        keys_.assign(std::max<size_t>(16, 2 * keys.size()), 0);
        used_.assign(keys_.size(), 0);
        count_ = 0;
        for (size_t i = 0; i < keys.size(); ++i)
            if (used[i]) place(keys[i]);
    }
    std::vector<uint64_t> keys_;
    std::vector<uint8_t> used_;
    size_t count_ = 0;
};

// Whole numbers in a range not much wider than their count (packet ids, node numbers):
// one flag per value of the range instead of a hash set.
bool narrowWholeNumbers(const std::vector<double>& x, int64_t& lo, int64_t& hi) {
    if (x.empty()) return false;
    double mn = x[0], mx = x[0];
    for (double v : x) {
        if (!(v == std::floor(v)) || std::fabs(v) > 9e15) return false;   // NaN, inf, fractions
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    lo = static_cast<int64_t>(mn);
    hi = static_cast<int64_t>(mx);
    return hi - lo < 4 * static_cast<int64_t>(x.size()) + 4096;
}

std::vector<double> usunpowt(const std::vector<double>& x) {
    std::vector<double> out;
    int64_t lo = 0, hi = 0;
    if (narrowWholeNumbers(x, lo, hi)) {
        std::vector<uint8_t> seen(static_cast<size_t>(hi - lo + 1), 0);
        for (double v : x) {
            uint8_t& f = seen[static_cast<size_t>(static_cast<int64_t>(v) - lo)];
            if (!f) {
                f = 1;
                out.push_back(v);
            }
        }
        std::reverse(out.begin(), out.end());
        return out;
    }
    BitSet64 seen;
    for (double v : x)
        if (seen.insert(bitsOf(v))) out.push_back(v);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) {
    std::vector<std::array<double, 2>> table;
    if (x.empty()) return table;
    std::vector<double> v = x;
    std::sort(v.begin(), v.end(), [](double a, double b) {   // NaNs last, as one value
        if (std::isnan(a)) return false;
        return std::isnan(b) || a < b;
    });
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (size_t i = 0; i < v.size();) {
        size_t j = i + 1;
        while (j < v.size() && sameValue(v[j], v[i])) ++j;
        sum += static_cast<double>(j - i) / n;
        table.push_back({v[i], sum});
        i = j;
    }
    return table;
}

} // namespace zk
