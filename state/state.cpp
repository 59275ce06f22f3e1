/*
 * Holds the program's one shared state and sets its start-up values; the graph-list reset fills
 * the description, tag and label lists with one empty entry each rather than emptying them.
 */
#include "state/state.h"

namespace zk {

// A function-local static, so the state is built on the first call and every caller gets the same
// object.
SharedState& shared() {
    static SharedState s;
    return s;
}

void setInitialState(SharedState& s) {
    // Turns the switches from unset to eight explicit zeros.
    s.CHECK.setAllOff();
    s.HISTINTERVALS.clear();
    resetGraphList(s);
    s.LICZBAWYK = 0;
    s.SELSIZE = 0;
    s.DELAY = 0;
    s.RTT = 0;
    s.CZY3D = 0;
    s.FID = {-1};
    s.KOLORY = "bmcrgky";
    s.IDCOUNT = 0;
    s.DC = 0;
    s.DCONLY = 0;
    s.TILNUM = 6;
}

void resetGraphList(std::vector<std::string>& descriptions, std::vector<std::string>& tags,
                    std::vector<std::string>& labels) {
    descriptions = {""};
    tags = {""};
    labels = {""};
}

void resetGraphList(SharedState& s) { resetGraphList(s.WYKRESY, s.WYKRESTAG, s.WYKRESLAB); }

} // namespace zk
