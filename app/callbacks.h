#pragma once
// The window functions' own callbacks: the main window's 25 option callbacks, the graph
// window's 18 and the statistics window's 3. Each takes (control, event, handle record,
// further arguments) and works on the program's shared state; refreshes and redraws go
// through the registry (check_info, odrysuj, zapisz_info).
#include "state/registry.h"

#include <map>
#include <string>

namespace zk {

using CallbackTable = std::map<std::string, WindowCommand>;

const CallbackTable& mainCallbacks();
const CallbackTable& graphCallbacks();
const CallbackTable& statsCallbacks();

// Deletes the statistics, graph and main window, in this order (the main window's close
// request; also a script that closes the program). The event loop ends with the last one.
void deleteWindows();

} // namespace zk
