#include "load/trace.h"

#include "platform/text.h"

#include <algorithm>
#include <cmath>

namespace zk {

namespace {

std::vector<double> distinctSizes(const std::vector<int32_t>& sizes) {
    if (sizes.empty()) return {};
    auto [lo, hi] = std::minmax_element(sizes.begin(), sizes.end());
    const int64_t base = *lo;
    const int64_t range = static_cast<int64_t>(*hi) - base + 1;
    std::vector<double> out;
    if (range <= (int64_t{1} << 26)) {
        std::vector<bool> seen(static_cast<size_t>(range));
        for (int32_t s : sizes) seen[static_cast<size_t>(s - base)] = true;
        for (int64_t i = 0; i < range; ++i)
            if (seen[static_cast<size_t>(i)]) out.push_back(static_cast<double>(base + i));
        return out;
    }
    std::vector<int32_t> copy(sizes);
    std::sort(copy.begin(), copy.end());
    copy.erase(std::unique(copy.begin(), copy.end()), copy.end());
    return std::vector<double>(copy.begin(), copy.end());
}

template <class V>
double maxOf(const V& v, double start) {
    double m = start;
    for (auto x : v) m = std::max(m, static_cast<double>(x));
    return m;
}

} // namespace

std::string listText(const std::vector<std::string>& items) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) out += '|';
        out += '-';
        out += items[i];
    }
    return out;
}

void licz_stale(LoadedTrace& t) {
    TraceColumns& c = t.cols;
    if (t.TRACEFORMAT == 1) {
        for (double& x : c.C9) x = std::trunc(x);
        for (double& x : c.C10) x = std::trunc(x);
    }
    const double inf = -HUGE_VAL;
    t.LNOD = 1 + std::max({maxOf(c.C3, inf), maxOf(c.C4, inf), maxOf(c.C9, inf), maxOf(c.C10, inf)});

    // packet types in the order of their first appearance
    t.PAKIETY.clear();
    std::vector<bool> seen(c.types.size());
    for (uint16_t k : c.C5)
        if (!seen[k]) {
            seen[k] = true;
            t.PAKIETY.push_back(c.types[k]);
            if (t.PAKIETY.size() == c.types.size()) break;
        }
    t.pole = listText(t.PAKIETY);

    t.PAKROZ = distinctSizes(c.C6);
    std::vector<std::string> sizes;
    sizes.reserve(t.PAKROZ.size());
    for (double s : t.PAKROZ) sizes.push_back(num2str(s));
    t.rozpak = listText(sizes);
}

void commitTrace(SharedState& s, LoadedTrace&& t) {
    s.cols = std::move(t.cols);
    s.TRACEFORMAT = t.TRACEFORMAT;
    s.MAC = t.MAC;
    s.FID = std::move(t.FID);
    s.LNOD = t.LNOD;
    s.PAKIETY = std::move(t.PAKIETY);
    s.pole = std::move(t.pole);
    s.PAKROZ = std::move(t.PAKROZ);
    s.rozpak = std::move(t.rozpak);
}

} // namespace zk
