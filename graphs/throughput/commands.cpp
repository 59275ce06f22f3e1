/*
 * Runs a throughput row in the 2-D frame, setting its axis, flags and labels from the row, and
 * registers one window command per throughput row.
 */
#include "graphs/throughput/commands.h"

#include "graphs/table.h"

namespace zk {

void runThroughputCommand(SharedState& st, GraphOps& g, CoreOps& core, const ThroughputCommand& row,
                          const CommandCall& call) {
    Frame2D f;
    f.axis = Axis::perInterval("time", intervalLength(st));
    // The direct-connection and net flags follow the row's event and scope; idcount is set only
    // for packet rows whose event countsOnce accepts.
    const bool dc = dcFlag(row.event, row.scope);
    // a command whose rows do not follow the direct-connection menu never names it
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
