#pragma once
// Sets a mode flag for the length of a scope and sets it to its after-value on every exit
// path, errors included.
#include "state/state.h"

namespace zk {

class ScopedFlag {
public:
    ScopedFlag(Opt& flag, double value, double after = 0) : flag_(flag), after_(after) { flag_ = value; }
    ~ScopedFlag() { flag_ = after_; }
    ScopedFlag(const ScopedFlag&) = delete;
    ScopedFlag& operator=(const ScopedFlag&) = delete;
private:
    Opt& flag_;
    double after_;
};

} // namespace zk
