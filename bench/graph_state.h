#pragma once
// What the graph benchmarks share to set up their state: the process's memory kept as the
// program keeps it, the wired trace file made and read into the page cache, loaded as the
// program loads it, the graph options all off, and a main window record whose menus are all
// unchecked.
#include "bench/child_run.h"
#include "load/derive.h"
#include "load/trace.h"
#include "load/wired.h"
#include "platform/controls.h"
#include "state/state.h"

#include <cstdio>
#include <malloc.h>
#include <string>
#include <utility>

namespace zkbench {

// As the program itself does: freed memory stays with the process.
inline void keepFreedMemory() {
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

// The dumbbell trace at path made with ns-2 when missing, then read once into the page
// cache; false (said on stderr) when ns fails.
inline bool dumbbellTraceReady(const std::string& path, const std::string& benchDir) {
    if (!ensureDumbbellTrace(path, benchDir)) {
        std::fprintf(stderr, "ns failed\n");
        return false;
    }
    timeCommand("cat '" + path + "'");
    return true;
}

// Loads the wired trace file into the state, as the program's load does.
inline void loadWiredTrace(zk::SharedState& st, const std::string& path) {
    zk::LoadedTrace t;
    t.cols = zk::readWiredFile(path);
    t.FID = zk::deriveWired(t.cols);
    zk::licz_stale(t);
    zk::commitTrace(st, std::move(t));
}

// Every graph option off, with the current node akt and the start node start.
inline void optionsOff(zk::SharedState& s, int akt, int start) {
    s.CHECK.setAllOff();
    s.AKTWEZ = akt;
    s.STARTWEZ = start;
    s.NET = 0;
    s.CZY3D = 0;
    s.DELAY = 0;
    s.RTT = 0;
    s.DCONLY = 0;
}

// The main window's options as a load leaves them: every menu unchecked, every popup at its
// first entry.
inline void addMainOptions(zk::Handles& main) {
    for (const char* tag : {"timeint", "flowidoption", "directcon", "liczpakietraz"}) main.add(tag, zk::Kind::Item);
    for (const char* tag : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"})
        main.add(tag, zk::Kind::Popup).setValue(1);
}

} // namespace zkbench
