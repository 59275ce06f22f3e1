#include "graphs/services.h"

#include "platform/error.h"
#include "state/state.h"

namespace zk {

Mask CoreOnState::typstart(Handles*, Mode mode) {
    return zk::typstart(st_, mode);
}

Mask CoreOnState::sendMac0() {
    return send_mac_0(st_);
}

Services& services() {
    static CoreOnState core(shared());
    static Services s{&core, &graphWindowOps()};
    return s;
}

CoreOps& coreOps() {
    if (!services().core) throw Error("ERROR: Row selection is not available!");
    return *services().core;
}

GraphOps& graphOps() {
    if (!services().graph) throw Error("ERROR: The graph window is not available!");
    return *services().graph;
}

} // namespace zk
