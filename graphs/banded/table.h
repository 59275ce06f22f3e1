#pragma once
// The throughput-banded graph commands: a per-packet measure (end-to-end delay, jitter,
// processing time, round-trip time) against the throughput of the interval its reference
// time falls in. One table row per command; graphs/banded/values.h computes them all.
#include "graphs/intervals.h"
#include "graphs/measure_lists.h"

#include <vector>

namespace zk {

// Whom a command is about, and so its frame: a node pair (the current node to the start
// node; the same node twice draws the empty graph without asking the measure), the current
// node, or the whole network.
enum class BandedForm { NodePair, Node, Network };

// The rows whose bytes make the throughput.
enum class ThroughputRows {
    PairSends,              // where packets of the pair leave the current node (Mode::PairSends)
    SourceSends,            // where packets leave their source (Mode::SourceSends)
    PairReceptions,         // receptions at the start node of the pair's packets (direct link
                            // from the current node while direct connections are checked)
    DestinationReceptions,  // receptions at the destination their row names
    NodeForwards,           // forwards at the current node (the forwarded event rows)
    NetworkForwards,        // forwards in the network (the forwarded event rows)
    NodeReceptions,         // receptions at the current node (from the start node while the
                            // start-node filter is on)
    RelayReceptions,        // receptions at a node that is not the destination their row names
    PairData,               // data packets with a sequence number, "sent" rows of the pair
    SourceData,             // data packets with a sequence number, where they leave their source
};


// The time that places a measure value in an interval.
enum class ReferenceTime { Send, Receive, Forward };

// What is made of the measure values before they are placed: nothing, or the jitter of
// consecutive values (placed at the later value's reference time).
enum class Transform { None, Jitter };

// What happens to the intervals whose statistic is not above 0 before the regrouping.
enum class ZeroPolicy { Keep, Drop };

// The mode flags a command holds at 1 while it runs; every one of them is 0 again at the end,
// RTT only after the image step, the others before it.
struct BandedFlags {
    bool delay = false;
    bool dc = false;
    bool dconly = false;
    bool rtt = false;
    bool noDc = false;   // the description never carries " DC" (graphs/frame.h)
};

struct BandedCommand {
    const char* tag = "";
    BandedForm form = BandedForm::Network;
    BandedFlags flags;
    ThroughputRows rows = ThroughputRows::SourceSends;
    Measure measure = Measure::NetDelay;  // the measure that gives the values
    ResultMode resultMode{};   // the measure's result mode
    ReferenceTime reference = ReferenceTime::Send;
    Transform transform = Transform::None;
    Stat aggregate = Stat::Mean;   // of the values of an interval, and of the interval
                                   // statistics of one throughput alike
    ZeroPolicy zeros = ZeroPolicy::Keep;
    const char* xlabel = "";  // "{N}" stands for the current node, "{S}" for the start node
    const char* ylabel = "";
};

const std::vector<BandedCommand>& bandedCommands();

} // namespace zk
