/*
 * Runs each packet-size table row in the 2-D frame, with the row's source choosing the axis and
 * the mode flags, and sizeValues giving the points.
 */
#include "graphs/bysize/commands.h"

#include "graphs/table.h"
#include "state/state.h"

namespace zk {

void runSizeCommand(SharedState& st, GraphOps& g, CoreOps& core, const SizeCommand& row, const CommandCall& call) {
    const bool node = row.scope == Scope::Node;
    Frame2D f;
    f.xlabel = row.xlabel;
    f.ylabel = row.ylabel;
    switch (row.source) {
    case SizeSource::Throughput:
        f.axis = Axis::perInterval("packet size", val(st.BANDI));
        // idcount holds only when the row counts packets and its event counts once.
        f.flags = {.hist = 0, .net = netFlag(row.event, row.scope), .dc = dcFlag(row.event, row.scope),
                   .idcount = row.packets && countsOnce(row.event), .noDc = row.noDc};
        break;
    case SizeSource::Delay:
    case SizeSource::Rtt: {
        const bool rtt = row.source == SizeSource::Rtt;
        // the node pair's same-node graph names its axis with the unit
        const std::string name = rtt ? "sent packet size" : "packet size";
        f.axis = Axis::named(node && sameNode(st) ? name + " [bytes]" : name);
        // Node-scope delay sets dc; round-trip sets no delay flag and holds its own flag until
        // after the image step.
        f.flags = {.hist = 0, .net = node ? 0.0 : 1.0, .dc = node && !rtt, .delay = !rtt, .rttAfterImage = rtt,
                   .nodePair = node};
        f.emptyWhenSameNode = node;
        break;
    }
    case SizeSource::Processing:
        f.axis = Axis::named("packet size");
        // At node scope processing sets dc and dconly; at network scope only net is 1.
        f.flags = {.hist = 0, .net = node ? 0.0 : 1.0, .dc = node, .dconly = node};
        break;
    }
    run2D(st, g, call, f, [&] { return sizeValues(st, core, row, call.handles); });
}

void registerSizeCommands(Registry& r) {
    registerTable(r, sizeCommands(), runSizeCommand);
}

} // namespace zk
