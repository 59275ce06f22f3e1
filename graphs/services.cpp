#include "graphs/services.h"

#include "platform/error.h"

namespace zk {

Matrix Matrix::transposed() const {
    Matrix t(n);
    for (size_t r = 0; r < n; ++r)
        for (size_t c = 0; c < n; ++c) t.at(c, r) = at(r, c);
    return t;
}

Services& services() {
    static Services s;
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
