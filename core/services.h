#pragma once
// The analysis core as its callers use it (the graph commands and the information panels):
// the row selection, the send-row mask, the per-packet measures with their result modes, and
// the distinct-value and distribution helpers, as one interface. The program binds it to the
// core itself; tests bind one fake.
#include "core/delay.h"
#include "core/distinct.h"
#include "core/hops.h"
#include "core/proc.h"
#include "core/rtt.h"
#include "core/typstart.h"

#include <array>
#include <vector>

namespace zk {

struct SharedState;
class Handles;

class AnalysisCore {
public:
    virtual ~AnalysisCore() = default;
    // Row selection; the handles are the caller's and are not read.
    virtual Mask typstart(Handles* handles, Mode mode) = 0;
    // The same for a network-wide value: never emptied by the node-pair early exit.
    virtual Mask typstartNet(Handles* handles, Mode mode) { return typstart(handles, mode); }
    virtual Mask sendMac0() = 0;
    // Per-packet measures. netdel and wezdel set DELAY, netrtt and wezrtt set RTT, and leave
    // them so; the calling command resets them.
    virtual DelayResult netdel(Handles* handles, DelayOut out) = 0;
    virtual DelayResult wezdel(Handles* handles, DelayOut out) = 0;
    virtual HopResult nethop(Handles* handles, HopOut out) = 0;
    virtual HopResult wezhop(Handles* handles, HopOut out) = 0;
    virtual ProcResult procnetwsp(Handles* handles, ProcOut out) = 0;
    // Count, sum and extremes of the samples of procnetwsp(handles, ProcOut::Ids), without
    // keeping the samples; unless a core has a faster way, reduced from those samples.
    virtual NetProcSummary procnetSummary(Handles* handles);
    // The samples of procnetwsp(handles, out) one by one in its order (processing time, the
    // key of the mode, the size in the sizes mode); unless a core has a faster way, walked
    // from its lists.
    virtual void procnetVisit(Handles* handles, ProcOut out, const SampleVisitor& visit);
    virtual ProcResult procwsp(Handles* handles, ProcOut out) = 0;
    virtual RttResult netrtt(Handles* handles, RttOut out) = 0;
    virtual RttResult wezrtt(Handles* handles, RttOut out) = 0;
    // Distinct values in reverse order of first appearance; the empirical distribution.
    virtual std::vector<double> usunpowt(const std::vector<double>& x) = 0;
    virtual std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) = 0;
};

// The analysis core itself, on one shared state.
class CoreOnState : public AnalysisCore {
public:
    explicit CoreOnState(SharedState& st) : st_(st) {}
    Mask typstart(Handles* handles, Mode mode) override;
    Mask typstartNet(Handles* handles, Mode mode) override;
    Mask sendMac0() override;
    DelayResult netdel(Handles* handles, DelayOut out) override;
    DelayResult wezdel(Handles* handles, DelayOut out) override;
    HopResult nethop(Handles* handles, HopOut out) override;
    HopResult wezhop(Handles* handles, HopOut out) override;
    ProcResult procnetwsp(Handles* handles, ProcOut out) override;
    NetProcSummary procnetSummary(Handles* handles) override;
    void procnetVisit(Handles* handles, ProcOut out, const SampleVisitor& visit) override;
    ProcResult procwsp(Handles* handles, ProcOut out) override;
    RttResult netrtt(Handles* handles, RttOut out) override;
    RttResult wezrtt(Handles* handles, RttOut out) override;
    std::vector<double> usunpowt(const std::vector<double>& x) override;
    std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) override;
private:
    SharedState& st_;
};

// The core the program's commands use: the core on the program's state unless a test has
// bound another one.
AnalysisCore& analysisCore();
// Binds another core (nullptr binds the core on the program's state again).
void bindAnalysisCore(AnalysisCore* core);
// The core a test has bound, or nullptr.
AnalysisCore* boundAnalysisCore();

// The core of a caller that is handed its state (the information panels): the core a test has
// bound, else the core on that state.
class CoreFor {
public:
    explicit CoreFor(SharedState& s) : own_(s) {}
    AnalysisCore& get() { return boundAnalysisCore() ? *boundAnalysisCore() : own_; }
private:
    CoreOnState own_;
};

} // namespace zk
