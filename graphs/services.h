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

namespace zk {

struct SharedState;

// An n x n node-pair matrix, row-major: at(r, c) is the cell of row node r, column node c.
struct Matrix {
    size_t n = 0;
    std::vector<double> v;
    Matrix() = default;
    explicit Matrix(size_t size) : n(size), v(size * size, 0.0) {}
    double& at(size_t r, size_t c) { return v[r * n + c]; }
    double at(size_t r, size_t c) const { return v[r * n + c]; }
    Matrix transposed() const;
};

// The values handed to the graph-file writer: the single 0 of an empty graph, the drawn
// x and y columns of a 2-D graph, or the drawn matrix of a 3-D graph.
struct GraphData {
    enum class Shape { Empty, XY, Pairs } shape = Shape::Empty;
    std::vector<double> x, y;
    Matrix m;
    static GraphData empty() { return {}; }
};

// The x-axis part of a description: a name, a name with an interval length (graphs per
// interval), or the two axis names of a 3-D graph.
struct AxisPart {
    std::string x;
    std::optional<double> interval;
    std::optional<std::string> y;
};

// The handle of what was drawn (a line, bars, 3-D bars or the empty line).
using PlotHandle = int64_t;

struct Drawn2D {
    PlotHandle h = 0;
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
    virtual std::pair<bool, std::string> czyopis(const AxisPart& x, const CommandCall& call) = 0;
    virtual Drawn2D rysuj(const std::vector<double>& x, const std::vector<double>& y, Handles* handles) = 0;
    // Draws the matrix as 3-D bars and returns the values drawn.
    virtual Matrix rysuj3d(const Matrix& m, Handles* handles) = 0;
    virtual PlotHandle wykrespusty(Handles* handles) = 0;
    virtual void zapiszWykres(const GraphData& data, const std::string& opis, Handles* handles) = 0;
    virtual void plotInfo(const std::string& opis, const Value& event, PlotHandle h, Handles* handles) = 0;
    virtual void xylabel(const std::string& xl, const std::string& yl, Handles* handles) = 0;
    virtual void zapiszWykresJpg(const std::string& opis, Handles* handles) = 0;
    // The 3-D steps done on the axes themselves.
    virtual void holdOff() = 0;
    virtual void title(const std::string& text) = 0;
    virtual void pairTickLabels(size_t lnod) = 0;   // 0 .. lnod on both horizontal axes
    virtual void rotateOnZoomOffTight() = 0;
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
