#include "graphs/counts/series.h"

#include "graphs/events.h"

namespace zk {

namespace {

Series jitter(const TraceColumns& c, const std::vector<size_t>& rows) {
    Series s;
    if (rows.size() < 2) return s;
    s.x.reserve(rows.size() - 1);
    s.y.reserve(rows.size() - 1);
    for (size_t k = 1; k < rows.size(); ++k) {
        const size_t a = rows[k - 1], b = rows[k];
        double step = static_cast<double>(c.C11[b]) - c.C11[a];
        if (step == 0) step = 1;
        s.x.push_back(c.C11[b]);
        s.y.push_back((c.C2[b] - c.C2[a]) / step);
    }
    return s;
}

} // namespace

Series eventSeries(const TraceColumns& c, const Mask& m, Value2D v) {
    const std::vector<size_t> rows = positions(m);
    if (v == Value2D::Jitter) return jitter(c, rows);
    Series s;
    s.x.reserve(rows.size());
    s.y.reserve(rows.size());
    double sum = 0;
    for (size_t k : rows) {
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
