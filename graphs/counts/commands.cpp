/*
 * Runs the event-count commands. The 2-D runner fills a Frame2D from the row and hands run2D a
 * closure that selects the event rows and turns them into a series. The pair runner hands run3D a
 * closure that builds a node-pair matrix for the node count and direct-connection mark that run3D
 * supplies. Both tables register under these runners.
 */
#include "graphs/counts/commands.h"

#include "graphs/table.h"
#include "state/state.h"

namespace zk {

void runCountCommand(SharedState& st, GraphOps& g, CoreOps& core, const CountCommand& row, const CommandCall& call) {
    Frame2D f;
    // Jitter is plotted against sequence numbers; every other value is plotted against event time.
    f.axis.x = row.value == Value2D::Jitter ? "seq#" : "time";
    f.flags.hist = 0;
    f.flags.net = netFlag(row.event, row.scope);
    f.flags.dc = dcFlag(row.event, row.scope);
    f.xlabel = row.xlabel;
    f.ylabel = row.ylabel;
    // Sequence and jitter graphs only keep rows that carry a sequence number.
    const bool withSeq = row.value == Value2D::Seq || row.value == Value2D::Jitter;
    run2D(st, g, call, f, [&] {
        const Mask m = eventRows(st.cols, EventOptions::from(st), core, call.handles, row.event, row.scope, withSeq);
        return eventSeries(st.cols, m, row.value);
    });
}

void runPairCommand(SharedState& st, GraphOps& g, CoreOps& core, const PairCommand& row, const CommandCall& call) {
    run3D(st, g, call, row.frame, [&](size_t lnod, bool directcon) {
        EventOptions o = EventOptions::from(st);
        // The options are rebuilt on each call so that run3D's direct-connection mark replaces the
        // one read from the state.
        o.directcon = directcon;
        // Distinct-id counting needs both the frame's idcount mark and the CountOnce switch.
        const bool countOnce = row.frame.idcount && st.CHECK.on(Switch::CountOnce);
        return pairMatrix(st.cols, o, core, call.handles, row.kind, row.bytes, countOnce, lnod);
    });
}

void registerCountCommands(Registry& r) {
    registerTable(r, countCommands(), runCountCommand);
    registerTable(r, pairCommands(), runPairCommand);
}

} // namespace zk
