#pragma once
// The two command frames every graph command runs: the 2-D sequence (mode flags, clearing a
// 3-D graph, the description and the same-graph test, selection and values, drawing or the
// empty graph, graph files, finishing, axis labels, flag reset, the image step) and the 3-D
// node-pair sequence. A command is a row of its family's table plus a computation; the
// frames do everything else.
#include "graphs/services.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zk {

struct SharedState;

// The values of a 2-D graph; no x value means nothing was selected (the empty graph), unless
// the values are marked as having no point.
struct Series {
    std::vector<double> x, y;
    // Values whose graph has no point (the jitter of a single delay): drawn and saved as a
    // series without points (a graph data file without rows), not as the empty graph.
    bool noPoints = false;
    // What the values are (the spans of a histogram's bars, probabilities), for the picture.
    Meaning meaning{};
    bool empty() const { return x.empty() && !noPoints; }
};

// Mode flags of a 2-D command. HIST and NET are set and left; the others are set to 1 for
// the command's run and back to 0 after it, on every exit path.
struct Flags2D {
    double hist = 0;
    double net = 0;
    bool dc = false;
    bool dconly = false;
    bool delay = false;
    bool rtt = false;
    bool rttAfterImage = false;  // RTT 1 for the run, cleared only after the image step
    bool idcount = false;   // IDCOUNT 1 while the count-once option (Switch::CountOnce) is on; 0 after
                            // the run whatever the option was
    bool nodePair = false;  // HIST 3 around czyopis, for the start-node code
    bool noDc = false;      // the description never carries " DC", whatever the menu
                            // directcon and a script's "DC" option say: DC is held at 0
                            // for the run and has its old value again afterwards
};

struct Frame2D {
    Axis axis;            // x-axis name (with the interval for graphs per interval)
    Flags2D flags;
    std::string xlabel;       // in a label "{N}" stands for the current node, "{S}" for the
    std::string ylabel;       // start node

    // Optional hooks; a frame without them runs the plain sequence.

    // Asked first: false ends the command at once, before any flag is set, any description
    // built or anything drawn (a histogram with user bin edges on and none given).
    std::function<bool()> gate;
    // The node-pair form: when the current node equals the start node the command draws
    // the empty graph with its full labels and never calls its computation.
    bool emptyWhenSameNode = false;
    // HIST left after the empty graph, by why it is empty: no values from the computation,
    // or the same-node case. Unset: HIST keeps the command's value.
    std::optional<double> histWhenNoValues;
    std::optional<double> histWhenSameNode;
};

// Mode flags and axis names of a 3-D node-pair command.
struct Frame3D {
    bool dc = false;                   // DC while the command runs
    bool idcount = false;              // IDCOUNT as in Flags2D
    std::string xOff, yOff;            // axis names, direct connection off
    std::string xOn, yOn;              // axis names, direct connection on
    bool noDc = false;                 // the description never carries " DC" (as in Flags2D)
};

// Most cells a node-pair matrix may have.
constexpr double kMaxPairCells = 4'000'000;

// A label with "{N}" replaced by the current node and "{S}" by the start node.
std::string nodeLabel(const std::string& text, const SharedState& st);

// The main window's direct-connection check mark.
bool directConnection(const SharedState& st);

// Whether the current node is the start node (the node-pair form's same-node case).
bool sameNode(const SharedState& st);

// Runs a 2-D graph command; compute() selects the rows and returns the values (none: the
// empty graph).
void run2D(SharedState& st, GraphOps& g, const CommandCall& call, const Frame2D& f,
           const std::function<Series()>& compute);

// Runs a 3-D node-pair command; compute(lnod, directcon) returns the lnod x lnod matrix
// (rows = row nodes). Refuses a matrix of more than kMaxPairCells cells.
void run3D(SharedState& st, GraphOps& g, const CommandCall& call, const Frame3D& f,
           const std::function<Matrix(size_t lnod, bool directcon)>& compute);

} // namespace zk
