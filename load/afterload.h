#pragma once
// afterload: the last step of every successful load. Sets the default interval, resets the
// selection and graph state of the previous trace, fills and enables the controls of the
// three windows, titles the graph and statistics windows with the trace's path, sets up the
// flow-id controls (wired layout) or the trace-level popups (wireless layout), then calls
// check_info and a pending script through the registry. The values of the information panels
// on show are emptied first (empty_info), so that none is left from the trace before.
#include "state/state.h"

#include <string>

namespace zk {

class Handles;

// main is the main window's record; the graph and statistics windows' records come from
// s.ghandles and s.shandles. A control that is missing raises zk::Error.
void afterload(SharedState& s, Handles& main, const std::string& path);

} // namespace zk
