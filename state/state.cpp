#include "state/state.h"

namespace zk {

SharedState& shared() {
    static SharedState s;
    return s;
}

} // namespace zk
