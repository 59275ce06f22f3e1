#pragma once
// What the per-packet measures return: lists with one entry per sample, named alike for every
// measure. Which lists a call fills depends on the measure and its result mode (each measure's
// header says); a list it does not fill is empty, and so is a list a test leaves out.
#include <vector>

namespace zk {

struct MeasureResult {
    std::vector<double> values{};          // delays, processing times or round-trip times, in seconds
    std::vector<double> hopsReceived{};    // hop counts: receptions of the packet at intermediate nodes
    std::vector<double> hopsForwarded{};   // hop counts: forwards of the packet
    std::vector<double> node{};            // network processing times: the forwarding node
    std::vector<double> id{};              // packet id (of the send row, the data row or the forward row)
    std::vector<double> ackId{};           // round-trip times: packet ids of the acknowledgement rows
    std::vector<double> seq{};             // round-trip times: sequence number of the data row
    std::vector<double> sendTime{};        // time the packet leaves its sender
    std::vector<double> receiveTime{};     // time of a reception: at the receiving end (delays, hop
                                           // counts), of the acknowledgement (round-trip times),
                                           // the one a processing time runs from
    std::vector<double> forwardTime{};     // processing times: time of the forward row
    std::vector<double> sizes{};           // packet sizes in bytes
};

} // namespace zk
