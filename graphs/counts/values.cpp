#include "graphs/counts/values.h"

#include "platform/parallel.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace zk {

namespace {

// The jitter of the flagged rows: each one against the flagged row before it.
Series jitterSeries(const TraceColumns& c, const Mask& m) {
    const size_t n = countOnes(m);
    Series s;
    if (n < 2) return s;
    reserveLarge(s.x, n - 1);
    reserveLarge(s.y, n - 1);
    size_t prev = m.size();
    for (size_t k = 0; k < m.size(); ++k) {
        if (!m[k]) continue;
        if (prev != m.size()) {
            double step = static_cast<double>(c.C11[k]) - c.C11[prev];
            if (step == 0) step = 1;
            s.x.push_back(c.C11[k]);
            s.y.push_back((c.C2[k] - c.C2[prev]) / step);
        }
        prev = k;
    }
    return s;
}

// The flagged rows of one part of the mask, and the bytes they carry.
struct PartRows {
    size_t rows = 0;
    int64_t bytes = 0;
};

} // namespace

Series eventSeries(const TraceColumns& c, const Mask& m, Value2D v) {
    if (v == Value2D::Jitter) return jitterSeries(c, m);
    // the flagged rows in trace order, read straight from the mask in parts side by side:
    // each part counts its rows and bytes, then writes its points from its first place on;
    // the running byte sum is kept in whole numbers, so it does not depend on the parts
    const ClaimedParts parts(m.size());
    std::vector<PartRows> before(parts.parts + 1);
    runClaimed(parts.parts, [&](size_t p) {
        PartRows r;   // kept apart from the other parts' counts while it grows
        for (size_t k = parts.begin(p); k < parts.end(p); ++k)
            if (m[k]) {
                ++r.rows;
                r.bytes += c.C6[k];
            }
        before[p + 1] = r;
    });
    for (size_t p = 1; p <= parts.parts; ++p) {
        before[p].rows += before[p - 1].rows;
        before[p].bytes += before[p - 1].bytes;
    }
    Series s;
    resizeLarge(s.x, before.back().rows);
    resizeLarge(s.y, before.back().rows);
    runClaimed(parts.parts, [&](size_t p) {
        size_t at = before[p].rows;
        int64_t bytes = before[p].bytes;
        for (size_t k = parts.begin(p); k < parts.end(p); ++k) {
            if (!m[k]) continue;
            s.x[at] = c.C2[k];
            switch (v) {
            case Value2D::Count: s.y[at] = static_cast<double>(at + 1); break;
            case Value2D::Bytes: bytes += c.C6[k]; s.y[at] = static_cast<double>(bytes); break;
            case Value2D::Seq: s.y[at] = c.C11[k]; break;
            case Value2D::Id: s.y[at] = c.C12[k]; break;
            case Value2D::Jitter: break;
            }
            ++at;
        }
    });
    return s;
}

