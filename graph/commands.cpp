#include "graph/commands.h"

#include "graph/export.h"
#include "graph/files.h"
#include "graph/redraw.h"
#include "platform/error.h"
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

} // namespace

void registerGraphCommands(Registry& r) {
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
