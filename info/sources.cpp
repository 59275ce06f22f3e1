#include "info/sources.h"

#include "platform/error.h"

namespace zk {

namespace {

[[noreturn]] void missing(const char* name) {
    throw Error(std::string("The analysis core has no ") + name + ".");
}

PanelSources coreSources() {
    PanelSources p;
    p.typstart = [](SharedState&, const std::string&) -> RowMask { missing("typstart"); };
    p.sendMac0 = [](SharedState&) -> RowMask { missing("send_mac_0"); };
    p.netdel = [](SharedState&) -> IdSamples { missing("netdel"); };
    p.wezdel = [](SharedState&) -> IdSamples { missing("wezdel"); };
    p.nethop = [](SharedState&) -> HopCounts { missing("nethop"); };
    p.wezhop = [](SharedState&) -> HopCounts { missing("wezhop"); };
    p.procnetwsp = [](SharedState&) -> ProcSamples { missing("procnetwsp"); };
    p.procwsp = [](SharedState&) -> ProcSamples { missing("procwsp"); };
    p.netrtt = [](SharedState&) -> IdSamples { missing("netrtt"); };
    p.wezrtt = [](SharedState&) -> IdSamples { missing("wezrtt"); };
    return p;
}

} // namespace

PanelSources& panelSources() {
    static PanelSources p = coreSources();
    return p;
}

} // namespace zk