namespace {

enum class NodeCol { None, C3, C4, C7, C8, C9, C10 };

double nodeValue(const TraceColumns& c, NodeCol col, size_t k) {
    switch (col) {
    case NodeCol::C3: return c.C3[k];
    case NodeCol::C4: return c.C4[k];
    case NodeCol::C7: return c.C7[k];
    case NodeCol::C8: return c.C8[k];
    case NodeCol::C9: return c.C9[k];
    case NodeCol::C10: return c.C10[k];
    case NodeCol::None: break;
    }
    return 0;
}

// Which columns name a row's row node and column node; a second column, when given, must
// hold the same node.
struct CellRule {
    NodeCol row, rowAlso, col, colAlso;
    bool diagonal = false;   // rows with equal row and column node are counted
};

// The cell of row k, or false when it falls into none (a node outside 0 .. lnod-1, a mark,
// a second column that disagrees, or the diagonal where it is not counted).
bool cellOf(const TraceColumns& c, const CellRule& rule, size_t k, size_t lnod, size_t& cell) {
    const double r = nodeValue(c, rule.row, k);
    const double col = nodeValue(c, rule.col, k);
    if (rule.rowAlso != NodeCol::None && nodeValue(c, rule.rowAlso, k) != r) return false;
    if (rule.colAlso != NodeCol::None && nodeValue(c, rule.colAlso, k) != col) return false;
    auto inRange = [&](double v) { return v >= 0 && v < static_cast<double>(lnod) && v == std::floor(v); };
    if (!inRange(r) || !inRange(col)) return false;
    if (!rule.diagonal && r == col) return false;
    cell = static_cast<size_t>(r) * lnod + static_cast<size_t>(col);
    return true;
}

// Distinct packet ids of m per cell.
Matrix idsPerCell(const TraceColumns& c, const Mask& m, const CellRule& rule, size_t lnod) {
    Matrix out = Matrix::zeros(lnod);
    std::vector<std::pair<size_t, int32_t>> ids;
    size_t cell = 0;
    for (size_t k = 0; k < m.size(); ++k)
        if (m[k] && cellOf(c, rule, k, lnod, cell)) ids.emplace_back(cell, c.C12[k]);
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    for (auto& [where, id] : ids) out.v[where] += 1;
    return out;
}

// Most cells whose counts are taken in parts side by side, a matrix per part.
constexpr size_t kCellsInParts = size_t{1} << 16;

// Rows (or bytes, or distinct packet ids) of m per cell.
Matrix fill(const TraceColumns& c, const Mask& m, const CellRule& rule, size_t lnod, bool bytes, bool countOnce) {
    if (countOnce) return idsPerCell(c, m, rule, lnod);
    auto add = [&](Matrix& to, size_t b, size_t e) {
        size_t cell = 0;
        for (size_t k = b; k < e; ++k)
            if (m[k] && cellOf(c, rule, k, lnod, cell)) to.v[cell] += bytes ? c.C6[k] : 1;
    };
    Matrix out = Matrix::zeros(lnod);
    if (lnod * lnod > kCellsInParts) {
        add(out, 0, m.size());
        return out;
    }
    // counts and byte sums are whole numbers far below 2^53: the order of adding leaves them
    for (const Matrix& part : perPart<Matrix>(m.size(), [&](Matrix& to, size_t b, size_t e) {
             to = Matrix::zeros(lnod);
             add(to, b, e);
         }))
        for (size_t i = 0; i < out.v.size(); ++i) out.v[i] += part.v[i];
    return out;
}

bool any(const Mask& m) { return std::find(m.begin(), m.end(), 1) != m.end(); }

Mask receivedPairRows(const TraceColumns& c, const EventOptions& o, Mask m) {
    return narrow(receivedRowsRule(c, o, std::move(m)), [&](size_t k) { return c.C1[k] == 'r'; });
}

// The sent rows of the sent matrix (and of the lost matrix without direct connection).
Mask sentPairRows(const TraceColumns& c, const EventOptions& o, CoreOps& core, Mask m) {
    if (o.format == 1) return narrow(std::move(m), [&](size_t k) { return c.C1[k] == '-' && c.C8[k] != -2; });
    m = both(std::move(m), wirelessSendRows(c, o, core, true));
    return narrow(std::move(m), [&](size_t k) { return c.C7[k] != -1 && (!o.mac || c.C7[k] != -3); });
}

Mask forwardPairRows(const TraceColumns& c, const EventOptions& o, Mask m) {
    if (o.format == 1) return narrow(std::move(m), [&](size_t k) { return c.C1[k] == '-' && c.C8[k] != -2; });
    return narrow(std::move(m), [&](size_t k) { return c.C1[k] == 'f'; });
}

Matrix lost(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles, bool bytes, size_t lnod) {
    const bool wired = o.format == 1;
    // the receptions are those of the received matrix (at MAC level in a trace with MAC-level
    // rows), the sends those of the sent matrix or, hop by hop, of the forwarded matrix
    const Mask matrix = core.typstart(handles, Mode::Matrix);
    const Mask received = receivedPairRows(c, o, matrix);
    Mask sent;
    CellRule sentRule, receivedRule;
    if (o.directcon) {
        sent = forwardPairRows(c, o, core.typstart(handles, Mode::MatrixForwards));
        sentRule = {NodeCol::C3, NodeCol::None, wired ? NodeCol::C4 : NodeCol::C7, NodeCol::None};
        receivedRule = {NodeCol::C3, NodeCol::None, NodeCol::C4, NodeCol::None};
    } else {
        sent = sentPairRows(c, o, core, matrix);
        sentRule = {NodeCol::C3, wired ? NodeCol::C9 : NodeCol::None, NodeCol::C10, NodeCol::None};
        receivedRule = {NodeCol::C9, NodeCol::None, NodeCol::C4, NodeCol::C10};
    }
    Matrix out = Matrix::zeros(lnod);
    if (!any(sent)) return out;
    const Matrix s = fill(c, sent, sentRule, lnod, bytes, false);
    const Matrix r = fill(c, received, receivedRule, lnod, bytes, false);
    for (size_t i = 0; i < out.v.size(); ++i) out.v[i] = std::max(0.0, s.v[i] - r.v[i]);
    return out;
}

} // namespace

Matrix pairMatrix(const TraceColumns& c, const EventOptions& o, CoreOps& core, Handles* handles,
                  PairKind kind, bool bytes, bool countOnce, size_t lnod) {
    if (o.format != 1 && o.format != 2) return Matrix::zeros(lnod);
    if (kind == PairKind::Lost) return lost(c, o, core, handles, bytes, lnod);
    const bool wired = o.format == 1;
    Mask m;
    CellRule rule{};
    switch (kind) {
    case PairKind::Sent:
    case PairKind::Generated:
        m = core.typstart(handles, Mode::Matrix);
        if (kind == PairKind::Sent) m = sentPairRows(c, o, core, std::move(m));
        else if (wired) m = narrow(std::move(m), [&](size_t k) { return c.C1[k] == '+'; });
        else m = both(std::move(m), wirelessSendRows(c, o, core, false));
        rule = {NodeCol::C3, wired ? NodeCol::C9 : NodeCol::None, NodeCol::C10, NodeCol::None};
        countOnce = false;
        break;
    case PairKind::Forwarded:
        m = forwardPairRows(c, o, core.typstart(handles, Mode::MatrixForwards));
        rule = {NodeCol::C3, NodeCol::None, wired ? NodeCol::C4 : NodeCol::C7, NodeCol::None};
        break;
    case PairKind::Received:
        m = receivedPairRows(c, o, core.typstart(handles, Mode::Matrix));
        rule = o.directcon ? CellRule{NodeCol::C4, NodeCol::None, NodeCol::C3, NodeCol::None}
                           : CellRule{NodeCol::C4, NodeCol::C10, NodeCol::C9, NodeCol::None};
        break;
    case PairKind::Dropped:
        m = narrow(core.typstart(handles, Mode::Drops), [&](size_t k) { return c.C1[k] == 'd'; });
        rule = o.directcon ? CellRule{NodeCol::C3, NodeCol::None, wired ? NodeCol::C8 : NodeCol::C4, NodeCol::None, true}
                           : CellRule{NodeCol::C3, NodeCol::None, NodeCol::C9, NodeCol::None, true};
        break;
    case PairKind::Lost:
        break;
    }
    return fill(c, m, rule, lnod, bytes, countOnce && !bytes);
}

} // namespace zk
