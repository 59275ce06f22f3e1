#pragma once
// The program's measures computed by the reference model (tests/support/reference) on the
// rows of a state, for differential tests against the real measures. Row sets come from the
// real row selection (checked on its own against `typstart` below); the pairing, the result
// modes and the orders are the reference model's, handed back in the program's result types.
#include "core/delay.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "core/typstart.h"

#include <array>
#include <vector>

namespace oracle {

zk::DelayResult netdel(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::DelayResult wezdel(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::HopResult nethop(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::HopResult wezhop(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::ProcResult procwsp(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::ProcResult procnetwsp(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::RttResult netrtt(zk::SharedState& s, const zk::SelectOptions& o, int par);
zk::RttResult wezrtt(zk::SharedState& s, const zk::SelectOptions& o, int par);
std::vector<double> usunpowt(std::vector<double> x);
std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x);

// The row selection step by step, each step a comparison of whole columns.
zk::Mask typstart(zk::SharedState& s, const zk::SelectOptions& o, zk::Mode mode, zk::Scope scope,
                  zk::SendRows sends = zk::SendRows::OfPackets);

} // namespace oracle
