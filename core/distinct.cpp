#include "core/distinct.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace zk {

namespace {
// Hashes -0 and 0 alike and all NaNs alike, so equal values share one entry.
struct ValueHash {
    size_t operator()(double v) const {
        if (std::isnan(v)) return 0x9e3779b9u;
        return std::hash<double>{}(v == 0 ? 0.0 : v);
    }
};
struct ValueEq {
    bool operator()(double a, double b) const { return a == b || (std::isnan(a) && std::isnan(b)); }
};
} // namespace

std::vector<double> usunpowt(const std::vector<double>& x) {
    std::unordered_set<double, ValueHash, ValueEq> seen;
    seen.reserve(x.size());
    std::vector<double> out;
    for (double v : x)
        if (seen.insert(v).second) out.push_back(v);
    std::reverse(out.begin(), out.end());
    return out;
}

std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) {
    std::vector<std::array<double, 2>> fe;
    if (x.empty()) return fe;
    std::vector<double> v = x;
    std::sort(v.begin(), v.end(), [](double a, double b) {   // NaNs last, as one value
        if (std::isnan(a)) return false;
        return std::isnan(b) || a < b;
    });
    const double n = static_cast<double>(x.size());
    double sum = 0;
    for (size_t i = 0; i < v.size();) {
        size_t j = i + 1;
        while (j < v.size() && ValueEq{}(v[j], v[i])) ++j;
        sum += static_cast<double>(j - i) / n;
        fe.push_back({v[i], sum});
        i = j;
    }
    return fe;
}

} // namespace zk
