// What painting a histogram takes: memory by the pixel columns it paints, not by its bins. A
// million bins on an 800-pixel window are painted with what a few bins take, so that a paint
// in the window's event loop cannot run out of memory where the graph itself was made.
//
// The test program counts the bytes held through operator new (every allocation of the
// drawing's own containers): the most held while the window paints, over what was held before.
#include "fixture.h"

#include "plot/draw.h"
#include "plot/histc.h"
#include "plot/view.h"

#include <qcustomplot.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// The bytes held through operator new, and the most held since the count last started.
std::atomic<long> held{0}, most{0};

void took(void* p) {
    const long now = held += static_cast<long>(malloc_usable_size(p));
    long before = most.load();
    while (now > before && !most.compare_exchange_weak(before, now)) {
    }
}

// The bytes a step takes at its peak, beyond what was held when it began.
template <class Step>
long peakOf(Step step) {
    const long start = held.load();
    most = start;
    step();
    return most.load() - start;
}

} // namespace

void* operator new(std::size_t n) {
    void* p = std::malloc(n ? n : 1);
    if (!p) throw std::bad_alloc();
    took(p);
    return p;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    held -= static_cast<long>(malloc_usable_size(p));
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

using namespace zk;

namespace {

class HistogramPaint : public zktest::GraphWindowFixture {
protected:
    GraphView* view() { return graphView(graph); }

    // The bytes a paint of `bins` equal-width bins of delays from 0.04 to 0.15 s takes,
    // every seventh bin counted.
    long paintOf(size_t bins, bool lnX) {
        check("logscalex", lnX);
        std::vector<double> x(bins), y(bins);
        for (size_t k = 0; k < bins; ++k) {
            x[k] = 0.04 + 0.11 * static_cast<double>(k) / static_cast<double>(bins);
            y[k] = k % 7 == 0 ? static_cast<double>(1 + k % 5) : 0;
        }
        s.HIST = 1;
        Drawn drawn = rysuj(s, std::move(x), std::move(y), graph);
        plot_info(s, "End to end delay frequency distribution in network X:delay", Value{}, drawn.plot, graph);
        EXPECT_EQ(qobject_cast<HistcBars*>(drawn.plot)->barCount(), bins);
        return peakOf([&] { view()->replot(); });
    }
};

} // namespace

TEST_F(HistogramPaint, AMillionBinsArePaintedWithTheMemoryOfTheirPixelColumns) {
    const long few = paintOf(10, false);
    const double columns = view()->plot()->axisRect()->width();
    ASSERT_GT(columns, 500);
    struct Case {
        const char* what;
        size_t bins;
        bool lnX;
    };
    const Case cases[] = {
        {.what = "1,000 bins, narrower than a pixel", .bins = 1000, .lnX = false},
        {.what = "1,000,000 bins", .bins = 1000000, .lnX = false},
        {.what = "1,000,000 bins on a logarithmic x axis", .bins = 1000000, .lnX = true},
    };
    for (const Case& c : cases) {
        const long taken = paintOf(c.bins, c.lnX);
        // what the painting holds for each pixel column of the frame, and a little more
        EXPECT_LT(taken, few + 64 * columns + 65536) << c.what << ": " << taken << " bytes, " << few << " for 10 bins";
    }
}
