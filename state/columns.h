#pragma once
// The trace columns: one row per trace event in file order, all of equal length.
// Texts that repeat (packet types, wired flags, trace levels) are kept once each in a
// table, and the rows hold their index.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace zk {

struct TraceColumns {
    std::vector<char> C1;            // event: + - r d (wired); s r f d (wireless)
    std::vector<double> C2;          // time in seconds
    std::vector<int32_t> C3, C4;     // from node, to node
    std::vector<uint16_t> C5;        // packet type: index into types
    std::vector<std::string> types;  // packet-type texts, 15 characters each
    std::vector<int32_t> C6;         // size in bytes
    std::vector<int32_t> C7;         // wireless: next hop or the marks -1/-2/-3; wired: index into flags
    std::vector<std::string> flags;  // wired flags texts, 7 characters each
    std::vector<int32_t> C8;         // wired: flow id, drop marks; wireless: empty
    std::vector<double> C9, C10;     // source and destination node
    std::vector<int32_t> C11;        // sequence number, -1 = none
    std::vector<int32_t> C12;        // packet id
    std::vector<uint8_t> C13;        // wireless: index into levels; wired: empty
    std::vector<std::string> levels; // trace-level texts, 3 characters each
    std::vector<double> C14, C15, C16; // never set by a load; kept when a saved state holds them

    size_t rows() const { return C2.size(); }
    const std::string& type(size_t r) const { return types[C5[r]]; }
    const std::string& flagText(size_t r) const { return flags[static_cast<size_t>(C7[r])]; }
    const std::string& level(size_t r) const { return levels[C13[r]]; }
    char levelChar(size_t r) const { return levels[C13[r]].empty() ? ' ' : levels[C13[r]][0]; }
    bool empty() const { return C2.empty(); }
};

} // namespace zk
