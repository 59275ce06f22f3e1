// The script reader and its options: a script file run by the engine against windows
// without widgets that hold every menu item of the catalogue, whose commands do nothing.
#include "app/script/engine.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "platform/text.h"
#include "state/registry.h"
#include "tests/fuzz/support.h"

#include <fstream>
#include <memory>

namespace {

using namespace zk;

// Control handles of the three windows plus a command registry: fixed controls first, then one
// Item control per catalogue row whose callback names a command that does nothing.
struct World {
    Handles main{"main"}, graph{"graph"}, stats{"stats"};
    Registry reg;

    World() {
        for (const char* t : {"aktwez", "startwez", "bandinterval", "flowid", "starttime", "endtime", "numdelint",
                              "histintervals"})
            main.add(t, Kind::Edit);
        for (const char* t : {"listapak", "psize"}) main.add(t, Kind::ListBox);
        for (const char* t : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) main.add(t, Kind::Popup);
        for (const char* t : {"turbo", "flowidoption", "timeint", "directcon", "liczpakietraz"}) main.add(t, Kind::Item);
        for (const char* t : {"usehistint", "markgraph", "addminorgrid", "addmajorgrid", "logscalex", "logscaley",
                              "logscalez", "zapisuj_wyk", "zapisz_stat_wyk"})
            graph.add(t, Kind::Item);
        for (const char* t : {"zapisuj_info", "autozminf"}) stats.add(t, Kind::Item);
        // the menu catalogue: tag, label, window, menu
        std::ifstream in(std::string(ZK_SOURCE_DIR) + "/ui/menus.tsv");
        std::string line;
        // Skips the catalogue's header line.
        std::getline(in, line);
        while (std::getline(in, line)) {
            std::vector<std::string> f = split(line, '\t');
            // Rows with fewer than three columns (no window column) are ignored.
            if (f.size() < 3) continue;
            // The window column "graphs" or "stats" picks that window; any other value falls to
            // main.
            Handles& h = f[2] == "graphs" ? graph : f[2] == "stats" ? stats : main;
            // A tag already present, including the fixed controls above, keeps its first
            // definition.
            if (h.has(f[0])) continue;
            Control& c = h.add(f[0], Kind::Item);
            c.setLabel(f[1]);
            c.setCallback(f[0]);
            if (!reg.has(f[0])) reg.addWindowCommand(f[0], [](const CommandCall&) {});
        }
        // Makes sure zapisz_plik exists as a command even when no catalogue row added it.
        if (!reg.has("zapisz_plik")) reg.addWindowCommand("zapisz_plik", [](const CommandCall&) {}, 0);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zkfuzz::quietConsole();
    // Built on the first input and kept for the whole process, so the catalogue is read once;
    // controls a script changes keep their values for later inputs.
    static World* w = new World;
    SharedState s = zkfuzz::freshState();
    s.fhandles = &w->main;
    s.ghandles = &w->graph;
    s.shandles = &w->stats;
    s.PAKIETY = {padRight("cbr", 15), padRight("tcp", 15), padRight("ack", 15)};
    // pole joins the padded packet names as "-name|-name|-name", in the same form rozpak uses for
    // the sizes "-40|-512|-1000".
    s.pole = "-" + s.PAKIETY[0] + "|-" + s.PAKIETY[1] + "|-" + s.PAKIETY[2];
    s.PAKROZ = {40, 512, 1000};
    s.rozpak = "-40|-512|-1000";
    s.TRACELEVEL = {"AGT", "RTR", "MAC"};
    // The input reaches runScript only as this file, through PLIKSKRYPT.
    s.PLIKSKRYPT = zkfuzz::writeInput("run.zks", zkfuzz::asText(data, size));
    (void)script::runScript(s, w->main, w->reg);
    return 0;
}
