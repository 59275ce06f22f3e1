/*
 * Lists the twenty throughput commands: each of the five events (received, sent, dropped,
 * forwarded, generated) has four rows, for bits or packets at the current node and for bits or
 * packets in the whole network. A field a row leaves out keeps the ThroughputCommand default, so
 * packets stays false in every bit row and event and scope are always given explicitly.
 */
#include "graphs/throughput/table.h"

namespace zk {

namespace {

using E = Event;
// Node and Net name the two scopes the rows use.
constexpr Scope Node = Scope::Node;
constexpr Scope Net = Scope::Network;

} // namespace

// The table is built on the first call and lives until the program ends; registerTable depends on
// this, because each command keeps a reference to its row.
const std::vector<ThroughputCommand>& throughputCommands() {
    // Every tag differs, since each names one window command; "{N}" appears only in node rows'
    // labels, and packet rows label their amount as packets per TIL instead of bits per TIL.
    static const std::vector<ThroughputCommand> rows = {
        // received
        {.tag = "bandwidth", .event = E::Received, .scope = Node,
         .ylabel = "throughput of receiving bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthr_pak", .event = E::Received, .scope = Node, .packets = true,
         .ylabel = "throughput of receiving packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthr_net", .event = E::Received, .scope = Net,
         .ylabel = "throughput of receiving bits [bits/TIL]"},
        {.tag = "bandwidthr_pak_net", .event = E::Received, .scope = Net, .packets = true,
         .ylabel = "throughput of receiving packets [No. of Packets/TIL]"},
        // sent
        {.tag = "bandwidths", .event = E::Sent, .scope = Node,
         .ylabel = "throughput of sending bits at node {N} [bits/TIL]"},
        {.tag = "bandwidths_pak", .event = E::Sent, .scope = Node, .packets = true,
         .ylabel = "throughput of sending packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidths_net", .event = E::Sent, .scope = Net,
         .ylabel = "throughput of sending bits [bits/TIL]"},
        {.tag = "bandwidths_pak_net", .event = E::Sent, .scope = Net, .packets = true,
         .ylabel = "throughput of sending packets [No. of Packets/TIL]"},
        // dropped
        {.tag = "bandwidthd", .event = E::Dropped, .scope = Node,
         .ylabel = "throughput of dropping bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthd_pak", .event = E::Dropped, .scope = Node, .packets = true,
         .ylabel = "throughput of dropping packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthd_net", .event = E::Dropped, .scope = Net,
         .ylabel = "throughput of dropping bits [bits/TIL]"},
        {.tag = "bandwidthd_pak_net", .event = E::Dropped, .scope = Net, .packets = true,
         .ylabel = "throughput of dropping packets [No. of Packets/TIL]"},
        // forwarded
        {.tag = "bandwidthf", .event = E::Forwarded, .scope = Node,
         .ylabel = "throughput of forwarding bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthf_pak", .event = E::Forwarded, .scope = Node, .packets = true,
         .ylabel = "throughput of forwarding packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthf_net", .event = E::Forwarded, .scope = Net,
         .ylabel = "throughput of forwarding bits [bits/TIL]"},
        {.tag = "bandwidthf_pak_net", .event = E::Forwarded, .scope = Net, .packets = true,
         .ylabel = "throughput of forwarding packets [No. of Packets/TIL]"},
        // generated
        {.tag = "bandwidthg", .event = E::Generated, .scope = Node,
         .ylabel = "throughput of generating bits at node {N} [bits/TIL]"},
        {.tag = "bandwidthg_pak", .event = E::Generated, .scope = Node, .packets = true,
         .ylabel = "throughput of generating packets at node {N} [No. of Packets/TIL]"},
        {.tag = "bandwidthg_net", .event = E::Generated, .scope = Net,
         .ylabel = "throughput of generating bits [bits/TIL]"},
        {.tag = "bandwidthg_pak_net", .event = E::Generated, .scope = Net, .packets = true,
         .ylabel = "throughput of generating packets [No. of Packets/TIL]"},
    };
    // Every call returns the same vector, so row addresses taken at registration stay valid.
    return rows;
}

} // namespace zk
