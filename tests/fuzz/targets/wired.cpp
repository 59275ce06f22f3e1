// The wired trace reader, on a file (block reads) and in memory, whole and cut to an
// interval; the steps usun_linie_wired and usun_czas on the same file.
#include "load/steps.h"
#include "load/wired.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zkfuzz::asText(data, size);
    const std::string path = zkfuzz::writeInput("wired.tr", text);
    zk::SharedState s = zkfuzz::freshState();
    s.TSTART = 0.1;
    s.TEND = 0.5;
    try {
        zk::usun_linie_wired(s, "wired.tr", zkfuzz::workDir(), "norm.tr");
    } catch (const zk::Error&) {
    }
    try {
        zk::usun_czas(s, path, zkfuzz::workDir());
    } catch (const zk::Error&) {
    }
    for (bool cut : {false, true}) {
        std::optional<zk::Interval> iv;
        if (cut) iv = zk::Interval{0.1, 0.5};
        try {
            (void)zk::readWiredFile(path, iv);
        } catch (const zk::Error&) {
        }
        try {
            (void)zk::readWired(text.data(), text.data() + text.size(), zk::ReadSource{"fuzz", 1}, iv);
        } catch (const zk::Error&) {
        }
    }
    return 0;
}
