#pragma once
#include "state/state.h"
#include <string>

namespace zk {

// Reads the configuration file and sets PREC, PODZIAL, DELTEMP, AUTOFORMAT and MAXLINIA.
void konfig(const std::string& path, SharedState& s = shared());

} // namespace zk
