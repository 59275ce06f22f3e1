#pragma once
// Errors of the window library's events held for the code that caused the events. The
// application's event handler reports an error that ends an event and lets the event loop go
// on; but where the program itself has the library draw a widget (the picture of a window),
// the paint events run inside that call, and an error of theirs would be reported while the
// call returned as if all was drawn. While a HeldEventErrors exists on the thread, the event
// handler hands it such an error instead of reporting it; the first one is kept and raised
// again by rethrow(), once the library has returned.
#include <exception>

namespace zk {

class HeldEventErrors {
public:
    HeldEventErrors();
    ~HeldEventErrors();
    HeldEventErrors(const HeldEventErrors&) = delete;
    HeldEventErrors& operator=(const HeldEventErrors&) = delete;

    // Raises the first error held, if any.
    void rethrow() const;

    // Keeps the error being handled (std::current_exception()) in the innermost HeldEventErrors
    // of this thread; false where there is none, and the caller reports the error itself.
    static bool hold() noexcept;

private:
    HeldEventErrors* outer_;
    std::exception_ptr first_;
};

} // namespace zk
