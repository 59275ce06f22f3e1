#include "graphs/services.h"

namespace zk {

namespace {

GraphOps*& boundGraph() {
    static GraphOps* g = nullptr;
    return g;
}

} // namespace

CoreOps& coreOps() { return analysisCore(); }

GraphOps& graphOps() { return boundGraph() ? *boundGraph() : graphWindowOps(); }

void bindGraphOps(GraphOps* g) { boundGraph() = g; }

} // namespace zk
