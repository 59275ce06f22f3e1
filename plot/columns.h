#pragma once
// How the bars of a histogram are painted on the pixel columns of the axes: the one place
// where what a bar shows depends on pixels.
//
// A bar of one value (and rows drawn as one value) is a few pixels wide at every zoom, from
// its value on. Every other bar stays within its own bin: a bar wide enough for its outline
// is drawn whole, fill and outline; a narrower one is painted in its fill colour on the
// columns whose middle lies in its bin, at least one column (the one holding the middle of
// a bin narrower than a pixel). A column that bars share shows the tallest of them, so that
// an empty bin between two counted ones stays empty wherever it has a column of its own.
// Every bar with a count is at least a pixel high; a bar of 0 paints nothing, however wide
// a zoom makes it, so that no empty bin shows as a line along the count 0. The axis lines and their tick marks stand
// outside the frame (plot/view.cpp), so a bar on the frame's first column or row is seen
// apart from them.
#include <cstddef>
#include <functional>
#include <vector>

namespace zk {

// How wide the bar of one value is drawn, in pixels.
constexpr double kValueWidth = 6;
// The narrowest bar that is drawn with its outline, in pixels; narrower bars are their fill.
constexpr double kOutlinedWidth = 4;

// A bar along the key axis, in pixels: from its left edge to the right end of what it
// covers (a bar of one value covers its value alone), `height` its count.
struct PixelBar {
    double from = 0, to = 0, height = 0;
    bool oneValue = false;
};

// How each bar is painted.
struct BarPaint {
    // Columns first .. first + count - 1 show bar `bar` (fill only, up to its height).
    struct Run {
        int first = 0, count = 0;
        size_t bar = 0;
    };
    // A bar drawn whole, fill and outline, from `from` to `to` (pixels far outside the frame
    // brought to just outside it).
    struct Whole {
        size_t bar = 0;
        double from = 0, to = 0;
    };
    std::vector<Whole> whole;
    std::vector<Run> columns;     // the narrow bars, by columns
    std::vector<size_t> values;   // bars of one value: kValueWidth wide from `from`, outlined
};

// Bar i of a histogram in pixels, for i = 0 .. count - 1.
using PixelBarAt = std::function<PixelBar(size_t)>;

// The painting of bars on the columns first .. end - 1 of a frame (the axis lines
// stand outside it): a narrow bar shows on its own columns within the frame, a bar with no
// column of its own there nowhere, a wide bar or a bar of one value only where it meets the
// frame. A bar of height 0, of any width (one value's too), and bars with a value that is no
// finite number are not painted. The bars are taken one at a time: what the painting holds
// grows with the frame's columns, not with the number of bars (a million bins on 1,600
// columns hold 1,600 columns).
BarPaint paintOf(size_t count, const PixelBarAt& bar, int first, int end);

// Where a bar standing on `base` ends, in pixels, given `top`, where its height maps: a bar
// whose height is not 0 reaches at least one pixel from its base (`up` is the direction,
// +1 or -1, in which pixels go for greater values), so that a count of 1 beside thousands is
// seen as a bar.
double topOf(double base, double top, double height, double up);

} // namespace zk
