#pragma once
// What the throughput end-to-end tests share: the twenty commands with their event kind,
// scope and unit, and the stems and script lines of their graphs. The amounts come from the
// reference model (tests/support/reference/throughput.h).
#include "counts_e2e.h"
#include "tests/support/reference/throughput.h"

#include <cstdio>
#include <string>
#include <vector>

namespace throughput_e2e {

using namespace reference;

// The twenty commands: event kind, at the current node or in the network, bits or packets,
// and whether the packets can be counted once per id.
struct Command {
    const char* tag;
    Kind kind;
    bool node;
    bool packets;
    bool countOnce;
};

inline const std::vector<Command> kCommands = {
    {"bandwidth", Kind::Received, true, false, false},
    {"bandwidthr_pak", Kind::Received, true, true, true},
    {"bandwidthr_net", Kind::Received, false, false, false},
    {"bandwidthr_pak_net", Kind::Received, false, true, true},
    {"bandwidths", Kind::Sent, true, false, false},
    {"bandwidths_pak", Kind::Sent, true, true, false},
    {"bandwidths_net", Kind::Sent, false, false, false},
    {"bandwidths_pak_net", Kind::Sent, false, true, false},
    {"bandwidthd", Kind::Dropped, true, false, false},
    {"bandwidthd_pak", Kind::Dropped, true, true, true},
    {"bandwidthd_net", Kind::Dropped, false, false, false},
    {"bandwidthd_pak_net", Kind::Dropped, false, true, true},
    {"bandwidthf", Kind::Forwarded, true, false, false},
    {"bandwidthf_pak", Kind::Forwarded, true, true, true},
    {"bandwidthf_net", Kind::Forwarded, false, false, false},
    {"bandwidthf_pak_net", Kind::Forwarded, false, true, true},
    {"bandwidthg", Kind::Generated, true, false, false},
    {"bandwidthg_pak", Kind::Generated, true, true, false},
    {"bandwidthg_net", Kind::Generated, false, false, false},
    {"bandwidthg_pak_net", Kind::Generated, false, true, false},
};

inline Unit unitOf(const Command& c, bool countOnceOn) {
    if (!c.packets) return Unit::Bits;
    return c.countOnce && countOnceOn ? Unit::DistinctIds : Unit::Packets;
}

// The interval as the description writes it (six significant digits).
inline std::string tilText(double bandi) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", bandi);
    return buf;
}

// The stem of a command's files: label, the interval code, the node, then the further codes
// (each with its leading blank and ":" written as "_").
inline std::string stem(const std::string& label, const Command& c, double bandi, int node,
                        const std::string& codes = "") {
    std::string s = label + " X_time TIL_" + tilText(bandi);
    if (c.node) s += " CN_" + std::to_string(node);
    return s + codes;
}

// A script line of a command: its label, the node, the interval and further options.
inline std::string line(const std::string& label, const Command& c, double bandi, int node,
                        const std::string& options = "") {
    std::string s = label + ",";
    if (c.node) s += "CN: " + std::to_string(node) + ",";
    s += "TIL: " + tilText(bandi);
    if (!options.empty()) s += "," + options;
    return s;
}

} // namespace throughput_e2e
