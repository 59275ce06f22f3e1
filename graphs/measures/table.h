#pragma once
// The per-packet measure graph commands (delay, jitter, hop count, processing time and
// round-trip time; series, histograms and cumulative distributions) as one table: each row
// names the measure it asks and how its results become the graph.
#include "graphs/frame.h"
#include "graphs/measure_lists.h"

#include <vector>

namespace zk {

// How a row's results become its graph: a series shape, a histogram or a distribution.
enum class Shape {
    Sorted,            // (x, y) ordered by x
    AsReturned,        // (x, y) in the measure's order
    JitterSorted,      // ordered by x, then the jitter of neighbours at the earlier x
    JitterAsReturned,  // the jitter of neighbours in the measure's order at the earlier x
    JitterThenSorted,  // as JitterAsReturned, then ordered by x
    Histogram,         // bars of the values
    Distribution       // cumulative distribution of the values
};

// Which of the measure's result lists a graph takes.
enum class Field {
    Id,            // packet id (of the data packet for round-trip times)
    SendTime,      // send time
    ReceiveTime,   // receive time (of the acknowledgement for round-trip times; of the reception
                   // a processing time runs from)
    ForwardTime,   // forward time (processing times)
    Delay,         // end-to-end delay
    Jitter,        // |d(k+1) - d(k)| of the delays in the order returned
    HopsReceived,  // receptions at intermediate nodes
    HopsForwarded, // forwards
    ProcTime,      // processing time
    Rtt            // round-trip time
};

// Whom a graph is about. A node-pair command draws the empty graph without asking its
// measure when the current node is the start node, and its description always names the
// start node; a node command (processing times at the current node) makes no node test.
enum class MeasureScope { Network, Node, NodePair };

// The transient mode flags a command sets for its run (all back to 0 afterwards).
struct MeasureFlags {
    bool delay = false;    // DELAY: delays and delay-based jitter
    bool rtt = false;      // RTT: round-trip times
    bool dc = false;       // DC: the description records the direct-connection menu
    bool dconly = false;   // DCONLY: processing times at the current node
    bool noDc = false;     // the description never carries " DC" (graphs/frame.h)
};

struct MeasureCommand {
    const char* tag;
    Measure measure;
    ResultMode mode;       // the measure's result mode
    Field x;               // series: the x values; histograms and distributions: as y
    Field y;               // the values
    Shape shape;
    MeasureScope scope;
    MeasureFlags flags;
    const char* input;     // description input (the text after " X:")
    const char* xlabel;    // "{N}" stands for the current node, "{S}" for the start node
    const char* ylabel;
};

const std::vector<MeasureCommand>& measureCommands();

} // namespace zk
