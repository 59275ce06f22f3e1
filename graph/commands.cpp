#include "graph/commands.h"

#include "graph/export.h"
#include "graph/files.h"
#include "graph/redraw.h"
#include "graph/view.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/layout.h"
#include "state/registry.h"

namespace zk {

namespace {

// The graph window's record a window command works on: the one it was given, else the
// program's graph window.
Handles& graphRecord(const CommandCall& c) {
    Handles* h = c.handles ? c.handles : shared().ghandles;
    if (!h) throw Error("The graph window is not open.");
    return *h;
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
    ops.legend = [](const std::vector<std::string>& entries) { if (GraphView* v = programView()) v->showLegend(entries); };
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
    // cla(graph window's record): the drawing area cleared with every property reset (after
    // a load), then hold on while several-graphs mode (CHECK(3)) is on, and zoom on
    r.add({"cla", 2, 0, [](const Args& a, int) -> Results {
               Handles* h = argHandles(a, 0);
               if (!h) h = shared().ghandles;
               if (GraphView* v = h ? graphView(*h) : nullptr) {
                   v->reset();
                   v->setHold(shared().check(3) == 1);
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
