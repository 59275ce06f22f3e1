#pragma once
// What the graph commands use of the analysis core (row selection and measures) and of the
// graph framework (description, drawing, files, image), as two interfaces. The program binds
// them to the real subsystems; tests bind fakes, so the command frames and the families'
// computations run without windows.
#include "core/services.h"
#include "graph/graph.h"
#include "state/registry.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zk {

struct SharedState;

// The analysis core as the graph commands use it (core/services.h).
using CoreOps = AnalysisCore;

// The graph framework as the graph commands use it.
class GraphOps {
public:
    virtual ~GraphOps() = default;
    virtual void czyscosie() = 0;
    // Returns (czy, opis).
    virtual std::pair<bool, std::string> czyopis(const Axis& x, const CommandCall& call) = 0;
    virtual Drawn rysuj(std::vector<double> x, std::vector<double> y, Handles* handles) = 0;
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

// The graph framework on the program's graph window.
GraphOps& graphWindowOps();

// The services the registered commands use: the analysis core of core/services.h and the
// graph framework on the program's graph window, unless a test has bound others.
CoreOps& coreOps();
GraphOps& graphOps();
// Binds another graph framework (nullptr binds the program's graph window again).
void bindGraphOps(GraphOps* g);

} // namespace zk
