#pragma once
// End-to-end delays: one delay per sent packet, from its send row to its first reception
// at the receiving end.
#include "core/results.h"
#include "core/typstart.h"

namespace zk {

// Result modes of netdel and wezdel: the lists filled besides values, id and sendTime.
enum class DelayOut {
    Ids,     // nothing more
    Times,   // receiveTime
    Sizes,   // sizes
};

// Results of netdel and wezdel: values (the delay in seconds: reception time minus send
// time), id (packet id of the send row), sendTime, and receiveTime or sizes (of the send row)
// by result mode. Every filled list is aligned entry by entry with values; empty values means
// there is no delay, and the other lists are then empty too.
//   normal mode: entries in the trace order of the send rows, every delay > 0;
//   turbo mode (Switch::Turbo on): entries in ascending packet id of the receptions (equal ids
//   in trace order), every pair kept (delays of 0 or less and repeated receptions too).
using DelayResult = MeasureResult;

// Delays of every packet of the network: sent where it leaves its source, received at its
// destination. Sets DELAY to 1 and leaves it so. In turbo mode a pairing that cannot be made
// prints message 11 and gives empty results.
DelayResult netdel(SharedState& s, const SelectOptions& o, DelayOut out);
// Delays of the packets from AKTWEZ to STARTWEZ (received at STARTWEZ from AKTWEZ when
// directcon is checked). Empty unless the start-node filter is on and the nodes differ.
DelayResult wezdel(SharedState& s, const SelectOptions& o, DelayOut out);
// The same with the options of the main window.
DelayResult netdel(SharedState& s, DelayOut out);
DelayResult wezdel(SharedState& s, DelayOut out);

} // namespace zk
