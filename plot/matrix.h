#pragma once
// A square matrix of doubles (the node-pair matrices of the 3-D graphs), row-major,
// indexed from 0.
#include <cstddef>
#include <vector>

namespace zk {

struct Matrix {
    size_t n = 0;
    std::vector<double> v;   // n * n elements, row after row

    static Matrix zeros(size_t n) { return Matrix{n, std::vector<double>(n * n, 0.0)}; }
    double& operator()(size_t r, size_t c) { return v[r * n + c]; }
    double operator()(size_t r, size_t c) const { return v[r * n + c]; }
    Matrix transposed() const {
        Matrix t = zeros(n);
        for (size_t r = 0; r < n; ++r)
            for (size_t c = 0; c < n; ++c) t(c, r) = (*this)(r, c);
        return t;
    }
    bool operator==(const Matrix&) const = default;
};

} // namespace zk
