#pragma once
#include "state/state.h"
#include <string>

namespace zk {

// Reads the configuration file (the command `konfig`) and sets PREC, PODZIAL, DELTEMP, AUTOFORMAT and MAXLINIA.
void readConfig(const std::string& path, SharedState& s = shared());

} // namespace zk
