#pragma once
// What the graph commands use of the analysis core (row selection) and of the graph
// framework (description, drawing, files, image), as two small interfaces. The program binds
// them to the real subsystems; tests bind recording fakes, so the command frames and the
// families' computations run without windows.
#include "core/typstart.h"
#include "state/registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QCPAbstractPlottable;

namespace zk {

struct SharedState;

// A square matrix of doubles (the node-pair matrices), row-major, indexed from 0.
struct Matrix {
    size_t n = 0;
    std::vector<double> v;   // n * n elements, row after row
    static Matrix zeros(size_t n) { return Matrix{n, std::vector<double>(n * n, 0.0)}; }
    double& operator()(size_t r, size_t c) { return v[r * n + c]; }
    double operator()(size_t r, size_t c) const { return v[r * n + c]; }
    Matrix transposed() const {
        Matrix t = zeros(n);
        for (size_t r = 0; r < n; ++r)
            for (size_t c = 0; c < n; ++c) t(c, r) = (*this)(r, c);
        return t;
    }
    bool operator==(const Matrix&) const = default;
};

// The values handed to the graph-file writer: the single 0 of an empty graph, the drawn
// x and y of a 2-D graph, or the drawn node-pair matrix of a 3-D graph (rows = row nodes).
struct GraphData {
    enum class Shape { Empty, Points, Cells };
    Shape shape = Shape::Empty;
    std::vector<double> x, y;
    Matrix cells;
    static GraphData empty() { return {}; }
    static GraphData points(std::vector<double> x, std::vector<double> y) {
        return GraphData{Shape::Points, std::move(x), std::move(y), {}};
    }
    static GraphData matrix(Matrix m) { return GraphData{Shape::Cells, {}, {}, std::move(m)}; }
};

// The axis part of a description: a name, a name with an interval length (graphs per
// interval), or the two axis names of a 3-D graph.
struct Axis {
    std::string x;
    std::optional<double> interval;
    std::optional<std::string> y;
    static Axis named(std::string x) { return Axis{std::move(x), std::nullopt, std::nullopt}; }
    static Axis perInterval(std::string x, double interval) { return Axis{std::move(x), interval, std::nullopt}; }
    static Axis pair(std::string x, std::string y) { return Axis{std::move(x), std::nullopt, std::move(y)}; }
};

// What was drawn: the graph's handle and the values as drawn (after the logarithmic axes).
using PlotHandle = QCPAbstractPlottable*;
struct Drawn {
    PlotHandle plot = nullptr;
    std::vector<double> x, y;
};

// The analysis core as the graph commands use it.
class CoreOps {
public:
    virtual ~CoreOps() = default;
    virtual Mask typstart(Handles* handles, Mode mode) = 0;
    virtual Mask sendMac0() = 0;
};

// The analysis core itself, on one shared state.
class CoreOnState : public CoreOps {
public:
    explicit CoreOnState(SharedState& st) : st_(st) {}
    Mask typstart(Handles* handles, Mode mode) override;
    Mask sendMac0() override;
private:
    SharedState& st_;
};

// The graph framework as the graph commands use it.
class GraphOps {
public:
    virtual ~GraphOps() = default;
    virtual void czyscosie() = 0;
    // Returns (czy, opis).
    virtual std::pair<bool, std::string> czyopis(const Axis& x, const CommandCall& call) = 0;
    virtual Drawn rysuj(const std::vector<double>& x, const std::vector<double>& y, Handles* handles) = 0;
    // Draws the matrix as 3-D bars and returns the values drawn.
    virtual Matrix rysuj3d(const Matrix& m, Handles* handles) = 0;
    virtual PlotHandle wykrespusty(Handles* handles) = 0;
    virtual void zapiszWykres(const GraphData& data, const std::string& opis, Handles* handles) = 0;
    virtual void plotInfo(const std::string& opis, const Value& event, PlotHandle h, Handles* handles) = 0;
    virtual void xylabel(const std::string& xl, const std::string& yl, Handles* handles) = 0;
    virtual void zapiszWykresJpg(const std::string& opis, Handles* handles) = 0;
    // The 3-D steps done on the axes themselves: hold off before drawing; after drawing the
    // title, the tick labels 0 .. n of both horizontal axes, rotation on, zoom off, tight axes.
    virtual void holdOff() = 0;
    virtual void finish3d(const std::string& title, size_t n, Handles* handles) = 0;
};

struct Services {
    CoreOps* core = nullptr;
    GraphOps* graph = nullptr;
};

// The services the registered commands use; tests may replace them.
Services& services();
CoreOps& coreOps();    // raises zk::Error when none is bound
GraphOps& graphOps();  // raises zk::Error when none is bound

} // namespace zk
