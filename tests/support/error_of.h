#pragma once
// The message of the error a call raises, or "" when it raises none.
#include <functional>
#include <string>

#include "platform/error.h"

namespace zktest {

inline std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const zk::Error& e) {
        return e.what();
    }
    return "";
}

} // namespace zktest
