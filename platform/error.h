#pragma once
// The error every operation raises; its text is what the window dispatchers and the
// script engine print ("the error text").
#include <cstring>
#include <stdexcept>
#include <string>

namespace zk {

class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// A file that could not be written (NewFile, platform/files.h): its text names the file and
// the reason. A caller that reports reads and writes apart tells the two by this type.
class WriteError : public Error {
public:
    using Error::Error;
};

// "text: <the system's reason for error number err>." (such as "Permission denied"), or the
// text alone when no reason is known (err 0).
inline std::string withReason(const std::string& text, int err) {
    return err == 0 ? text : text + ": " + std::strerror(err) + ".";
}

} // namespace zk
