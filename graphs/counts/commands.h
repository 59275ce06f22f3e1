#pragma once
// The event-count graph commands: one table row per command.
#include "graphs/counts/pairs.h"
#include "graphs/counts/series.h"

#include <string>
#include <vector>

namespace zk {

class Registry;

// A 2-D event-count command: cumulative counts and bytes, sequence numbers, packet ids and
// jitter, at the current node or over the network.
// NET and DC follow from the event and the scope (graphs/events.h).
struct CountCommand {
    const char* tag = "";
    Event event = Event::Received;
    Scope scope = Scope::Node;
    Value2D value = Value2D::Count;
    const char* xlabel = "";
    const char* ylabel = "";   // "{N}" stands for the current node
};

// A node-pair matrix command.
struct PairCommand {
    const char* tag = "";
    PairKind kind = PairKind::Sent;
    bool bytes = false;        // sums sizes instead of counting packets
    Frame3D frame;
};

const std::vector<CountCommand>& countCommands();
const std::vector<PairCommand>& pairCommands();

void runCountCommand(SharedState& st, GraphOps& g, CoreOps& core, const CountCommand& row, const CommandCall& call);
void runPairCommand(SharedState& st, GraphOps& g, CoreOps& core, const PairCommand& row, const CommandCall& call);

// Adds every event-count command to the registry, named by its tag.
void registerCountsCommands(Registry& r);

} // namespace zk
