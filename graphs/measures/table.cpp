/*
 * Fixes the per-packet measure commands as one table of rows. Each row binds a command tag to a
 * core measure, the result mode of that measure, the fields drawn on x and y, the shape of the
 * series, the scope, the frame flags, and the input and axis texts. The aliases and constants in
 * the unnamed namespace only shorten the rows and share the texts that several rows repeat.
 * measureCommands builds the table on its first call and hands back the same vector every time;
 * the registry gets one command per row, each run by runMeasureCommand.
 */
#include "graphs/measures/table.h"

namespace zk {

namespace {

using M = Measure;
using F = Field;
using S = Shape;
// Scope drives the frame that frameOf builds. Net sets the frame's net flag; Pair sets its
// nodePair flag and makes the graph empty when both nodes are the same node; Node sets neither,
// which leaves only the row's own flags.
constexpr MeasureScope Net = MeasureScope::Network;
// Used only by the five processing-time rows of a single node (NodeProc), all of them with
// kNodeProc.
constexpr MeasureScope Node = MeasureScope::Node;
// Pair rows run on the pair measures (PairDelay, PairHops, PairRtt) and Net rows on the network
// measures. Scope and measure are separate fields, so a new row has to match them itself.
constexpr MeasureScope Pair = MeasureScope::NodePair;
// All flags at their defaults. Taken only by the five network processing-time rows (NetProc),
// whose samples visitSamples reads from the core one by one instead of from lists.
constexpr MeasureFlags kNone{};
// For the network delay and jitter rows, histograms and distributions among them: only delay is
// set.
constexpr MeasureFlags kDelay{.delay = true};
// The node-pair delay and jitter rows add dc to delay; frameOf copies both into the frame's flags
// unchanged.
constexpr MeasureFlags kPairDelay{.delay = true, .dc = true};
// hop counts and round-trip times never name the direct connection, which changes only
// the packets a node-pair hop count starts from
constexpr MeasureFlags kHopCount{.noDc = true};
// Shared by all ten round-trip rows, network and pair alike: rtt is set beside noDc.
constexpr MeasureFlags kRtt{.rtt = true, .noDc = true};
// The node processing rows are the only ones with dconly, and they set dc without delay; the
// network processing rows use kNone instead.
constexpr MeasureFlags kNodeProc{.dc = true, .dconly = true};

// The y label of the three pair delay series, and the x label of the pair delay histogram and
// distribution, whose y labels name the distribution instead.
constexpr const char* kPairDelayY = "delay between node {N} and node {S} [sec]";
// Used the same two ways for the pair jitter: the y label of jitter_r, jitter_s and jitter_id, and
// the x label of jit_hist and jit_cdf. For example, jitter_id is JitterThenSorted: delays 0.3,
// 0.1, 0.4 of ids 5, 2, 9 in the core's order give jitters 0.2 at id 5 and 0.3 at id 2, which are
// then sorted to (2, 0.3), (5, 0.2). JitterSorted in jitter_r sorts by receive time first and then
// takes the jitter of the sorted neighbours.
constexpr const char* kPairJitterY = "jitter between node {N} and node {S} [sec]";
// The y label of the three network hop rows in HopOut::Received mode; the pair rows use
// kPairHopsReceived, which names both nodes.
constexpr const char* kHopsReceived = "number of intermediate nodes receiving packets";
// The y label of the three network hop rows in HopOut::Forwarded mode, whose tags begin with f.
constexpr const char* kHopsForwarded = "number of intermediate nodes forwarding packets";
// The y label of the three pair hop rows in Received mode. Every hop row, received or forwarded,
// takes kHopCount.
constexpr const char* kPairHopsReceived = "number of intermediate nodes receiving packets sent from node {N} to node {S}";
// The y label of the three pair hop rows in Forwarded mode. In each hop row the mode and the y
// field (HopsReceived or HopsForwarded) agree, and a new row has to keep that.
constexpr const char* kPairHopsForwarded = "number of intermediate nodes forwarding packets sent from node {N} to node {S}";
// The y label of the three node processing series (by id, forward time and receive time), and the
// x label of proc_cdf and proc_hist.
constexpr const char* kNodeProcY = "processing time at node {N} [sec]";
// The y label of the three pair round-trip series, and the x label of rtt_cdf and rtt_hist; the
// network round-trip rows write "RTT [sec]" instead.
constexpr const char* kPairRtt = "RTT between node {N} and node {S} [sec]";

} // namespace

// The table is a const function-local static. It is built once, on the first call, with its
// initialization made thread-safe by the language, and is then shared by reference with every
// caller until static destruction at program exit.
const std::vector<MeasureCommand>& measureCommands() {
    // Each row's mode must be the variant alternative of its measure (DelayOut for delays, HopOut
    // for hops, ProcOut for processing, RttOut for round trips), or measureLists throws
    // std::bad_variant_access. Every row below keeps that pairing, and each of its 52 tags occurs
    // once. Rows by send time keep the core's order (AsReturned, JitterAsReturned), while rows by
    // receive time, forward time or id are sorted by x. Histogram and distribution rows use the
    // Ids mode and name the sampled field on both axes.
    static const std::vector<MeasureCommand> rows = {
        // end-to-end delay series
        {.tag = "id_delay", .measure = M::PairDelay, .mode = DelayOut::Ids, .x = F::Id, .y = F::Delay,
         .shape = S::Sorted, .scope = Pair, .flags = kPairDelay, .input = "packet id", .xlabel = "packet id",
         .ylabel = kPairDelayY},
        {.tag = "events_delay", .measure = M::PairDelay, .mode = DelayOut::Times, .x = F::SendTime, .y = F::Delay,
         .shape = S::AsReturned, .scope = Pair, .flags = kPairDelay, .input = "send event time",
         .xlabel = "packet send time at node {N} [sec]", .ylabel = kPairDelayY},
        {.tag = "eventr_delay", .measure = M::PairDelay, .mode = DelayOut::Times, .x = F::ReceiveTime, .y = F::Delay,
         .shape = S::Sorted, .scope = Pair, .flags = kPairDelay, .input = "receive event time",
         .xlabel = "packet receive time at node {S} [sec]", .ylabel = kPairDelayY},
        {.tag = "id_delay_net", .measure = M::NetDelay, .mode = DelayOut::Ids, .x = F::Id, .y = F::Delay,
         .shape = S::Sorted, .scope = Net, .flags = kDelay, .input = "packet id", .xlabel = "packet id",
         .ylabel = "End2End delay [sec]"},
        {.tag = "events_delay_net", .measure = M::NetDelay, .mode = DelayOut::Times, .x = F::SendTime, .y = F::Delay,
         .shape = S::AsReturned, .scope = Net, .flags = kDelay, .input = "send event time",
         .xlabel = "packet send time at source node [sec]", .ylabel = "End2End delay [sec]"},
        {.tag = "eventr_delay_net", .measure = M::NetDelay, .mode = DelayOut::Times, .x = F::ReceiveTime, .y = F::Delay,
         .shape = S::Sorted, .scope = Net, .flags = kDelay, .input = "receive event time",
         .xlabel = "packet receive time at destination node [sec]", .ylabel = "End2End delay [sec]"},

        // end-to-end jitter series
        {.tag = "jitter_r", .measure = M::PairDelay, .mode = DelayOut::Times, .x = F::ReceiveTime, .y = F::Delay,
         .shape = S::JitterSorted, .scope = Pair, .flags = kPairDelay, .input = "receive event time",
         .xlabel = "packet receive time at node {S} [sec]", .ylabel = kPairJitterY},
        {.tag = "jitter_s", .measure = M::PairDelay, .mode = DelayOut::Times, .x = F::SendTime, .y = F::Delay,
         .shape = S::JitterAsReturned, .scope = Pair, .flags = kPairDelay, .input = "send event time",
         .xlabel = "packet send time at node {N} [sec]", .ylabel = kPairJitterY},
        {.tag = "jitter_id", .measure = M::PairDelay, .mode = DelayOut::Ids, .x = F::Id, .y = F::Delay,
         .shape = S::JitterThenSorted, .scope = Pair, .flags = kPairDelay, .input = "packet id", .xlabel = "packet id",
         .ylabel = kPairJitterY},
        {.tag = "jitter_r_net", .measure = M::NetDelay, .mode = DelayOut::Times, .x = F::ReceiveTime, .y = F::Delay,
         .shape = S::JitterSorted, .scope = Net, .flags = kDelay, .input = "receive event time",
         .xlabel = "packet receive time at destination node [sec]", .ylabel = "jitter [sec]"},
        {.tag = "jitter_s_net", .measure = M::NetDelay, .mode = DelayOut::Times, .x = F::SendTime, .y = F::Delay,
         .shape = S::JitterAsReturned, .scope = Net, .flags = kDelay, .input = "send event time",
         .xlabel = "packet send time at source node [sec]", .ylabel = "jitter [sec]"},
        {.tag = "jitter_id_net", .measure = M::NetDelay, .mode = DelayOut::Ids, .x = F::Id, .y = F::Delay,
         .shape = S::JitterThenSorted, .scope = Net, .flags = kDelay, .input = "packet id", .xlabel = "packet id",
         .ylabel = "jitter [sec]"},

        // delay and jitter histograms
        {.tag = "sym_delay_hist", .measure = M::NetDelay, .mode = DelayOut::Ids, .x = F::Delay, .y = F::Delay,
         .shape = S::Histogram, .scope = Net, .flags = kDelay, .input = "delay", .xlabel = "End2End delay [sec]",
         .ylabel = "End2End delays frequency distribution"},
        {.tag = "wez_delay_hist", .measure = M::PairDelay, .mode = DelayOut::Ids, .x = F::Delay, .y = F::Delay,
         .shape = S::Histogram, .scope = Pair, .flags = kPairDelay, .input = "delay", .xlabel = kPairDelayY,
         .ylabel = "delays frequency distribution"},
        {.tag = "netjit_hist", .measure = M::NetDelay, .mode = DelayOut::Ids, .x = F::Jitter, .y = F::Jitter,
         .shape = S::Histogram, .scope = Net, .flags = kDelay, .input = "jitter", .xlabel = "Simulation jitter [sec]",
         .ylabel = "jitter frequency distribution"},
        {.tag = "jit_hist", .measure = M::PairDelay, .mode = DelayOut::Ids, .x = F::Jitter, .y = F::Jitter,
         .shape = S::Histogram, .scope = Pair, .flags = kPairDelay, .input = "jitter", .xlabel = kPairJitterY,
         .ylabel = "jitter frequency distribution"},

        // delay and jitter cumulative distributions
        {.tag = "sym_delay_cdf", .measure = M::NetDelay, .mode = DelayOut::Ids, .x = F::Delay, .y = F::Delay,
         .shape = S::Distribution, .scope = Net, .flags = kDelay, .input = "delay", .xlabel = "End2End delay [sec]",
         .ylabel = "End2End delays cumulative distribution"},
        {.tag = "wez_delay_cdf", .measure = M::PairDelay, .mode = DelayOut::Ids, .x = F::Delay, .y = F::Delay,
         .shape = S::Distribution, .scope = Pair, .flags = kPairDelay, .input = "delay", .xlabel = kPairDelayY,
         .ylabel = "delays cumulative distribution"},
        {.tag = "netjit_cdf", .measure = M::NetDelay, .mode = DelayOut::Ids, .x = F::Jitter, .y = F::Jitter,
         .shape = S::Distribution, .scope = Net, .flags = kDelay, .input = "jitter",
         .xlabel = "Simulation jitter [sec]", .ylabel = "jitter cumulative distribution"},
        {.tag = "jit_cdf", .measure = M::PairDelay, .mode = DelayOut::Ids, .x = F::Jitter, .y = F::Jitter,
         .shape = S::Distribution, .scope = Pair, .flags = kPairDelay, .input = "jitter", .xlabel = kPairJitterY,
         .ylabel = "jitter cumulative distribution"},

        // hop counts
        {.tag = "eventr_hop_net", .measure = M::NetHops, .mode = HopOut::Received, .x = F::ReceiveTime,
         .y = F::HopsReceived, .shape = S::Sorted, .scope = Net, .flags = kHopCount, .input = "receive event time",
         .xlabel = "packet receive time at destination node [sec]", .ylabel = kHopsReceived},
        {.tag = "eventr_hop", .measure = M::PairHops, .mode = HopOut::Received, .x = F::ReceiveTime,
         .y = F::HopsReceived, .shape = S::Sorted, .scope = Pair, .flags = kHopCount, .input = "receive event time",
         .xlabel = "packet receive time at node {S} [sec]", .ylabel = kPairHopsReceived},
        {.tag = "events_hop_net", .measure = M::NetHops, .mode = HopOut::Received, .x = F::SendTime,
         .y = F::HopsReceived, .shape = S::AsReturned, .scope = Net, .flags = kHopCount, .input = "send event time",
         .xlabel = "packet send time at source node [sec]", .ylabel = kHopsReceived},
        {.tag = "events_hop", .measure = M::PairHops, .mode = HopOut::Received, .x = F::SendTime, .y = F::HopsReceived,
         .shape = S::AsReturned, .scope = Pair, .flags = kHopCount, .input = "send event time",
         .xlabel = "packet send time at node {N} [sec]", .ylabel = kPairHopsReceived},
        {.tag = "id_hop_net", .measure = M::NetHops, .mode = HopOut::Received, .x = F::Id, .y = F::HopsReceived,
         .shape = S::Sorted, .scope = Net, .flags = kHopCount, .input = "packet id", .xlabel = "packet id",
         .ylabel = kHopsReceived},
        {.tag = "id_hop", .measure = M::PairHops, .mode = HopOut::Received, .x = F::Id, .y = F::HopsReceived,
         .shape = S::Sorted, .scope = Pair, .flags = kHopCount, .input = "packet id", .xlabel = "packet id",
         .ylabel = kPairHopsReceived},
        {.tag = "feventr_hop_net", .measure = M::NetHops, .mode = HopOut::Forwarded, .x = F::ReceiveTime,
         .y = F::HopsForwarded, .shape = S::Sorted, .scope = Net, .flags = kHopCount, .input = "receive event time",
         .xlabel = "packet receive time at destination node [sec]", .ylabel = kHopsForwarded},
        {.tag = "feventr_hop", .measure = M::PairHops, .mode = HopOut::Forwarded, .x = F::ReceiveTime,
         .y = F::HopsForwarded, .shape = S::Sorted, .scope = Pair, .flags = kHopCount, .input = "receive event time",
         .xlabel = "packet receive time at node {S} [sec]", .ylabel = kPairHopsForwarded},
        {.tag = "fevents_hop_net", .measure = M::NetHops, .mode = HopOut::Forwarded, .x = F::SendTime,
         .y = F::HopsForwarded, .shape = S::AsReturned, .scope = Net, .flags = kHopCount, .input = "send event time",
         .xlabel = "packet send time at source node [sec]", .ylabel = kHopsForwarded},
        {.tag = "fevents_hop", .measure = M::PairHops, .mode = HopOut::Forwarded, .x = F::SendTime,
         .y = F::HopsForwarded, .shape = S::AsReturned, .scope = Pair, .flags = kHopCount, .input = "send event time",
         .xlabel = "packet send time at node {N} [sec]", .ylabel = kPairHopsForwarded},
        {.tag = "fid_hop_net", .measure = M::NetHops, .mode = HopOut::Forwarded, .x = F::Id, .y = F::HopsForwarded,
         .shape = S::Sorted, .scope = Net, .flags = kHopCount, .input = "packet id", .xlabel = "packet id",
         .ylabel = kHopsForwarded},
        {.tag = "fid_hop", .measure = M::PairHops, .mode = HopOut::Forwarded, .x = F::Id, .y = F::HopsForwarded,
         .shape = S::Sorted, .scope = Pair, .flags = kHopCount, .input = "packet id", .xlabel = "packet id",
         .ylabel = kPairHopsForwarded},

        // processing times
        {.tag = "id_proc", .measure = M::NodeProc, .mode = ProcOut::Ids, .x = F::Id, .y = F::ProcTime,
         .shape = S::Sorted, .scope = Node, .flags = kNodeProc, .input = "packet id", .xlabel = "packet id",
         .ylabel = kNodeProcY},
        {.tag = "eventf_proc", .measure = M::NodeProc, .mode = ProcOut::ByForwardTime, .x = F::ForwardTime,
         .y = F::ProcTime, .shape = S::Sorted, .scope = Node, .flags = kNodeProc, .input = "forward event time",
         .xlabel = "forward event time at node {N} [sec]", .ylabel = kNodeProcY},
        {.tag = "eventr_proc", .measure = M::NodeProc, .mode = ProcOut::ByReceiveTime, .x = F::ReceiveTime,
         .y = F::ProcTime, .shape = S::Sorted, .scope = Node, .flags = kNodeProc, .input = "receive event time",
         .xlabel = "receive event time at node {N} [sec]", .ylabel = kNodeProcY},
        {.tag = "proc_cdf", .measure = M::NodeProc, .mode = ProcOut::Ids, .x = F::ProcTime, .y = F::ProcTime,
         .shape = S::Distribution, .scope = Node, .flags = kNodeProc, .input = "processing time", .xlabel = kNodeProcY,
         .ylabel = "processing times cumulative distribution"},
        {.tag = "proc_hist", .measure = M::NodeProc, .mode = ProcOut::Ids, .x = F::ProcTime, .y = F::ProcTime,
         .shape = S::Histogram, .scope = Node, .flags = kNodeProc, .input = "processing time", .xlabel = kNodeProcY,
         .ylabel = "processing times frequency distribution"},
        {.tag = "id_procnet", .measure = M::NetProc, .mode = ProcOut::Ids, .x = F::Id, .y = F::ProcTime,
         .shape = S::Sorted, .scope = Net, .flags = kNone, .input = "packet id", .xlabel = "packet id",
         .ylabel = "processing time [sec]"},
        {.tag = "eventf_procnet", .measure = M::NetProc, .mode = ProcOut::ByForwardTime, .x = F::ForwardTime,
         .y = F::ProcTime, .shape = S::Sorted, .scope = Net, .flags = kNone, .input = "forward event time",
         .xlabel = "forward event time", .ylabel = "processing time [sec]"},
        {.tag = "eventr_procnet", .measure = M::NetProc, .mode = ProcOut::ByReceiveTime, .x = F::ReceiveTime,
         .y = F::ProcTime, .shape = S::Sorted, .scope = Net, .flags = kNone, .input = "receive event time",
         .xlabel = "receive event time", .ylabel = "processing time [sec]"},
        {.tag = "procnet_cdf", .measure = M::NetProc, .mode = ProcOut::Ids, .x = F::ProcTime, .y = F::ProcTime,
         .shape = S::Distribution, .scope = Net, .flags = kNone, .input = "processing time",
         .xlabel = "processing time [sec]", .ylabel = "processing time cumulative distribution"},
        {.tag = "procnet_hist", .measure = M::NetProc, .mode = ProcOut::Ids, .x = F::ProcTime, .y = F::ProcTime,
         .shape = S::Histogram, .scope = Net, .flags = kNone, .input = "processing time",
         .xlabel = "processing time [sec]", .ylabel = "processing times frequency distribution"},

        // round-trip times
        {.tag = "eventr_rtt", .measure = M::PairRtt, .mode = RttOut::Times, .x = F::ReceiveTime, .y = F::Rtt,
         .shape = S::Sorted, .scope = Pair, .flags = kRtt, .input = "ACK receive time",
         .xlabel = "ACK packet receive time at node {N} [sec]", .ylabel = kPairRtt},
        {.tag = "events_rtt", .measure = M::PairRtt, .mode = RttOut::Times, .x = F::SendTime, .y = F::Rtt,
         .shape = S::AsReturned, .scope = Pair, .flags = kRtt, .input = "send event time",
         .xlabel = "packet send time at node {N} [sec]", .ylabel = kPairRtt},
        {.tag = "id_rtt", .measure = M::PairRtt, .mode = RttOut::Ids, .x = F::Id, .y = F::Rtt, .shape = S::Sorted,
         .scope = Pair, .flags = kRtt, .input = "sent packet id", .xlabel = "sent packet id", .ylabel = kPairRtt},
        {.tag = "rtt_cdf", .measure = M::PairRtt, .mode = RttOut::Ids, .x = F::Rtt, .y = F::Rtt,
         .shape = S::Distribution, .scope = Pair, .flags = kRtt, .input = "RTT", .xlabel = kPairRtt,
         .ylabel = "RTT cumulative distribution"},
        {.tag = "rtt_hist", .measure = M::PairRtt, .mode = RttOut::Ids, .x = F::Rtt, .y = F::Rtt, .shape = S::Histogram,
         .scope = Pair, .flags = kRtt, .input = "RTT", .xlabel = kPairRtt, .ylabel = "RTT frequency distribution"},
        {.tag = "eventr_rttnet", .measure = M::NetRtt, .mode = RttOut::Times, .x = F::ReceiveTime, .y = F::Rtt,
         .shape = S::Sorted, .scope = Net, .flags = kRtt, .input = "ACK receive time",
         .xlabel = "ACK packet receive time at source node [sec]", .ylabel = "RTT [sec]"},
        {.tag = "events_rttnet", .measure = M::NetRtt, .mode = RttOut::Times, .x = F::SendTime, .y = F::Rtt,
         .shape = S::AsReturned, .scope = Net, .flags = kRtt, .input = "send event time",
         .xlabel = "packet send time at source node [sec]", .ylabel = "RTT [sec]"},
        {.tag = "id_rttnet", .measure = M::NetRtt, .mode = RttOut::Ids, .x = F::Id, .y = F::Rtt, .shape = S::Sorted,
         .scope = Net, .flags = kRtt, .input = "sent packet id", .xlabel = "sent packet id", .ylabel = "RTT [sec]"},
        {.tag = "netrtt_cdf", .measure = M::NetRtt, .mode = RttOut::Ids, .x = F::Rtt, .y = F::Rtt,
         .shape = S::Distribution, .scope = Net, .flags = kRtt, .input = "RTT", .xlabel = "RTT [sec]",
         .ylabel = "RTT cumulative distribution"},
        {.tag = "netrtt_hist", .measure = M::NetRtt, .mode = RttOut::Ids, .x = F::Rtt, .y = F::Rtt,
         .shape = S::Histogram, .scope = Net, .flags = kRtt, .input = "RTT", .xlabel = "RTT [sec]",
         .ylabel = "RTT frequency distribution"},
    };
    // Returns a reference to the static table, which stays valid after the call returns.
    return rows;
}

} // namespace zk
