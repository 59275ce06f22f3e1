/*
 * Builds a 2-D event series in one serial pass over the mask, in trace order. It plots either a
 * running count, a running byte sum, a sequence number or a packet id against event time, or
 * jitter from each pair of consecutive flagged rows.
 */
#include "graphs/counts/series.h"

#include "graphs/events.h"
#include "platform/parallel.h"

namespace zk {

Series eventSeries(const TraceColumns& c, const Mask& m, Value2D v) {
    // the flagged rows in trace order, read straight from the mask
    const size_t n = countOnes(m);
    Series s;
    if (v == Value2D::Jitter && n < 2) return s;
    // Jitter has one point per consecutive pair, so 5 flagged rows give 4 points.
    const size_t points = v == Value2D::Jitter ? n - 1 : n;
    reserveLarge(s.x, points);
    reserveLarge(s.y, points);
    double sum = 0;
    // The value m.size() means no earlier flagged row, so the first flagged row only sets prev.
    size_t prev = m.size();   // jitter: the flagged row before
    for (size_t k = 0; k < m.size(); ++k) {
        if (!m[k]) continue;
        if (v == Value2D::Jitter) {
            if (prev != m.size()) {
                double step = static_cast<double>(c.C11[k]) - c.C11[prev];
                // With sequence numbers going from 3 to 5 and times from 1.0 to 1.4, the point is
                // x 5, y 0.2. A repeated sequence number divides by 1 instead of 0.
                if (step == 0) step = 1;
                s.x.push_back(c.C11[k]);
                s.y.push_back((c.C2[k] - c.C2[prev]) / step);
            }
            prev = k;
            continue;
        }
        s.x.push_back(c.C2[k]);
        switch (v) {
        case Value2D::Count: sum += 1; s.y.push_back(sum); break;
        case Value2D::Bytes: sum += c.C6[k]; s.y.push_back(sum); break;
        case Value2D::Seq: s.y.push_back(c.C11[k]); break;
        case Value2D::Id: s.y.push_back(c.C12[k]); break;
        case Value2D::Jitter: break;
        }
    }
    return s;
}

} // namespace zk
