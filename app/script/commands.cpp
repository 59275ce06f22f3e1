#include "app/script/commands.h"

#include "app/callbacks.h"
#include "app/script/engine.h"
#include "platform/error.h"
#include "state/registry.h"
#include "state/state.h"

namespace zk {

namespace {
bool endedWell = false;
} // namespace

bool scriptEndedWell() { return endedWell; }

void registerScriptCommands(Registry& r) {
    // skrypt(handles): runs the pending script with the main window's record; a script that
    // ends well and asks for it closes the three windows, which ends the program.
    r.add(Command{"skrypt", 1, 0, [](const Args& args, int) -> Results {
        SharedState& s = shared();
        Handles* handles = argHandles(args, 0);
        if (!handles) handles = s.fhandles;
        if (!handles) throw Error("The main window is not open.");
        script::Outcome o = script::runScript(s, *handles, registry());
        endedWell = o.ok;
        if (o.close) deleteWindows();
        return {};
    }});
}

} // namespace zk
