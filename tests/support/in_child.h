#pragma once
// A step of a test run in a child process, whose limits (an address-space limit, say) and
// memory are its own, so that the test program goes on as it was.
#include <functional>
#include <string>

namespace zktest {

// What f() says, run in a child process; a child that cannot tell it fails the test.
std::string inChild(const std::function<std::string()>& f);

} // namespace zktest
