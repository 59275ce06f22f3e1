#pragma once
// The error every operation raises; its text is what the window dispatchers and the
// script engine print ("the error text").
#include <stdexcept>
#include <string>

namespace zk {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

} // namespace zk
