/*
 * Binds the graph services to the program's core and graph window.
 */
#include "graphs/services.h"

namespace zk {

CoreOps& coreOps() { return analysisCore(); }

GraphOps& graphOps() { return graphWindowOps(); }

} // namespace zk
