/*
 * Sums bits, rows or distinct ids of the masked rows per interval of length bandi, on a grid
 * running from the earliest to the latest selected time.
 */
#include "graphs/throughput/series.h"

#include "platform/error.h"
#include "platform/numeric.h"
#include "platform/text.h"

#include <cmath>
#include <unordered_set>

namespace zk {

namespace {
constexpr double kMaxIntervals = 10'000'000;
}

Series throughputSeries(const TraceColumns& c, const Mask& m, double bandi, PerInterval what) {
    Series s;
    double a = 0, b = 0;
    bool any = false;
    for (size_t k = 0; k < m.size(); ++k) {
        if (!m[k]) continue;
        const double t = c.C2[k];
        if (!any) a = b = t;
        a = std::min(a, t);
        b = std::max(b, t);
        any = true;
    }
    if (!any) return s;
    // Checked only once a row is selected; a NaN bandi fails the > 0 test and raises as well.
    if (!(bandi > 0) || !std::isfinite(bandi))
        throw Error("ERROR: The interval length " + num2str(bandi) + " is not above 0!");
    if ((b - a) / bandi >= kMaxIntervals)
        throw Error("ERROR: A throughput interval of " + num2str(bandi) + " s gives more than " +
                    num2str(kMaxIntervals) + " intervals!");
    s.x = colon(a, bandi, b);
    // The latest time always ends the grid: a = 0, b = 2.5, bandi = 1 gives 0, 1, 2, 2.5.
    if (s.x.empty() || s.x.back() != b) s.x.push_back(b);
    const size_t n = s.x.size();
    s.y.assign(n, 0);
    std::unordered_set<uint64_t> seen;
    for (size_t k = 0; k < m.size(); ++k) {
        if (!m[k]) continue;
        const double t = c.C2[k];
        double q = std::ceil((t - a) / bandi);
        // The loops correct the clamped ceiling guess to the first point at or above t, so a time
        // on a point counts in the interval ending there.
        size_t i = q <= 0 ? 0 : std::min(static_cast<size_t>(q), n - 1);
        while (i > 0 && t <= s.x[i - 1]) --i;
        while (t > s.x[i]) ++i;
        switch (what) {
        case PerInterval::Bits: s.y[i] += 8 * c.C6[k]; break;
        case PerInterval::Rows: s.y[i] += 1; break;
        case PerInterval::DistinctIds:
            // The key puts the interval in the high bits and the id in the low 32, so each
            // (interval, id) pair adds one only the first time.
            if (seen.insert((static_cast<uint64_t>(i) << 32) ^ static_cast<uint32_t>(c.C12[k])).second) s.y[i] += 1;
            break;
        }
    }
    return s;
}

} // namespace zk
