#pragma once
// An analysis core whose answers a test sets: each measure returns the result stored for it
// and records its call with the result mode; the row selection selects every row (or what
// the test stores or computes). Bind it with zk::bindAnalysisCore for the program's commands
// and panels, or hand it to a family's runner directly.
#include "core/services.h"
#include "state/state.h"

#include <functional>
#include <string>
#include <vector>

namespace zktest {

class FakeCore : public zk::AnalysisCore {
public:
    explicit FakeCore(const zk::SharedState& st) : st_(st) {}

    std::vector<std::string> calls;   // "netdel 0", "typstart", ...
    zk::Mask rows;                    // typstart's answer; empty: every row
    zk::Mask sends;                   // sendMac0's answer; empty: every row
    // When set, typstart's answer by row-selection mode, in place of rows.
    std::function<zk::Mask(zk::Mode)> select;
    // When set, runs as each measure is asked, with its call ("netdel 0"), before it answers:
    // it may look at the state the measure sees, change it, or throw.
    std::function<void(const std::string& call)> asked;
    zk::DelayResult delays;
    zk::HopResult hops;
    zk::ProcResult netProc;
    zk::ProcResult nodeProc;
    zk::RttResult rtts;

    zk::Mask typstart(zk::Handles*, zk::Mode mode) override {
        calls.push_back("typstart");
        if (select) return select(mode);
        return rows.empty() ? zk::Mask(st_.cols.rows(), 1) : rows;
    }
    zk::Mask sendMac0() override {
        calls.push_back("send_mac_0");
        return sends.empty() ? zk::Mask(st_.cols.rows(), 1) : sends;
    }
    zk::DelayResult netdel(zk::Handles*, zk::DelayOut o) override { return log("netdel", o, delays); }
    zk::DelayResult wezdel(zk::Handles*, zk::DelayOut o) override { return log("wezdel", o, delays); }
    zk::HopResult nethop(zk::Handles*, zk::HopOut o) override { return log("nethop", o, hops); }
    zk::HopResult wezhop(zk::Handles*, zk::HopOut o) override { return log("wezhop", o, hops); }
    zk::ProcResult procnetwsp(zk::Handles*, zk::ProcOut o) override { return log("procnetwsp", o, netProc); }
    zk::ProcResult procwsp(zk::Handles*, zk::ProcOut o) override { return log("procwsp", o, nodeProc); }
    zk::RttResult netrtt(zk::Handles*, zk::RttOut o) override { return log("netrtt", o, rtts); }
    zk::RttResult wezrtt(zk::Handles*, zk::RttOut o) override { return log("wezrtt", o, rtts); }
    std::vector<double> usunpowt(const std::vector<double>& x) override { return zk::usunpowt(x); }
    std::vector<std::array<double, 2>> dystemp(const std::vector<double>& x) override { return zk::dystemp(x); }

private:
    template <class Out, class R>
    R log(const char* name, Out o, const R& r) {
        const std::string call = std::string(name) + " " + std::to_string(static_cast<int>(o));
        calls.push_back(call);
        if (asked) asked(call);
        return r;
    }
    const zk::SharedState& st_;
};

// Binds a core for the length of a scope (the core on the program's state again afterwards).
class BoundCore {
public:
    explicit BoundCore(zk::AnalysisCore& core) { zk::bindAnalysisCore(&core); }
    ~BoundCore() { zk::bindAnalysisCore(nullptr); }
    BoundCore(const BoundCore&) = delete;
    BoundCore& operator=(const BoundCore&) = delete;
};

} // namespace zktest
