#include "load/trace.h"

#include "load/reader.h"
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
double maxOf(const V& v) {
    double m = -HUGE_VAL;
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
    // the four columns side by side
    double top[4];
    runParallel(4, [&](size_t i) {
        if (i == 0) top[0] = maxOf(c.C3);
        if (i == 1) top[1] = maxOf(c.C4);
        for (int k : {2, 3}) {
            if (i != static_cast<size_t>(k)) continue;
            std::vector<double>& v = k == 2 ? c.C9 : c.C10;
            if (t.TRACEFORMAT == 1)
                for (double& x : v) x = std::trunc(x);
            top[k] = maxOf(v);
        }
    });
    t.LNOD = 1 + std::max({top[0], top[1], top[2], top[3]});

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
