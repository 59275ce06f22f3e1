#pragma once
// What the per-packet measures return: lists with one entry per sample, named alike for every
// measure. Which lists a call fills depends on the measure and its result mode (each measure's
// header says); a list it does not fill is empty, and so is a list a test leaves out.
#include <cstddef>
#include <functional>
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

// Who takes the samples of a measure one by one: first the most samples there can be (to
// reserve room), then each sample: its value, its key (processing times: the key list of the
// result mode, sampleKeys; 0 where a measure has none) and its size (the sizes modes; 0 in
// the others).
//
// byKey: the taker orders the samples by key itself, stably; they may then come in that order
// already (the measure's order sorted stably by key), when the measure has it at hand.
//
// place: instead of reserve and sample, when it is set: resize(n) hears how many samples
// there are, then place(k, value, key, size) takes sample k of the order (0 .. n-1). Several
// threads may place samples at once, each a different one.
struct SampleVisitor {
    std::function<void(size_t most)> reserve = [](size_t) {};
    std::function<void(double value, double key, double size)> sample{};
    bool byKey = false;
    std::function<void(size_t n)> resize{};
    std::function<void(size_t k, double value, double key, double size)> place{};
};

// Hands the samples of a result to visit in its order, each with its entry of keys and of
// sizes (0 where the list is shorter).
inline void visitResult(const MeasureResult& r, const std::vector<double>& keys, const SampleVisitor& visit) {
    auto at = [](const std::vector<double>& v, size_t k) { return k < v.size() ? v[k] : 0.0; };
    const size_t n = r.values.size();
    if (visit.place) {
        visit.resize(n);
        for (size_t k = 0; k < n; ++k) visit.place(k, r.values[k], at(keys, k), at(r.sizes, k));
        return;
    }
    visit.reserve(n);
    for (size_t k = 0; k < n; ++k) visit.sample(r.values[k], at(keys, k), at(r.sizes, k));
}

} // namespace zk
