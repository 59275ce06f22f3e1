#include "graphs/throughput/commands.h"

#include "core/rows.h"
#include "graphs/intervals.h"
#include "graphs/table.h"
#include "state/state.h"

#include <cmath>

namespace zk {

namespace {

using E = Event;
constexpr Scope Node = Scope::Node;
constexpr Scope Net = Scope::Network;

double intervalLength(const SharedState& st) { return val(st.BANDI, std::nan("")); }

// Packets counted once per id in each interval: the count-once option on, for the events
// that allow it.
bool countOnce(const SharedState& st, const ThroughputCommand& row) {
    return row.packets && countsOnce(row.event) && st.CHECK.on(Switch::CountOnce);
}

} // namespace

const std::vector<ThroughputCommand>& throughputCommands() {
    static const std::vector<ThroughputCommand> rows = {
        // received
        {.tag = "bandwidth", .event = E::Received, .scope = Node,
         .ylabel = "throughput of receiving bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthr_pak", .event = E::Received, .scope = Node, .packets = true,
         .ylabel = "throughput of receiving packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthr_net", .event = E::Received, .scope = Net,
         .ylabel = "throughput of receiving bits [bits/TIL]"},
        {.tag = "bandwidthr_pak_net", .event = E::Received, .scope = Net, .packets = true,
         .ylabel = "throughput of receiving packets [No. of Packets/TIL]"},
        // sent
        {.tag = "bandwidths", .event = E::Sent, .scope = Node,
         .ylabel = "throughput of sending bits at node {N} [bits/TIL]"},
        {.tag = "bandwidths_pak", .event = E::Sent, .scope = Node, .packets = true,
         .ylabel = "throughput of sending packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidths_net", .event = E::Sent, .scope = Net,
         .ylabel = "throughput of sending bits [bits/TIL]"},
        {.tag = "bandwidths_pak_net", .event = E::Sent, .scope = Net, .packets = true,
         .ylabel = "throughput of sending packets [No. of Packets/TIL]"},
        // dropped
        {.tag = "bandwidthd", .event = E::Dropped, .scope = Node,
         .ylabel = "throughput of dropping bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthd_pak", .event = E::Dropped, .scope = Node, .packets = true,
         .ylabel = "throughput of dropping packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthd_net", .event = E::Dropped, .scope = Net,
         .ylabel = "throughput of dropping bits [bits/TIL]"},
        {.tag = "bandwidthd_pak_net", .event = E::Dropped, .scope = Net, .packets = true,
         .ylabel = "throughput of dropping packets [No. of Packets/TIL]"},
        // forwarded
        {.tag = "bandwidthf", .event = E::Forwarded, .scope = Node,
         .ylabel = "throughput of forwarding bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthf_pak", .event = E::Forwarded, .scope = Node, .packets = true,
         .ylabel = "throughput of forwarding packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthf_net", .event = E::Forwarded, .scope = Net,
         .ylabel = "throughput of forwarding bits [bits/TIL]"},
        {.tag = "bandwidthf_pak_net", .event = E::Forwarded, .scope = Net, .packets = true,
         .ylabel = "throughput of forwarding packets [No. of Packets/TIL]"},
        // generated
        {.tag = "bandwidthg", .event = E::Generated, .scope = Node,
         .ylabel = "throughput of generating bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthg_pak", .event = E::Generated, .scope = Node, .packets = true,
         .ylabel = "throughput of generating packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthg_net", .event = E::Generated, .scope = Net,
         .ylabel = "throughput of generating bits [bits/TIL]"},
        {.tag = "bandwidthg_pak_net", .event = E::Generated, .scope = Net, .packets = true,
         .ylabel = "throughput of generating packets [No. of Packets/TIL]"},
    };
    return rows;
}

Series throughputValues(SharedState& st, CoreOps& core, const ThroughputCommand& row, Handles* handles) {
    const TraceColumns& c = st.cols;
    const Mask rows = eventRows(c, EventOptions::from(st), core, handles, row.event, row.scope);
    const std::vector<double> times = pickWhere(c.C2, rows);
    if (times.empty()) return {};
    const IntervalGrid grid = IntervalGrid::over(times, intervalLength(st));
    Series s;
    s.x = grid.points();
    if (!row.packets) s.y = bitsPerInterval(grid, times, pickWhere(c.C6, rows));
    else if (countOnce(st, row)) s.y = idsPerInterval(grid.size(), intervalsOf(grid, times), pickWhere<int32_t>(c.C12, rows));
    else s.y = rowsPerInterval(grid.size(), intervalsOf(grid, times));
    return s;
}

void runThroughputCommand(SharedState& st, GraphOps& g, CoreOps& core, const ThroughputCommand& row,
                          const CommandCall& call) {
    Frame2D f;
    f.axis = Axis::perInterval("time", intervalLength(st));
    const bool dc = dcFlag(row.event, row.scope);
    // a member whose rows do not follow the direct-connection menu never names it
    f.flags = {.hist = 0, .net = netFlag(row.event, row.scope), .dc = dc,
               .idcount = row.packets && countsOnce(row.event), .noDc = !dc};
    f.xlabel = "simulation time [sec]";
    f.ylabel = row.ylabel;
    run2D(st, g, call, f, [&] { return throughputValues(st, core, row, call.handles); });
}

void registerThroughputCommands(Registry& r) {
    registerTable(r, throughputCommands(), runThroughputCommand);
}

} // namespace zk
