#include "platform/held_errors.h"

namespace zk {

namespace {
thread_local HeldEventErrors* innermost = nullptr;
} // namespace

HeldEventErrors::HeldEventErrors() : outer_(innermost) { innermost = this; }

HeldEventErrors::~HeldEventErrors() { innermost = outer_; }

void HeldEventErrors::rethrow() const {
    if (first_) std::rethrow_exception(first_);
}

bool HeldEventErrors::hold() noexcept {
    if (!innermost) return false;
    // the error object is shared, not copied: keeping it takes no memory
    if (!innermost->first_) innermost->first_ = std::current_exception();
    return true;
}

} // namespace zk
