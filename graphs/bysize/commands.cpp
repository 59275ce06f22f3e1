#include "graphs/bysize/commands.h"

#include "graphs/measure_lists.h"
#include "graphs/table.h"
#include "platform/parallel.h"
#include "state/registry.h"
#include "state/state.h"

namespace zk {

namespace {
using E = Event;
using R = SizeReduction;
using Src = SizeSource;
constexpr Scope Node = Scope::Node;
constexpr Scope Net = Scope::Network;
} // namespace

const std::vector<SizeCommand>& sizeCommands() {
    static const std::vector<SizeCommand> rows = {
        // end-to-end delay by size: the node pair, the network
        {.tag = "size_del_avg", .source = Src::Delay, .scope = Node, .reduction = R::Mean,
         .ylabel = "average delay between node {N} and node {S} [sec]"},
        {.tag = "size_del_min", .source = Src::Delay, .scope = Node, .reduction = R::Min,
         .ylabel = "minimal delay between node {N} and node {S} [sec]"},
        {.tag = "size_del_max", .source = Src::Delay, .scope = Node, .reduction = R::Max,
         .ylabel = "maximal delay between node {N} and node {S} [sec]"},
        {.tag = "size_deln_avg", .source = Src::Delay, .scope = Net, .reduction = R::Mean,
         .ylabel = "average End2End delay [sec]"},
        {.tag = "size_deln_min", .source = Src::Delay, .scope = Net, .reduction = R::Min,
         .ylabel = "minimal End2End delay [sec]"},
        {.tag = "size_deln_max", .source = Src::Delay, .scope = Net, .reduction = R::Max,
         .ylabel = "maximal End2End delay [sec]"},
        // processing time by size: the current node (its x label has no unit), the network
        {.tag = "size_proc_avg", .source = Src::Processing, .scope = Node, .reduction = R::Mean,
         .xlabel = "packet size", .ylabel = "average processing time at node {N} [sec]"},
        {.tag = "size_proc_min", .source = Src::Processing, .scope = Node, .reduction = R::Min,
         .xlabel = "packet size", .ylabel = "minimal processing time at node {N} [sec]"},
        {.tag = "size_proc_max", .source = Src::Processing, .scope = Node, .reduction = R::Max,
         .xlabel = "packet size", .ylabel = "maximal processing time at node {N} [sec]"},
        {.tag = "size_procn_avg", .source = Src::Processing, .scope = Net, .reduction = R::Mean,
         .ylabel = "average simulation processing time [sec]"},
        {.tag = "size_procn_min", .source = Src::Processing, .scope = Net, .reduction = R::Min,
         .ylabel = "minimal simulation processing time [sec]"},
        {.tag = "size_procn_max", .source = Src::Processing, .scope = Net, .reduction = R::Max,
         .ylabel = "maximal simulation processing time [sec]"},
        // round-trip time by the size of the data packets: the node pair, the network
        {.tag = "size_rtt_avg", .source = Src::Rtt, .scope = Node, .reduction = R::Mean,
         .xlabel = "sent packet size [bytes]", .ylabel = "average RTT between node {N} and node {S} [sec]"},
        {.tag = "size_rtt_max", .source = Src::Rtt, .scope = Node, .reduction = R::Max,
         .xlabel = "sent packet size [bytes]", .ylabel = "maximal RTT between node {N} and node {S} [sec]"},
        {.tag = "size_rtt_min", .source = Src::Rtt, .scope = Node, .reduction = R::Min,
         .xlabel = "sent packet size [bytes]", .ylabel = "minimal RTT between node {N} and node {S} [sec]"},
        {.tag = "size_rttn_avg", .source = Src::Rtt, .scope = Net, .reduction = R::Mean,
         .xlabel = "sent packet size [bytes]", .ylabel = "average RTT [sec]"},
        {.tag = "size_rttn_max", .source = Src::Rtt, .scope = Net, .reduction = R::Max,
         .xlabel = "sent packet size [bytes]", .ylabel = "maximal RTT [sec]"},
        {.tag = "size_rttn_min", .source = Src::Rtt, .scope = Net, .reduction = R::Min,
         .xlabel = "sent packet size [bytes]", .ylabel = "minimal RTT [sec]"},
        // average throughput per interval by packet size
        {.tag = "size_bandgbit", .scope = Node, .event = E::Generated, .reduction = R::Mean,
         .ylabel = "average throughput of generating bits at node {N} [avg No. of bits/TIL]"},
        {.tag = "size_bandgpak", .scope = Node, .event = E::Generated, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of generating packets at node {N} [avg No. of Packets/TIL]"},
        {.tag = "size_bandgnbit", .scope = Net, .event = E::Generated, .reduction = R::Mean,
         .ylabel = "average throughput of generating bits [avg No. of bits/TIL]"},
        {.tag = "size_bandgnpak", .scope = Net, .event = E::Generated, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of generating packets [avg No. of Packets/TIL]"},
        {.tag = "size_bandsbit", .scope = Node, .event = E::Sent, .reduction = R::Mean,
         .ylabel = "average throughput of sending bits at node {N} [avg No. of bits/TIL]"},
        {.tag = "size_bandspak", .scope = Node, .event = E::Sent, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of sending packets at node {N} [avg No. of Packets/TIL]"},
        {.tag = "size_bandsnbit", .scope = Net, .event = E::Sent, .reduction = R::Mean,
         .ylabel = "average throughput of sending bits [avg No. of bits/TIL]"},
        {.tag = "size_bandsnpak", .scope = Net, .event = E::Sent, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of sending packets [avg No. of Packets/TIL]"},
        {.tag = "size_bandrbit", .scope = Node, .event = E::Received, .reduction = R::Mean,
         .ylabel = "average throughput of receiving bits at node {N} [avg No. of bits/TIL]"},
        {.tag = "size_bandrpak", .scope = Node, .event = E::Received, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of receiving packets at node {N} [avg No. of Packets/TIL]"},
        {.tag = "size_bandrnbit", .scope = Net, .event = E::Received, .reduction = R::Mean,
         .ylabel = "average throughput of receiving bits [avg No. of bits/TIL]"},
        {.tag = "size_bandrnpak", .scope = Net, .event = E::Received, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of receiving packets [avg No. of Packets/TIL]"},
        {.tag = "size_banddbit", .scope = Node, .event = E::Dropped, .reduction = R::Mean,
         .ylabel = "average throughput of dropping bits at node {N} [avg No. of bits/TIL]"},
        {.tag = "size_banddpak", .scope = Node, .event = E::Dropped, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of dropping packets at node {N} [avg No. of Packets/TIL]"},
        {.tag = "size_banddnbit", .scope = Net, .event = E::Dropped, .reduction = R::Mean,
         .ylabel = "average throughput of dropping bits [avg No. of bits/TIL]"},
        {.tag = "size_banddnpak", .scope = Net, .event = E::Dropped, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of dropping packets [avg No. of Packets/TIL]"},
        // the mean forwarded throughput at a node never names the direct connection
        {.tag = "size_bandfbit", .scope = Node, .event = E::Forwarded, .reduction = R::Mean, .noDc = true,
         .ylabel = "average throughput of forwarding bits at node {N} [avg No. of bits/TIL]"},
        {.tag = "size_bandfpak", .scope = Node, .event = E::Forwarded, .packets = true, .reduction = R::Mean,
         .noDc = true,
         .ylabel = "average throughput of forwarding packets at node {N} [avg No. of Packets/TIL]"},
        {.tag = "size_bandfnbit", .scope = Net, .event = E::Forwarded, .reduction = R::Mean,
         .ylabel = "average throughput of forwarding bits [avg No. of bits/TIL]"},
        {.tag = "size_bandfnpak", .scope = Net, .event = E::Forwarded, .packets = true, .reduction = R::Mean,
         .ylabel = "average throughput of forwarding packets [avg No. of Packets/TIL]"},
        // minimal throughput per interval by packet size
        {.tag = "smin_bandgbit", .scope = Node, .event = E::Generated, .reduction = R::Min,
         .ylabel = "minimal throughput of generating bits at node {N} [min No. of bits/TIL]"},
        {.tag = "smin_bandgpak", .scope = Node, .event = E::Generated, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of generating packets at node {N} [min No. of Packets/TIL]"},
        {.tag = "smin_bandgnbit", .scope = Net, .event = E::Generated, .reduction = R::Min,
         .ylabel = "minimal throughput of generating bits [min No. of bits/TIL]"},
        {.tag = "smin_bandgnpak", .scope = Net, .event = E::Generated, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of generating packets [min No. of Packets/TIL]"},
        {.tag = "smin_bandsbit", .scope = Node, .event = E::Sent, .reduction = R::Min,
         .ylabel = "minimal throughput of sending bits at node {N} [min No. of bits/TIL]"},
        {.tag = "smin_bandspak", .scope = Node, .event = E::Sent, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of sending packets at node {N} [min No. of Packets/TIL]"},
        {.tag = "smin_bandsnbit", .scope = Net, .event = E::Sent, .reduction = R::Min,
         .ylabel = "minimal throughput of sending bits [min No. of bits/TIL]"},
        {.tag = "smin_bandsnpak", .scope = Net, .event = E::Sent, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of sending packets [min No. of Packets/TIL]"},
        {.tag = "smin_bandrbit", .scope = Node, .event = E::Received, .reduction = R::Min,
         .ylabel = "minimal throughput of receiving bits at node {N} [min No. of bits/TIL]"},
        {.tag = "smin_bandrpak", .scope = Node, .event = E::Received, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of receiving packets at node {N} [min No. of Packets/TIL]"},
        {.tag = "smin_bandrnbit", .scope = Net, .event = E::Received, .reduction = R::Min,
         .ylabel = "minimal throughput of receiving bits [min No. of bits/TIL]"},
        {.tag = "smin_bandrnpak", .scope = Net, .event = E::Received, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of receiving packets [min No. of Packets/TIL]"},
        {.tag = "smin_banddbit", .scope = Node, .event = E::Dropped, .reduction = R::Min,
         .ylabel = "minimal throughput of dropping bits at node {N} [min No. of bits/TIL]"},
        {.tag = "smin_banddpak", .scope = Node, .event = E::Dropped, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of dropping packets at node {N} [min No. of Packets/TIL]"},
        {.tag = "smin_banddnbit", .scope = Net, .event = E::Dropped, .reduction = R::Min,
         .ylabel = "minimal throughput of dropping bits [min No. of bits/TIL]"},
        {.tag = "smin_banddnpak", .scope = Net, .event = E::Dropped, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of dropping packets [min No. of Packets/TIL]"},
        {.tag = "smin_bandfbit", .scope = Node, .event = E::Forwarded, .reduction = R::Min,
         .ylabel = "minimal throughput of forwarding bits at node {N} [min No. of bits/TIL]"},
        {.tag = "smin_bandfpak", .scope = Node, .event = E::Forwarded, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of forwarding packets at node {N} [min No. of Packets/TIL]"},
        {.tag = "smin_bandfnbit", .scope = Net, .event = E::Forwarded, .reduction = R::Min,
         .ylabel = "minimal throughput of forwarding bits [min No. of bits/TIL]"},
        {.tag = "smin_bandfnpak", .scope = Net, .event = E::Forwarded, .packets = true, .reduction = R::Min,
         .ylabel = "minimal throughput of forwarding packets [min No. of Packets/TIL]"},
        // maximal throughput per interval by packet size
        {.tag = "smax_bandgbit", .scope = Node, .event = E::Generated, .reduction = R::Max,
         .ylabel = "maximal throughput of generating bits at node {N} [max No. of bits/TIL]"},
        {.tag = "smax_bandgpak", .scope = Node, .event = E::Generated, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of generating packets at node {N} [max No. of Packets/TIL]"},
        {.tag = "smax_bandgnbit", .scope = Net, .event = E::Generated, .reduction = R::Max,
         .ylabel = "maximal throughput of generating bits [max No. of bits/TIL]"},
        {.tag = "smax_bandgnpak", .scope = Net, .event = E::Generated, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of generating packets [max No. of Packets/TIL]"},
        {.tag = "smax_bandsbit", .scope = Node, .event = E::Sent, .reduction = R::Max,
         .ylabel = "maximal throughput of sending bits at node {N} [max No. of bits/TIL]"},
        {.tag = "smax_bandspak", .scope = Node, .event = E::Sent, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of sending packets at node {N} [max No. of Packets/TIL]"},
        {.tag = "smax_bandsnbit", .scope = Net, .event = E::Sent, .reduction = R::Max,
         .ylabel = "maximal throughput of sending bits [max No. of bits/TIL]"},
        {.tag = "smax_bandsnpak", .scope = Net, .event = E::Sent, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of sending packets [max No. of Packets/TIL]"},
        {.tag = "smax_bandrbit", .scope = Node, .event = E::Received, .reduction = R::Max,
         .ylabel = "maximal throughput of receiving bits at node {N} [max No. of bits/TIL]"},
        {.tag = "smax_bandrpak", .scope = Node, .event = E::Received, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of receiving packets at node {N} [max No. of Packets/TIL]"},
        {.tag = "smax_bandrnbit", .scope = Net, .event = E::Received, .reduction = R::Max,
         .ylabel = "maximal throughput of receiving bits [max No. of bits/TIL]"},
        {.tag = "smax_bandrnpak", .scope = Net, .event = E::Received, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of receiving packets [max No. of Packets/TIL]"},
        {.tag = "smax_banddbit", .scope = Node, .event = E::Dropped, .reduction = R::Max,
         .ylabel = "maximal throughput of dropping bits at node {N} [max No. of bits/TIL]"},
        {.tag = "smax_banddpak", .scope = Node, .event = E::Dropped, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of dropping packets at node {N} [max No. of Packets/TIL]"},
        {.tag = "smax_banddnbit", .scope = Net, .event = E::Dropped, .reduction = R::Max,
         .ylabel = "maximal throughput of dropping bits [max No. of bits/TIL]"},
        {.tag = "smax_banddnpak", .scope = Net, .event = E::Dropped, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of dropping packets [max No. of Packets/TIL]"},
        {.tag = "smax_bandfbit", .scope = Node, .event = E::Forwarded, .reduction = R::Max,
         .ylabel = "maximal throughput of forwarding bits at node {N} [max No. of bits/TIL]"},
        {.tag = "smax_bandfpak", .scope = Node, .event = E::Forwarded, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of forwarding packets at node {N} [max No. of Packets/TIL]"},
        {.tag = "smax_bandfnbit", .scope = Net, .event = E::Forwarded, .reduction = R::Max,
         .ylabel = "maximal throughput of forwarding bits [max No. of bits/TIL]"},
        {.tag = "smax_bandfnpak", .scope = Net, .event = E::Forwarded, .packets = true, .reduction = R::Max,
         .ylabel = "maximal throughput of forwarding packets [max No. of Packets/TIL]"},
    };
    return rows;
}

namespace {

// The event whose rows a throughput command bins. The generated packets of a wired network
// are those leaving their source: the dequeue rows at the source, as for sent packets.
Event rowsEvent(const SizeCommand& row, const EventOptions& o) {
    if (row.event == Event::Generated && row.scope == Scope::Network && o.format == 1) return Event::Sent;
    return row.event;
}

// A measure's values with the packet size of each.
struct SizedValues {
    std::vector<double> values, sizes;
};

SizedValues measure(CoreOps& core, const SizeCommand& row, Handles* h) {
    const bool node = row.scope == Scope::Node;
    Measure m = Measure::NetDelay;
    ResultMode mode = DelayOut::Sizes;
    switch (row.source) {
    case SizeSource::Delay:
        m = node ? Measure::PairDelay : Measure::NetDelay;
        mode = DelayOut::Sizes;
        break;
    case SizeSource::Processing:
        m = node ? Measure::NodeProc : Measure::NetProc;
        mode = ProcOut::Sizes;
        break;
    case SizeSource::Rtt:
        m = node ? Measure::PairRtt : Measure::NetRtt;
        mode = RttOut::Sizes;
        break;
    case SizeSource::Throughput: return {};
    }
    SizedValues out;
    visitSamples(core, m, mode, h,
                 {.reserve = [&](size_t most) {
                      reserveLarge(out.values, most);
                      reserveLarge(out.sizes, most);
                  },
                  .sample = [&](double v, double, double size) {
                      out.values.push_back(v);
                      out.sizes.push_back(size);
                  }});
    return out;
}

Series throughputValues(SharedState& st, CoreOps& core, const SizeCommand& row, Handles* h) {
    const TraceColumns& c = st.cols;
    const EventOptions o = EventOptions::from(st);
    const Event e = rowsEvent(row, o);
    const Mask at = eventRows(c, o, core, h, e, row.scope);
    SizedRows rows{pickWhere(c.C2, at), pickWhere(c.C6, at), {}};
    if (rows.t.empty()) return {};
    Amount amount = Amount::Bits;
    if (row.packets) amount = countsOnce(row.event) && st.CHECK.on(Switch::CountOnce) ? Amount::DistinctIds : Amount::Rows;
    if (amount == Amount::DistinctIds) rows.ids = pickWhere<int32_t>(c.C12, at);
    return {st.PAKROZ, throughputBySize(st.PAKROZ, rows, val(st.BANDI), amount, row.reduction)};
}

} // namespace

Series sizeValues(SharedState& st, CoreOps& core, const SizeCommand& row, Handles* handles) {
    if (row.source == SizeSource::Throughput) return throughputValues(st, core, row, handles);
    const SizedValues m = measure(core, row, handles);
    if (m.values.empty()) return {};
    return {st.PAKROZ, sizeStatistic(st.PAKROZ, m.values, m.sizes, row.reduction)};
}

void runSizeCommand(SharedState& st, GraphOps& g, CoreOps& core, const SizeCommand& row, const CommandCall& call) {
    const bool node = row.scope == Scope::Node;
    Frame2D f;
    f.xlabel = row.xlabel;
    f.ylabel = row.ylabel;
    switch (row.source) {
    case SizeSource::Throughput:
        f.axis = Axis::perInterval("packet size", val(st.BANDI));
        f.flags = {.hist = 0, .net = netFlag(row.event, row.scope), .dc = dcFlag(row.event, row.scope),
                   .idcount = row.packets && countsOnce(row.event), .noDc = row.noDc};
        break;
    case SizeSource::Delay:
    case SizeSource::Rtt: {
        const bool rtt = row.source == SizeSource::Rtt;
        // the node pair's same-node graph names its axis with the unit
        const std::string name = rtt ? "sent packet size" : "packet size";
        f.axis = Axis::named(node && sameNode(st) ? name + " [bytes]" : name);
        f.flags = {.hist = 0, .net = node ? 0.0 : 1.0, .dc = node && !rtt, .delay = !rtt, .rttAfterImage = rtt,
                   .nodePair = node};
        f.emptyWhenSameNode = node;
        break;
    }
    case SizeSource::Processing:
        f.axis = Axis::named("packet size");
        f.flags = {.hist = 0, .net = node ? 0.0 : 1.0, .dc = node, .dconly = node};
        break;
    }
    run2D(st, g, call, f, [&] { return sizeValues(st, core, row, call.handles); });
}

void registerSizeCommands(Registry& r) {
    registerTable(r, sizeCommands(), runSizeCommand);
}

} // namespace zk
