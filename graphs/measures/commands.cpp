/*
 * Turns one row of the measure table into a 2-D frame (axis, flags, labels, the empty and
 * histogram cases) and passes it to run2D, together with a lambda that computes the row's values.
 */
#include "graphs/measures/commands.h"

#include "plot/marks.h"
#include "graphs/table.h"
#include "state/state.h"

namespace zk {

namespace {

Frame2D frameOf(const SharedState& st, const MeasureCommand& row, const CommandCall& call) {
    const bool histogram = row.shape == Shape::Histogram;
    const bool pair = row.scope == MeasureScope::NodePair;
    Frame2D f;
    f.axis = Axis::named(row.input);
    f.flags = {.hist = histogram ? 1.0 : 0.0,
               .net = row.scope == MeasureScope::Network ? 1.0 : 0.0,
               .dc = row.flags.dc,
               .dconly = row.flags.dconly,
               .delay = row.flags.delay,
               .rtt = row.flags.rtt,
               .nodePair = pair,
               .noDc = row.flags.noDc};
    f.xlabel = row.xlabel;
    f.ylabel = row.ylabel;
    f.emptyWhenSameNode = pair;
    // Only histograms get a gate. Its lambda holds st and call by reference, so f must not be used
    // after either is gone.
    if (histogram) {
        // user edges switched on with none given: the command does nothing at all
        f.gate = [&st, &call] { return !isChecked(call.handles, "usehistint") || !st.HISTINTERVALS.empty(); };
        f.histWhenNoValues = 2;
        f.histWhenSameNode = 2;
    }
    return f;
}

} // namespace

void runMeasureCommand(SharedState& st, GraphOps& g, CoreOps& core, const MeasureCommand& row, const CommandCall& call) {
    run2D(st, g, call, frameOf(st, row, call), [&] { return measureValues(st, core, row, call); });
}

// Every row of measureCommands is registered with this one runner; the row alone decides the
// behaviour.
void registerMeasureCommands(Registry& r) { registerTable(r, measureCommands(), runMeasureCommand); }

} // namespace zk
