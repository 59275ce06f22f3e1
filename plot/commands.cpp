#include "plot/commands.h"

#include "plot/description.h"
#include "plot/draw.h"
#include "plot/export.h"
#include "plot/files.h"
#include "plot/redraw.h"
#include "plot/view.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/layout.h"
#include "platform/text.h"
#include "state/registry.h"

#include <cmath>
#include <optional>

namespace zk {

namespace {

// The graph window's record a command works on: the one it was given, else the program's
// graph window.
Handles& graphRecord(Handles* given) {
    Handles* h = given ? given : shared().ghandles;
    if (!h) throw Error("The graph window is not open.");
    return *h;
}
Handles& graphRecord(const CommandCall& c) { return graphRecord(c.handles); }

// A square matrix given as one list, column after column.
Matrix matrixArg(const Args& a, size_t i) {
    const std::vector<double> v = argNumbers(a, i);
    const auto n = static_cast<size_t>(std::llround(std::sqrt(static_cast<double>(v.size()))));
    if (n * n != v.size()) throw Error("A node-pair matrix must be square.");
    return Matrix{n, v}.transposed();
}

// A matrix as one list, column after column.
std::vector<double> columnOrder(const Matrix& m) { return m.transposed().v; }

// The axis part of a description: the x-axis name, or two texts: with a 3-D graph on show
// the x- and the y-axis name, otherwise the x-axis name and the interval.
Axis axisArg(const SharedState& s, const Args& a, size_t i) {
    if (i < a.size())
        if (const auto* t = std::get_if<Texts>(&a[i]); t && t->size() == 2) {
            if (val(s.CZY3D) == 1) return Axis::pair((*t)[0], (*t)[1]);
            const std::optional<double> interval = str2scalar((*t)[1]);
            if (!interval) throw Error("The interval of a graph description is not a number.");
            return Axis::perInterval((*t)[0], *interval);
        }
    return Axis::named(argText(a, i));
}

// The data of zapisz_wykres: with a 3-D graph on show the node-pair matrix; otherwise the
// single value 0 (the empty graph) or two columns, x then y.
GraphData graphDataArg(const SharedState& s, const Args& a, size_t i) {
    if (val(s.CZY3D) == 1) return GraphData::matrix(matrixArg(a, i));
    std::vector<double> v = argNumbers(a, i);
    if (v.size() == 1 && v[0] == 0) return GraphData::empty();
    if (v.empty() || v.size() % 2 != 0) throw Error("Graph data are the single value 0 or two columns of equal length.");
    const auto half = static_cast<std::ptrdiff_t>(v.size() / 2);
    return GraphData::points({v.begin(), v.begin() + half}, {v.begin() + half, v.end()});
}

PlotHandle plotArg(const Args& a, size_t i) {
    if (i < a.size())
        if (const auto* p = std::get_if<PlotHandle>(&a[i])) return *p;
    return nullptr;
}

// The own functions of the graph framework, called by name with the arguments of their
// callers (plot/draw.h, description.h, files.h, export.h).
void registerFrameworkFunctions(Registry& r) {
    // czyopis(x, h, eventdata, handles, description) -> already shown, description; handles is
    // not used
    r.add({"czyopis", -5, 2, [](const Args& a, int) -> Results {
               SharedState& s = shared();
               const Description d = czyopis(s, axisArg(s, a, 0), argControl(a, 1), a.size() > 2 ? a[2] : Value{},
                                             argText(a, 4));
               return {d.alreadyShown ? 1.0 : 0.0, d.text};
           }});
    r.add({"czyscosie", 0, 0, [](const Args&, int) -> Results {
               czyscosie(shared());
               return {};
           }});
    // rysuj(x, y, handles) -> the graph drawn, x and y as drawn; a 3-D graph takes the
    // matrix as x and gives y back as it came
    r.add({"rysuj", 3, 3, [](const Args& a, int) -> Results {
               SharedState& s = shared();
               Handles& h = graphRecord(argHandles(a, 2));
               if (val(s.CZY3D) == 1) return {PlotHandle{}, columnOrder(rysuj3d(s, matrixArg(a, 0), h)), argNumbers(a, 1)};
               Drawn d = rysuj(s, argNumbers(a, 0), argNumbers(a, 1), h);
               return {d.plot, std::move(d.x), std::move(d.y)};
           }});
    r.add({"wykrespusty", 1, 1, [](const Args& a, int) -> Results {
               return {wykrespusty(shared(), graphRecord(argHandles(a, 0)))};
           }});
    // plot_info(description, eventdata, graph drawn, handles)
    r.add({"plot_info", 4, 0, [](const Args& a, int) -> Results {
               plot_info(shared(), argText(a, 0), a.size() > 1 ? a[1] : Value{}, plotArg(a, 2),
                         graphRecord(argHandles(a, 3)));
               return {};
           }});
    // xylabel(x label, y label, graph drawn (not used), handles)
    r.add({"xylabel", 4, 0, [](const Args& a, int) -> Results {
               xylabel(argText(a, 0), argText(a, 1), graphRecord(argHandles(a, 3)));
               return {};
           }});
    // osieoff(handles, shown): 1 shows, 0 hides the label boxes
    r.add({"osieoff", 2, 0, [](const Args& a, int) -> Results {
               const double shown = argNumber(a, 1);
               if (shown == 0 || shown == 1) osieoff(graphRecord(argHandles(a, 0)), static_cast<int>(shown));
               return {};
           }});
    r.add({"zapisz_wykres", 3, 0, [](const Args& a, int) -> Results {
               SharedState& s = shared();
               const GraphData data = graphDataArg(s, a, 0);
               zapisz_wykres(s, data, argText(a, 1), graphRecord(argHandles(a, 2)));
               return {};
           }});
    r.add({"zapisz_wykres_jpg", 2, 0, [](const Args& a, int) -> Results {
               zapisz_wykres_jpg(shared(), argText(a, 0), graphRecord(argHandles(a, 1)));
               return {};
           }});
}

// The drawing area of the program's graph window, when it is open.
GraphView* programView() {
    Handles* h = shared().ghandles;
    return h ? graphView(*h) : nullptr;
}

// What the graph window's own menu items and label boxes do to the drawing area.
void installAxesOps() {
    AxesOps& ops = axesOps();
    ops.hold = [](bool on) { if (GraphView* v = programView()) v->setHold(on); };
    ops.minorGrid = [] { if (GraphView* v = programView()) v->setGrid(true, v->majorGrid()); };
    ops.majorGrid = [] { if (GraphView* v = programView()) v->setGrid(v->minorGrid(), true); };
    ops.gridOff = [] { if (GraphView* v = programView()) v->setGrid(false, false); };
    ops.zoom = [](bool on) { if (GraphView* v = programView()) v->setZoom(on); };
    ops.legend = [] { if (GraphView* v = programView()) v->showLegend(); };
    ops.legendOff = [] { if (GraphView* v = programView()) v->hideLegend(); };
    ops.label = [](char axis, const std::string& text) {
        GraphView* v = programView();
        if (!v) return;
        switch (axis) {
        case 'x': v->setXLabel(text); break;
        case 'y': v->setYLabel(text); break;
        case 'z': v->setZLabel(text); break;
        case 't': v->setTitle(text); break;
        default: break;
        }
    };
}

} // namespace

void registerGraphCommands(Registry& r) {
    installAxesOps();
    registerFrameworkFunctions(r);
    // cla(graph window's record): the drawing area cleared with every property reset (after
    // a load), then hold on while several-graphs mode (Switch::SeveralGraphs) is on, and zoom on
    r.add({"cla", 2, 0, [](const Args& a, int) -> Results {
               Handles* h = argHandles(a, 0);
               if (!h) h = shared().ghandles;
               if (GraphView* v = h ? graphView(*h) : nullptr) {
                   v->reset();
                   v->setHold(shared().CHECK.on(Switch::SeveralGraphs));
                   v->setZoom(true);
               }
               return {};
           }});
    r.addWindowCommand("laduj_wyk", [](const CommandCall& c) { laduj_wyk(shared(), c.h, c.event, graphRecord(c)); }, 0);
    r.addWindowCommand("nagraj_jpeg", [](const CommandCall& c) { nagraj_jpeg(shared(), graphRecord(c)); }, 0);
    r.addWindowCommand("nagraj_tiff", [](const CommandCall& c) { nagraj_tiff(shared(), graphRecord(c)); }, 0);
    r.addWindowCommand("kopiuj_do_clip", [](const CommandCall& c) { kopiuj_do_clip(shared(), graphRecord(c)); }, 0);
    // odrysuj(h, caller's record, further ...): the record is not used
    r.add({"odrysuj", -3, 0, [](const Args& a, int) -> Results {
               Args further;
               if (a.size() > 2) further.assign(a.begin() + 2, a.end());
               odrysuj(shared(), argControl(a, 0), further);
               return {};
           }});
}

} // namespace zk
