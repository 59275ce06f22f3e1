#pragma once
// What the graph commands use of the analysis core (row selection and measures,
// core/services.h) and of the graph framework (description, drawing, files, image,
// plot/graph.h). The registered commands run on the program's core and graph window; tests
// hand the command frames and the families' computations fakes, so they run without windows.
#include "core/services.h"
#include "plot/graph.h"

namespace zk {

// The analysis core as the graph commands use it.
using CoreOps = AnalysisCore;

// The services the registered commands use: the analysis core and the graph framework on
// the program's graph window.
CoreOps& coreOps();
GraphOps& graphOps();

} // namespace zk
