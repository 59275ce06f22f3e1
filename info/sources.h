#pragma once
// What the summary panels take from the analysis core: the row selection and the send-row
// mask. A thin adapter over the core's one interface (core/services.h), where tests bind a
// fake core.
#include "core/typstart.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace zk {

struct SharedState;

// One flag per trace row, as the row selection gives it.
using RowMask = Mask;

struct PanelSources {
    // Row selection with a mode given as text: "0", "5", "6", "pakr", "paks", "pakg",
    // "pakf", "pakd".
    std::function<RowMask(SharedState&, const std::string& mode)> typstart;
    // The same for a network-wide value: never emptied by the node-pair early exit.
    std::function<RowMask(SharedState&, const std::string& mode)> typstartNet;
    std::function<RowMask(SharedState&)> sendMac0;
};

// The sources the panels use; at first the analysis core's.
PanelSources& panelSources();

} // namespace zk
