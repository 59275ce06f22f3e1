#pragma once
// The error every operation raises; its text is what the window dispatchers and the
// script engine print ("the error text"), made as a Message (platform/message.h).
#include "platform/message.h"

#include <cstring>
#include <stdexcept>

namespace zk {

class Error : public std::runtime_error, public MadeAsMessage {
public:
    explicit Error(const Message& text) : std::runtime_error(text.text()) {}
};

// A file that could not be written (NewFile, platform/files.h): its text names the file and
// the reason. A caller that reports reads and writes apart tells the two by this type.
class WriteError : public Error {
public:
    using Error::Error;
};

// "text: <the system's reason for error number err>." (such as "Permission denied"), or the
// text alone when no reason is known (err 0).
inline Message withReason(const Message& text, int err) {
    return err == 0 ? text : message("{}: {}.", text, std::strerror(err));
}

} // namespace zk
