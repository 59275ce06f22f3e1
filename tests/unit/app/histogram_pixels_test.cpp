// What a histogram of many bins shows, pixel by pixel, in the program's graph window: an
// empty bin stays empty wherever it has a column of its own, every counted bin shows its fill,
// a column that several bins narrower than a pixel share shows the tallest of them, and the
// first bin shows past the y axis line.
#include "plot/histc.h"
#include "tests/unit/app/program_windows.h"

#include <qcustomplot.h>

#include <QImage>

#include <algorithm>
#include <cmath>

namespace zktest {

namespace {

// A bin of the histogram as its rows tell, in pixels along the x axis: from its left edge to
// the next one (the last to the greatest value).
struct Bin {
    double from, to, count;
};

// How high the fill of the bars reaches in each column of the frame: the count at the
// topmost pixel of the fill colour (0 for a column without it).
class Columns {
public:
    Columns(QCustomPlot* plot, QColor fill) : plot_(plot) {
        image_ = plot->grab().toImage();
        const QRect frame = plot->axisRect()->rect();
        for (int x = frame.left(); x <= frame.right(); ++x) {
            double count = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                if (image_.pixelColor(x, y) == fill) {
                    count = plot->yAxis->pixelToCoord(y);
                    break;
                }
            top_.push_back(count);
        }
    }
    // The count the fill of column x reaches.
    double at(int x) const { return top_[static_cast<size_t>(x - plot_->axisRect()->rect().left())]; }
    // How far the fill's top may lie from a count: two pixel rows and a half (a bar's outline
    // is drawn blended over two rows), in counts.
    double row() const { return 2.5 * (plot_->yAxis->range().size() / plot_->axisRect()->height()); }

private:
    QCustomPlot* plot_;
    QImage image_;
    std::vector<double> top_;
};

// The bins of the equal-width histogram on show (its last bin reaches the greatest value).
std::vector<Bin> binsOf(QCustomPlot* plot, HistcBars* bars, double greatest) {
    std::vector<Bin> bins;
    for (size_t i = 0; i < bars->barCount(); ++i) {
        const double to = i + 1 < bars->barCount() ? bars->left(i + 1) : greatest;
        bins.push_back({plot->xAxis->coordToPixel(bars->left(i)), plot->xAxis->coordToPixel(to), bars->height(i)});
    }
    return bins;
}

} // namespace

// examples/sample.tr's network delays in 100, 250 and 1000 bins of the graph window as the
// 1600 x 1000 screen shows it (bins of about 7.6, 3 and 0.76 pixels).
TEST_F(ProgramWindows, ManyBinsShowEmptyBinsEmptyAndEveryCountedBin) {
    s().gfig->resize(840, 420);
    QCoreApplication::processEvents();
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    const double greatest = 0.14624;
    for (int n : {100, 250, 1000}) {
        const std::string what = std::to_string(n) + " bins";
        EXPECT_EQ(type("numdelint", std::to_string(n)), "") << what;
        EXPECT_EQ(trigger(graphs(), "sym_delay_hist"), "") << what;
        QCustomPlot* plot = view()->plot();
        // the ticks of the x axis reach into the frame: away with them, so that only bars are seen
        plot->xAxis->setTickLength(0, 0);
        plot->xAxis->setSubTickLength(0, 0);
        view()->replot();
        auto* bars = qobject_cast<HistcBars*>(plot->plottable(0));
        ASSERT_NE(bars, nullptr) << what;
        ASSERT_EQ(bars->barCount(), static_cast<size_t>(n)) << what;
        const std::vector<Bin> bins = binsOf(plot, bars, greatest);
        const Columns shown(plot, bars->brush().color());
        const QRect frame = plot->axisRect()->rect();
        const int first = frame.left() + 1;   // the first column past the y axis line
        const double width = bins[0].to - bins[0].from;
        if (n == 250) {
            ASSERT_LT(width, kOutlinedWidth) << what << ": bars of their fill alone";
        } else if (n == 1000) {
            ASSERT_LT(width, 1) << what << ": bins narrower than a pixel";
        }

        size_t emptyShown = 0, countedHidden = 0;
        for (const Bin& b : bins) {
            const int middle = static_cast<int>(std::floor((b.from + b.to) / 2));
            if (b.count == 0 && b.to - b.from >= 1 && shown.at(middle) != 0) ++emptyShown;
            // a counted bin reaches its count in a column it covers (the first past the axis line
            // for a bin under it)
            if (b.count == 0) continue;
            double reached = 0;
            for (int x = std::max(first, static_cast<int>(std::floor(b.from))); x < std::ceil(b.to) && x <= frame.right(); ++x)
                reached = std::max(reached, shown.at(x));
            if (b.to <= first) reached = shown.at(first);
            if (reached < b.count - shown.row()) ++countedHidden;
        }
        EXPECT_EQ(emptyShown, 0u) << what << ": empty bins showing the fill at their middle";
        EXPECT_EQ(countedHidden, 0u) << what << ": counted bins not seen";
        EXPECT_NEAR(shown.at(first), bins[0].count, shown.row()) << what << ": the first bin past the y axis";
        if (n == 100) continue;   // bars wide enough for their outline

        // each column shows the tallest of the bins it covers, at least the one holding its middle
        size_t wrong = 0;
        for (int x = first; x <= frame.right(); ++x) {
            double least = 0, most = 0;
            for (const Bin& b : bins) {
                const double left = x == first ? frame.left() : x;   // the axis line's column goes with the first
                if (b.to > left && b.from < x + 1) most = std::max(most, b.count);
                if (b.from <= x + 0.5 && x + 0.5 < b.to) least = b.count;
            }
            if (shown.at(x) < least - shown.row() || shown.at(x) > most + shown.row()) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << what << ": columns not showing the tallest bin they cover";
    }
}

} // namespace zktest
