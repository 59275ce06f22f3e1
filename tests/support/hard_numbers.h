#pragma once
// Numbers that are hard to write in a decimal form, for the tests that hold a number writer
// to printf's bytes or one writer to another.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace zktest {

// Random doubles of every magnitude and the values that are hard to round: halves at every
// precision, nines that carry into a new digit, -0, the largest and the smallest values.
inline std::vector<double> hardNumbers(size_t randomOnes) {
    std::vector<double> v = {0.0, -0.0, 0.5, -0.5, 1.5, 2.5, 9.5, 0.05, 0.15, 0.25, 0.35, 0.45, 99.95,
                             0.9999999999999999, 9.999999999999998, 1e300, -1e300, 1.7976931348623157e308,
                             -1.7976931348623157e308, 2.2250738585072014e-308, 4.9406564584124654e-324,
                             -4.9406564584124654e-324, 1e-5, 1e-4, 123456789012345678.0, 1e15 + 0.5,
                             4503599627370495.5, 0.1, 0.2, 0.3, 1.0 / 3, 2.0 / 3, -1e-20, 5e-17};
    for (int p = 0; p <= 17; ++p) {
        const double unit = std::pow(10.0, -p);
        for (double k : {1.0, 3.0, 7.0, 99.0, 12345.0})
            for (double d : {-1.0, 0.0, 1.0}) {
                const double half = (k + 0.5) * unit;                       // a tie in decimal
                const double nines = (10 * k + 9.5) * unit / 10;           // rounds up to a carry
                for (double x : {half, nines, std::nextafter(half, d * 1e300), std::nextafter(nines, d * 1e300)})
                    v.insert(v.end(), {x, -x});
            }
    }
    std::mt19937_64 rng(20261214);
    for (size_t k = 0; k < randomOnes; ++k) {
        double x;
        switch (k % 4) {
        case 0: {   // any bit pattern that is a finite number
            uint64_t bits = rng();
            std::memcpy(&x, &bits, sizeof x);
            if (!std::isfinite(x)) x = static_cast<double>(bits >> 11);
            break;
        }
        case 1: x = std::uniform_real_distribution<double>(-1000, 1000)(rng); break;   // times, sizes
        case 2: x = std::round(std::uniform_real_distribution<double>(-1e7, 1e7)(rng)) / 1e4; break;
        default: x = std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), static_cast<int>(rng() % 200) - 100);
        }
        v.push_back(x);
    }
    return v;
}

} // namespace zktest
