#pragma once
// The lines of a graph data file as text: formatted in parts on several cores and handed on
// part by part in file order, the same bytes as line after line on one thread. Where the
// text goes (a file, a test's string) is the caller's.
#include "plot/matrix.h"

#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace zk {

// Takes the text of a file part by part, in order.
using TextSink = std::function<void(std::string_view)>;

// Lines per part: a part is a few hundred kilobytes of text.
constexpr size_t kPartLines = size_t{1} << 14;

// One line per point: x, one blank, y (fixed form with prec decimals). x and y have the same
// length.
void pointLines(const std::vector<double>& x, const std::vector<double>& y, int prec, const TextSink& sink,
                size_t partLines = kPartLines);

// One line per matrix element, row index slowest: i, j, element (all in the fixed form).
void cellLines(const Matrix& m, int prec, const TextSink& sink, size_t partLines = kPartLines);

} // namespace zk
