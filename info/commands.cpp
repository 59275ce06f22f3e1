/*
 * Registers the statistics window's commands on the shared state: per panel a toggle window
 * command and a one-input computation, plus check_info, empty_info and zapisz_info.
 */
#include "info/commands.h"

#include "info/panels.h"
#include "platform/controls.h"
#include "state/registry.h"
#include "state/state.h"

#include <variant>

namespace zk {

namespace {

// A command of one input, the statistics window's record, and no result.
void addComputation(Registry& r, const std::string& name, Computation run) {
    // When the call's first input holds no handles, the computation runs on the statistics
    // window's record.
    r.add({name, 1, 0, [run](const Args& a, int) -> Results {
        SharedState& s = shared();
        Handles* passed = argHandles(a, 0);
        run(s, passed ? *passed : statsRecord(s, nullptr));
        return {};
    }});
}

} // namespace

void registerInfoCommands(Registry& r) {
    for (const Panel& p : panels()) {
        // The lambda keeps the panel's address, so the list panels() returns must outlive the
        // registered command.
        const Panel* panel = &p;
        r.addWindowCommand(p.toggle, [panel](const CommandCall& call) {
            SharedState& s = shared();
            togglePanel(s, *panel, call.handles ? *call.handles : statsRecord(s, nullptr));
        });
        addComputation(r, p.compute, p.run);
    }
    // check_info takes handles and a number; a null handles value is passed straight to it.
    r.add({"check_info", 2, 0, [](const Args& a, int) -> Results {
        check_info(shared(), argHandles(a, 0), argNumber(a, 1));
        return {};
    }});
    r.add({"empty_info", 1, 0, [](const Args& a, int) -> Results {
        empty_info(shared(), argHandles(a, 0));
        return {};
    }});
    r.add({"zapisz_info", 1, 0, [](const Args& a, int) -> Results {
        zapisz_info(shared(), argHandles(a, 0));
        return {};
    }});
}

} // namespace zk
