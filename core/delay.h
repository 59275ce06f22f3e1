#pragma once
// End-to-end delays: one delay per sent packet, from its send row to its first reception
// at the receiving end.
#include "core/typstart.h"

#include <vector>

namespace zk {

// Results of netdel and wezdel. Every filled list is aligned entry by entry with opoz; an
// empty opoz means there is no delay, and the other lists are then empty too.
//   normal mode: entries in the trace order of the send rows, every delay > 0;
//   turbo mode (Switch::Turbo on): entries in ascending packet id of the receptions (equal ids
//   in trace order), every pair kept (delays of 0 or less and repeated receptions too).
struct DelayResult {
    std::vector<double> opoz;   // delay in seconds: reception time minus send time
    std::vector<double> id;     // packet id of the send row
    std::vector<double> stime;  // send time (filled in every result mode)
    std::vector<double> rtime;  // reception time; result mode 1 only, else empty
    std::vector<double> roz;    // size in bytes of the send row; result mode 2 only, else empty
};

// Delays of every packet of the network: sent where it leaves its source, received at its
// destination. Sets DELAY to 1 and leaves it so. par: result mode 0, 1 or 2. In turbo mode a
// pairing that cannot be made prints message 11 and gives empty results.
DelayResult netdel(SharedState& s, const SelectOptions& o, int par);
// Delays of the packets from AKTWEZ to STARTWEZ (received at STARTWEZ from AKTWEZ when
// directcon is checked). Empty unless the start-node filter is on and the nodes differ.
DelayResult wezdel(SharedState& s, const SelectOptions& o, int par);
// The same with the options of the main window.
DelayResult netdel(SharedState& s, int par);
DelayResult wezdel(SharedState& s, int par);

} // namespace zk
