/*
 * Turns each banded table row into a 2-D frame and runs it: a throughput axis per BANDI interval,
 * mode flags from the row's form and flags, and bandedValues as the computation run2D calls.
 */
#include "graphs/banded/commands.h"

#include "graphs/table.h"
#include "state/state.h"

namespace zk {

void runBandedCommand(SharedState& st, GraphOps& g, CoreOps& core, const BandedCommand& row, const CommandCall& call) {
    Frame2D f;
    f.axis = Axis::perInterval("throughput", val(st.BANDI));
    f.flags.hist = 0;
    // Only the Network form sets net; the Node and NodePair forms both leave it 0.
    f.flags.net = row.form == BandedForm::Network ? 1 : 0;
    f.flags.nodePair = row.form == BandedForm::NodePair;
    f.flags.delay = row.flags.delay;
    f.flags.dc = row.flags.dc;
    f.flags.dconly = row.flags.dconly;
    f.flags.noDc = row.flags.noDc;
    f.flags.rttAfterImage = row.flags.rtt;
    f.emptyWhenSameNode = row.form == BandedForm::NodePair;
    f.histWhenNoValues = 2;
    f.xlabel = row.xlabel;
    f.ylabel = row.ylabel;
    run2D(st, g, call, f, [&] { return bandedValues(st, core, row, call.handles); });
}

void registerBandedCommands(Registry& r) { registerTable(r, bandedCommands(), &runBandedCommand); }

} // namespace zk
