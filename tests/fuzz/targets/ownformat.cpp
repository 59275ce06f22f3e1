// The own-format record reader: a file (its first line passed over when it is no record),
// and records in memory; the steps usun_czas and zmien_kolumny on the same file.
#include "load/ownformat.h"
#include "load/steps.h"
#include "platform/error.h"
#include "tests/fuzz/support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = zkfuzz::asText(data, size);
    const std::string path = zkfuzz::writeInput("own.tr", text);
    zk::SharedState s = zkfuzz::freshState();
    s.TSTART = 0.1;
    s.TEND = 0.5;
    s.DELTEMP = 0;
    try {
        zk::usun_czas(s, path, zkfuzz::workDir());
    } catch (const zk::Error&) {
    }
    for (const char* name : {"own.tr", "temp"}) {
        try {
            zk::zmien_kolumny(s, name, zkfuzz::workDir());
        } catch (const zk::Error&) {
        }
    }
    for (bool cut : {false, true}) {
        std::optional<zk::Interval> iv;
        if (cut) iv = zk::Interval{0.1, 0.5};
        try {
            (void)zk::readOwnFile(path, iv);
        } catch (const zk::Error&) {
        }
        try {
            zk::OwnReadOptions opt;
            opt.cut = iv;
            (void)zk::parseOwnRecords(text.data(), text.data() + text.size(), opt);
        } catch (const zk::Error&) {
        }
    }
    return 0;
}
