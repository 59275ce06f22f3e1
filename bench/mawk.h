#pragma once
// The mawk yardsticks the benchmarks time beside the program on the same wired trace.
#include <string>

namespace zkbench {

// End-to-end delays by packet id in one pass (a hash join): the first dequeue of each id at
// its source, its delay at the first reception at its destination; prints the count and the
// sum of the delays.
inline std::string mawkDelayJoin(const std::string& path) {
    return "mawk '$1==\"-\" && int($3)==int($9) && !($12 in s) {s[$12]=$2; next} "
           "$1==\"r\" && int($4)==int($10) && ($12 in s) && !($12 in d) {d[$12]=$2-s[$12]; n++; sum+=d[$12]} "
           "END {print n, sum}' '" + path + "'";
}

} // namespace zkbench
