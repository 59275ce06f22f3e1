#pragma once
// What the end-to-end tests of the graphs by packet size share: the 60 throughput-by-size
// commands read from their names, and the check of a graph data file drawn against the
// packet sizes. The values come from the reference model (tests/support/reference).
#include "counts_e2e.h"
#include "tests/support/reference/measures.h"
#include "tests/support/reference/throughput.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

namespace bysize_e2e {

using namespace reference;

// A selected line (time, size in bytes, packet id).
using Sized = Timed;

// The 60 throughput-by-size commands: reduction, event, scope and unit, from the name.
struct ThroughputTag {
    std::string tag;
    Reduce red;
    Kind kind;
    bool node;
    bool packets;
};

inline std::vector<ThroughputTag> throughputTags() {
    std::vector<ThroughputTag> out;
    const std::pair<const char*, Reduce> reds[] = {{"size_band", Reduce::Mean}, {"smin_band", Reduce::Min}, {"smax_band", Reduce::Max}};
    const std::pair<const char*, Kind> kinds[] = {{"g", Kind::Generated}, {"s", Kind::Sent}, {"r", Kind::Received},
                                                  {"d", Kind::Dropped}, {"f", Kind::Forwarded}};
    for (auto& [prefix, red] : reds)
        for (auto& [letter, kind] : kinds)
            for (bool node : {true, false})
                for (bool packets : {false, true})
                    out.push_back({std::string(prefix) + letter + (node ? "" : "n") + (packets ? "pak" : "bit"), red,
                                   kind, node, packets});
    return out;
}

// The packet counts that may count each packet id once.
inline bool countsOnce(Kind k) { return k == Kind::Received || k == Kind::Dropped || k == Kind::Forwarded; }

// ---- files ---------------------------------------------------------------------------

// The distinct sizes of the lines, ascending.
inline std::vector<double> sizesOf(const std::vector<Line>& lines) {
    std::set<double> s;
    for (const Line& l : lines) s.insert(l.size);
    return {s.begin(), s.end()};
}

// The graph data file `stem` of a graph by size: every size of `sizes` (or, when `sizes` is
// empty, the ascending sizes the file holds, which must include every size of `want`) with
// the value of `want`, 0 for the others; with logY only the sizes of positive value, as
// their natural logarithms. An empty `want` (nothing selected, no value) expects the empty
// graph: the single value 0.
inline void expectBySize(const zktest::RunResult& r, const std::string& plik, const std::string& stem,
                         const std::vector<double>& sizes, const BySize& want, bool logY = false) {
    SCOPED_TRACE(stem);
    const std::string name = plik + "-" + stem + ".zkn";
    ASSERT_TRUE(r.hasFile(name)) << r.out;
    const auto rows = numbers(r.file(name));
    if (want.empty()) {
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], std::vector<double>{0});
        return;
    }
    std::vector<double> x = sizes;
    if (x.empty()) {
        for (const auto& row : rows)
            if (!row.empty()) x.push_back(row[0]);
        EXPECT_TRUE(std::is_sorted(x.begin(), x.end()));
        for (auto& [size, v] : want) EXPECT_TRUE(std::count(x.begin(), x.end(), size)) << "size " << size;
    }
    std::vector<std::pair<double, double>> points;
    for (double s : x) {
        const auto it = want.find(s);
        const double v = it == want.end() ? 0 : it->second;
        if (logY && v <= 0) continue;
        points.push_back({s, logY ? std::log(v) : v});
    }
    ASSERT_EQ(rows.size(), points.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        ASSERT_EQ(rows[k].size(), 2u);
        EXPECT_NEAR(rows[k][0], points[k].first, 1e-9) << "point " << k;
        EXPECT_NEAR(rows[k][1], points[k].second, 1e-7 * std::max(1.0, std::fabs(points[k].second))) << "size "
                                                                                                   << points[k].first;
    }
}

} // namespace bysize_e2e
