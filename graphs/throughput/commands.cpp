#include "graphs/throughput/commands.h"

#include "graphs/frame.h"
#include "graphs/throughput/series.h"
#include "state/flags.h"
#include "state/registry.h"
#include "state/state.h"

#include <cmath>
#include <optional>

namespace zk {

namespace {

using E = Event;
constexpr Scope Node = Scope::Node;
constexpr Scope Net = Scope::Network;
constexpr Amount Bits = Amount::Bits;
constexpr Amount Packets = Amount::Packets;

// NET: the received graphs of the network count in network receive mode.
double netOf(const ThroughputCommand& row) {
    if (row.scope == Node) return 0;
    return row.event == E::Received ? 2 : 1;
}

// DC: the commands whose rows follow the direct-connection menu.
bool dcOf(const ThroughputCommand& row) {
    return row.event == E::Received || (row.event == E::Dropped && row.scope == Node);
}

} // namespace

const std::vector<ThroughputCommand>& throughputCommands() {
    static const std::vector<ThroughputCommand> rows = {
        {.tag = "bandwidth", .event = E::Received, .scope = Node, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of receiving bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthr_pak", .event = E::Received, .scope = Node, .amount = Packets, .countOnce = true,
         .ylabel = "throughput of receiving packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthr_net", .event = E::Received, .scope = Net, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of receiving bits [bits/TIL]"},
        {.tag = "bandwidthr_pak_net", .event = E::Received, .scope = Net, .amount = Packets, .countOnce = true,
         .ylabel = "throughput of receiving packets [No. of Packets/TIL]"},

        {.tag = "bandwidths", .event = E::Sent, .scope = Node, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of sending bits at node {N} [bits/TIL]"},
        {.tag = "bandwidths_pak", .event = E::Sent, .scope = Node, .amount = Packets, .countOnce = false,
         .ylabel = "throughput of sending packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidths_net", .event = E::Sent, .scope = Net, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of sending bits [bits/TIL]"},
        {.tag = "bandwidths_pak_net", .event = E::Sent, .scope = Net, .amount = Packets, .countOnce = false,
         .ylabel = "throughput of sending packets [No. of Packets/TIL]"},

        {.tag = "bandwidthd", .event = E::Dropped, .scope = Node, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of dropping bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthd_pak", .event = E::Dropped, .scope = Node, .amount = Packets, .countOnce = true,
         .ylabel = "throughput of dropping packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthd_net", .event = E::Dropped, .scope = Net, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of dropping bits [bits/TIL]"},
        {.tag = "bandwidthd_pak_net", .event = E::Dropped, .scope = Net, .amount = Packets, .countOnce = true,
         .ylabel = "throughput of dropping packets [No. of Packets/TIL]"},

        {.tag = "bandwidthf", .event = E::Forwarded, .scope = Node, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of forwarding bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthf_pak", .event = E::Forwarded, .scope = Node, .amount = Packets, .countOnce = true,
         .ylabel = "throughput of forwarding packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthf_net", .event = E::Forwarded, .scope = Net, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of forwarding bits [bits/TIL]"},
        {.tag = "bandwidthf_pak_net", .event = E::Forwarded, .scope = Net, .amount = Packets, .countOnce = true,
         .ylabel = "throughput of forwarding packets [No. of Packets/TIL]"},

        {.tag = "bandwidthg", .event = E::Generated, .scope = Node, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of generating bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthg_pak", .event = E::Generated, .scope = Node, .amount = Packets, .countOnce = false,
         .ylabel = "throughput of generating packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthg_net", .event = E::Generated, .scope = Net, .amount = Bits, .countOnce = false,
         .ylabel = "throughput of generating bits [bits/TIL]"},
        {.tag = "bandwidthg_pak_net", .event = E::Generated, .scope = Net, .amount = Packets, .countOnce = false,
         .ylabel = "throughput of generating packets [No. of Packets/TIL]"},
    };
    return rows;
}

Series throughputValues(SharedState& st, CoreOps& core, const ThroughputCommand& row, Handles* handles) {
    const Mask m = eventRows(st.cols, RowOptions::from(st), core, handles, row.event, row.scope, false);
    PerInterval what = PerInterval::Bits;
    if (row.amount == Amount::Packets)
        what = row.countOnce && st.check(6) == 1 ? PerInterval::DistinctIds : PerInterval::Rows;
    return throughputSeries(st.cols, m, val(st.BANDI, std::nan("")), what);
}

void runThroughputCommand(SharedState& st, GraphOps& g, CoreOps& core, const ThroughputCommand& row,
                          const CommandCall& call) {
    Frame2D f;
    f.axis = Axis::perInterval("time", val(st.BANDI, std::nan("")));
    f.flags.hist = 0;
    f.flags.net = netOf(row);
    f.flags.dc = dcOf(row);
    f.flags.idcount = row.countOnce;
    f.xlabel = "simulation time [sec]";
    f.ylabel = row.ylabel;
    // a command whose rows do not follow the direct-connection menu never names it, whatever
    // mark a script option left
    std::optional<ScopedFlag> noDc;
    if (!f.flags.dc) noDc.emplace(st.DC, 0, val(st.DC, 0));
    run2D(st, g, call, f, [&] { return throughputValues(st, core, row, call.handles); });
}

void registerThroughputCommands(Registry& r) {
    for (const ThroughputCommand& row : throughputCommands())
        r.addWindowCommand(row.tag, [&row](const CommandCall& call) {
            runThroughputCommand(shared(), graphOps(), coreOps(), row, call);
        }, 0);
}

} // namespace zk
