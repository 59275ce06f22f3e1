// Nanoseconds a number in the fixed form, std::to_chars (as the data files were written
// before) beside writeFixed, on numbers of the shapes the data files hold, in pairs of runs,
// one way and the other in turn. Medians of the pairs are printed; the two texts are compared
// after each run (a difference is printed).
#include "platform/numeric.h"
#include "platform/text.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Shape {
    const char* what;
    int prec;
    std::function<double(std::mt19937_64&)> number;
};

constexpr size_t kBlock = 4096;

// All the numbers, separated by blanks, into a text of kBlock numbers that starts over when it
// is full (the text stays in the cache, as a part of a data file does); the last end.
template <class Write>
char* writeAll(const std::vector<double>& xs, int prec, std::vector<char>& text, Write write) {
    char* p = text.data();
    for (size_t k = 0; k < xs.size(); ++k) {
        if (k % kBlock == 0) p = text.data();
        p = write(p, xs[k], prec);
        *p++ = ' ';
    }
    return p;
}

char* byToChars(char* at, double x, int prec) {
    return std::to_chars(at, at + zk::numberRoom(prec), x, std::chars_format::fixed, prec).ptr;
}

} // namespace

int main(int argc, char** argv) {
    const size_t n = static_cast<size_t>((argc > 1 ? std::atof(argv[1]) : 4) * 1e6);
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 7;
    std::uniform_real_distribution<double> unit(0, 1);
    const Shape shapes[] = {
        {"times with six decimals, PREC 10", 10, [&](auto& r) { return std::round(unit(r) * 250e6) / 1e6; }},
        {"counts up to 3.5 million, PREC 10", 10, [&](auto& r) { return static_cast<double>(r() % 3500000); }},
        {"delays in (0, 1), PREC 10", 10, [&](auto& r) { return unit(r); }},
        {"times with six decimals, PREC 3", 3, [&](auto& r) { return std::round(unit(r) * 250e6) / 1e6; }},
        {"any finite bit pattern, PREC 10", 10, [&](auto& r) {
             double x;
             const uint64_t bits = r();
             std::memcpy(&x, &bits, sizeof x);
             return std::isfinite(x) ? x : 0.0;
         }},
    };
    std::printf("%-40s %12s %12s %8s\n", "ns a number", "to_chars", "writeFixed", "ratio");
    for (const Shape& s : shapes) {
        std::mt19937_64 rng(27);
        std::vector<double> xs(n);
        for (double& x : xs) x = s.number(rng);
        std::vector<char> text(kBlock * (zk::numberRoom(s.prec) + 1));
        std::vector<double> before, after;
        char* sink = nullptr;   // the last end, so that no run is left out
        for (int k = 0; k < pairs; ++k) {
            auto t = Clock::now();
            sink = std::max(sink, writeAll(xs, s.prec, text, byToChars));
            before.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t).count() / double(n));
            t = Clock::now();
            sink = std::max(sink, writeAll(xs, s.prec, text, zk::writeFixed));
            after.push_back(std::chrono::duration<double, std::nano>(Clock::now() - t).count() / double(n));
        }
        bool same = sink != nullptr;
        for (double x : xs) {
            char a[400], b[400];
            same = same && std::string_view(a, byToChars(a, x, s.prec)) == std::string_view(b, zk::writeFixed(b, x, s.prec));
        }
        const double x = zk::median(before), y = zk::median(after);
        std::printf("%-40s %12.1f %12.1f %7.1f x\n", s.what, x, y, x / y);
        if (!same) std::printf("  the two texts differ!\n");
    }
    return 0;
}
