#pragma once
// Row selection: the mask of trace rows that pass the main window's filters and the rules
// of a row-selection mode. Every statistic combines this mask with its own event and node
// conditions.
#include "core/mask.h"

#include <optional>
#include <string>

namespace zk {

struct SharedState;
class Handles;

// The row-selection modes: the kinds of rows a statistic asks for. Every mode applies the
// general filters first; the comment gives the number or text a script names the mode by.
enum class Mode {
    General,          // 0: every row that passes the filters; the caller adds its own conditions
    Matrix,           // 1: rows for node-pair matrices of received, sent and generated packets
    SourceSends,      // 3: where packets leave their source, anywhere in the network
    PairSends,        // 4: where packets of the node pair leave the current node
    Forwards,         // 5: forward rows (at router level when the trace has MAC rows)
    Drops,            // 6: drop rows, at every level
    MatrixForwards,   // 15: rows for node-pair matrices of forwarded and lost packets
    NodeSends,        // "paks": packets sent by the current node
    NodeGenerated,    // "pakg": packets generated at the current node
    NodeReceptions,   // "pakr": packets received at the current node
    NodeForwards,     // "pakf": packets forwarded by the current node
    NodeDrops,        // "pakd": packets dropped at the current node
    RttData,          // "sent": data packets of round-trip times
    RttAcks,          // "ack": acknowledgements of round-trip times
};

// The mode a script names by a number or a text; nothing for any other value.
std::optional<Mode> modeOf(double number);
std::optional<Mode> modeOf(const std::string& text);

// What the selection reads of the main window's controls, taken at one moment.
struct SelectOptions {
    bool timeint = false;      // menu timeint checked: time-interval filter on
    bool flowidoption = false; // menu flowidoption checked: flow-id filter on
    bool directcon = false;    // menu directcon checked: node pair over the direct link only
    double stracelevel = 1;    // popup values (1-based): source level in TRACELEVEL
    double dtracelevel = 1;    //   destination level in TRACELEVEL
    double sentpkt = 1;        //   data packet type in PAKIETY (round-trip times)
    double ackpkt = 1;         //   acknowledgement type in PAKIETY
};

// Reads the options from the main window's controls (tags timeint, flowidoption,
// directcon, stracelevel, dtracelevel, sentpkt, ackpkt); a missing control raises zk::Error.
SelectOptions selectOptions(const Handles& mainWindow);
// The same from the program's main window record (s.fhandles); zk::Error when there is none.
SelectOptions selectOptions(const SharedState& s);

// Whom a selection serves. The network measures are not subject to the node-pair early
// exit: a NET of 0 left over from a node graph must not empty a network statistic.
enum class Scope { Node, Network };

// Which send rows of a wireless trace the send-row modes (SourceSends, PairSends, RttData)
// take. OfPackets: the sends of packets, where a measure of the packet starts; a MAC-level
// send at a node other than the packet's source is the MAC transmission of a forward and is
// left out (core/rows.h, sendsItsPacket). OfNodes: every send row a node writes at the chosen
// level, for the measures of a node's own time.
enum class SendRows { OfPackets, OfNodes };

// Sets CZY3D and NET to 0 when they hold no value, then tells whether the node-pair early
// exit applies (the result is then all zeros and no control is read).
bool earlyExit(SharedState& s, Mode mode, Scope scope = Scope::Node);

// The row-selection mask of the current filters and the rules of the mode, in one pass over
// the rows. Writes only CZY3D and NET (to 0, when they hold no value).
Mask typstart(SharedState& s, const SelectOptions& o, Mode mode, Scope scope = Scope::Node,
              SendRows sends = SendRows::OfPackets);
// The same with the options read from the main window, only when the early exit does not
// apply.
Mask typstart(SharedState& s, Mode mode, Scope scope = Scope::Node, SendRows sends = SendRows::OfPackets);

// The forward rows of the whole network: in the wired layout the rows of `general` that
// dequeue a packet at a node other than its source, without the dropped-dequeue mark; in the
// wireless layout the forward rows that Mode::Forwards admits, without the forwarder-drop mark.
Mask networkForwards(SharedState& s, const SelectOptions& o, const Mask& general);

// Send rows to count in a wireless trace without MAC-level rows: every "s" row when all of
// them are at agent level, else only the router-level "s" rows. Applies no option.
Mask send_mac_0(const SharedState& s);

} // namespace zk
