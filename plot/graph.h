#pragma once
// The graph framework as the graph commands use it: the description and the graph list
// (czyopis), drawing (rysuj, rysuj3d, wykrespusty), finishing (plot_info, finish3d, xylabel),
// the graph files (zapisz_wykres) and the image (zapisz_wykres_jpg), the redraw. Every
// function takes the shared state and the graph window's record.
//
// Graph commands do not call these in sequence themselves: the command frames of graphs/
// (run2D, run3D in graphs/frame.h) run the sequence, with the mode flags, the same-graph
// test, the empty graph and the image step on every path; a command gives a row of its
// family's table and a computation (docs/families.md). The frames reach the framework
// through GraphOps, which the program binds to its graph window and tests to a fake.
#include "plot/description.h"
#include "plot/draw.h"
#include "plot/export.h"
#include "plot/files.h"
#include "plot/matrix.h"
#include "plot/redraw.h"
#include "state/registry.h"

#include <string>
#include <vector>

namespace zk {

// The framework's steps of one graph command, each named after the function it stands for.
class GraphOps {
public:
    virtual ~GraphOps() = default;
    // czyscosie: a 3-D graph on show is cleared away before a 2-D graph is described.
    virtual void clear3D() = 0;
    // czyopis: the description, and whether the same graph is already on show.
    virtual Description describe(const Axis& x, const CommandCall& call) = 0;
    // rysuj: a 2-D graph, with what its values are; returns what was drawn.
    virtual Drawn draw(std::vector<double> x, std::vector<double> y, const Meaning& meaning, Handles* handles) = 0;
    // rysuj3d: the matrix as 3-D bars; returns the values drawn.
    virtual Matrix draw3D(const Matrix& m, Handles* handles) = 0;
    // wykrespusty: the empty graph.
    virtual PlotHandle drawEmpty(Handles* handles) = 0;
    // zapisz_wykres: the graph data and statistics files.
    virtual void writeFiles(const GraphData& data, const std::string& description, Handles* handles) = 0;
    // plot_info: axes, marks, legend and the graph list after a 2-D graph.
    virtual void finish(const std::string& description, const Value& event, PlotHandle plot, Handles* handles) = 0;
    // xylabel: the axis labels.
    virtual void setLabels(const std::string& xlabel, const std::string& ylabel, Handles* handles) = 0;
    // zapisz_wykres_jpg: the image step, last on every path.
    virtual void saveImage(const std::string& description, Handles* handles) = 0;
    // The 3-D steps done on the axes themselves: hold off before drawing; after drawing the
    // title, the tick labels 0 .. n of both horizontal axes, rotation on, zoom off, tight axes.
    virtual void holdOff() = 0;
    virtual void finish3D(const std::string& title, size_t n, Handles* handles) = 0;
};

// The graph framework on the program's graph window.
GraphOps& graphWindowOps();

} // namespace zk
