// What a histogram shows, pixel by pixel, in the program's graph window: an empty bin stays
// empty wherever it has a column of its own, also when a zoom makes it wide, every counted bin shows its fill (a low one at
// least a pixel high), a column that several bins narrower than a pixel share shows the
// tallest of them, and every bar, the first bin's on the frame's first column among them,
// stands apart from the axis lines, which lie outside the frame with their tick marks.
#include "plot/histc.h"
#include "tests/unit/app/program_windows.h"

#include <qcustomplot.h>

#include <QImage>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace zktest {

namespace {

// A bin of the histogram as its rows tell, in pixels along the x axis: from its left edge to
// the next one (the last to the greatest value).
struct Bin {
    double from, to, count;
};

// How high the fill of one histogram reaches in each column of the frame: the count at the
// topmost pixel of its fill colour (0 for a column without it).
class Columns {
public:
    Columns(QCustomPlot* plot, const QImage& image, QColor fill) : plot_(plot) {
        const QRect frame = plot->axisRect()->rect();
        for (int x = frame.left(); x <= frame.right(); ++x) {
            double count = 0;
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                if (image.pixelColor(x, y) == fill) {
                    count = plot->yAxis->pixelToCoord(y);
                    break;
                }
            top_.push_back(count);
        }
    }
    // The count the fill of column x reaches.
    double at(int x) const { return top_[static_cast<size_t>(x - plot_->axisRect()->rect().left())]; }
    // The most the fill reaches in the columns a bin covers (the columns holding its ends too).
    double within(const Bin& b) const {
        const QRect frame = plot_->axisRect()->rect();
        double reached = 0;
        for (int x = std::max(frame.left(), static_cast<int>(std::floor(b.from))); x < std::ceil(b.to) && x <= frame.right(); ++x)
            reached = std::max(reached, at(x));
        return reached;
    }
    // How far the fill's top may lie from a count: two pixel rows and a half (a bar's outline
    // is drawn blended over two rows), in counts.
    double row() const { return 2.5 * (plot_->yAxis->range().size() / plot_->axisRect()->height()); }

private:
    QCustomPlot* plot_;
    std::vector<double> top_;
};

// The bins of the equal-width histogram `bars` (its last bin reaches `greatest`, as drawn).
std::vector<Bin> binsOf(QCustomPlot* plot, HistcBars* bars, double greatest) {
    std::vector<Bin> bins;
    for (size_t i = 0; i < bars->barCount(); ++i) {
        const double to = i + 1 < bars->barCount() ? bars->left(i + 1) : greatest;
        bins.push_back({plot->xAxis->coordToPixel(bars->left(i)), plot->xAxis->coordToPixel(to), bars->height(i)});
    }
    return bins;
}

// What stands around the frame: the axis lines a few pixels out, and between them and the
// frame nothing at all, over the frame's whole height and width.
struct Surroundings {
    int clearColumns = 0, clearRows = 0;   // background columns left of the frame, rows below it
    bool yAxisLine = false, xAxisLine = false;   // a dark line past them, as long as the frame
};

Surroundings around(QCustomPlot* plot, const QImage& image) {
    const QRect frame = plot->axisRect()->rect();
    const QColor background = image.pixelColor(frame.left() + frame.width() / 2, 1);
    auto column = [&](int x, auto&& is) {
        for (int y = frame.top(); y <= frame.bottom(); ++y)
            if (!is(image.pixelColor(x, y))) return false;
        return true;
    };
    auto row = [&](int y, auto&& is) {
        for (int x = frame.left(); x <= frame.right(); ++x)
            if (!is(image.pixelColor(x, y))) return false;
        return true;
    };
    auto clear = [&](QColor c) { return c == background; };
    auto dark = [](QColor c) { return c.lightness() < 100; };
    Surroundings s;
    while (frame.left() - 1 - s.clearColumns >= 0 && column(frame.left() - 1 - s.clearColumns, clear)) ++s.clearColumns;
    while (frame.bottom() + 1 + s.clearRows < image.height() && row(frame.bottom() + 1 + s.clearRows, clear)) ++s.clearRows;
    s.yAxisLine = frame.left() - 1 - s.clearColumns >= 0 && column(frame.left() - 1 - s.clearColumns, dark);
    s.xAxisLine = frame.bottom() + 1 + s.clearRows < image.height() && row(frame.bottom() + 1 + s.clearRows, dark);
    return s;
}

void expectAxesApart(QCustomPlot* plot, const QImage& image, const std::string& what) {
    const Surroundings s = around(plot, image);
    EXPECT_GE(s.clearColumns, 2) << what << ": clear columns between the y axis line and the frame";
    EXPECT_GE(s.clearRows, 2) << what << ": clear rows between the frame and the x axis line";
    EXPECT_TRUE(s.yAxisLine) << what << ": the y axis line past them";
    EXPECT_TRUE(s.xAxisLine) << what << ": the x axis line past them";
}

} // namespace

// examples/sample.tr's network delays in 100, 250 and 1000 bins of the graph window as the
// 1600 x 1000 screen shows it (bins of about 7.6, 3 and 0.76 pixels), and in 1000 bins on a
// logarithmic x axis. The first bin holds the most delays: its bar stands on the frame's first
// column, apart from the y axis line.
TEST_F(ProgramWindows, ManyBinsShowEmptyBinsEmptyAndEveryCountedBin) {
    s().gfig->resize(840, 420);
    QCoreApplication::processEvents();
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    const double greatest = 0.14624;
    struct Case {
        int bins;
        bool logX = false;
    };
    for (const Case c : {Case{.bins = 100}, Case{.bins = 250}, Case{.bins = 1000}, Case{.bins = 1000, .logX = true}}) {
        const std::string what = std::to_string(c.bins) + " bins" + (c.logX ? " on a logarithmic x axis" : "");
        EXPECT_EQ(type("numdelint", std::to_string(c.bins)), "") << what;
        if (c.logX) trigger(graphs(), "logscalex");
        EXPECT_EQ(trigger(graphs(), "sym_delay_hist"), "") << what;
        if (c.logX) trigger(graphs(), "logscalex");
        QCustomPlot* plot = view()->plot();
        view()->replot();
        auto* bars = qobject_cast<HistcBars*>(plot->plottable(0));
        ASSERT_NE(bars, nullptr) << what;
        ASSERT_EQ(bars->barCount(), static_cast<size_t>(c.bins)) << what;
        const std::vector<Bin> bins = binsOf(plot, bars, c.logX ? std::log(greatest) : greatest);
        const QImage image = plot->grab().toImage();
        const Columns shown(plot, image, bars->brush().color());
        const QRect frame = plot->axisRect()->rect();
        const int first = frame.left();
        const double width = bins[0].to - bins[0].from;
        if (c.bins == 250) {
            ASSERT_LT(width, kOutlinedWidth) << what << ": bars of their fill alone";
        } else if (c.bins == 1000 && !c.logX) {
            ASSERT_LT(width, 1) << what << ": bins narrower than a pixel";
        }

        // a column whose middle lies in an empty bin shows no fill, unless a counted bin
        // narrower than a pixel has its middle in it
        size_t emptyShown = 0, countedHidden = 0;
        for (int x = first; x <= frame.right(); ++x) {
            bool empty = false, narrowHere = false;
            for (const Bin& b : bins) {
                if (b.from <= x + 0.5 && x + 0.5 < b.to) empty = b.count == 0;
                if (b.count != 0 && b.to - b.from < 1 && std::floor((b.from + b.to) / 2) == x) narrowHere = true;
            }
            if (empty && !narrowHere && shown.at(x) != 0) ++emptyShown;
        }
        // a counted bin reaches its count in a column it covers
        for (const Bin& b : bins)
            if (b.count != 0 && shown.within(b) < b.count - shown.row()) ++countedHidden;
        EXPECT_EQ(emptyShown, 0u) << what << ": columns of empty bins showing the fill";
        EXPECT_EQ(countedHidden, 0u) << what << ": counted bins not seen";
        expectAxesApart(plot, image, what);
        if (c.bins == 100) continue;   // bars wide enough for their outline, which stands on their first column

        EXPECT_NEAR(shown.at(first), bins[0].count, shown.row()) << what << ": the first bin on the frame's first column";

        // each column shows the tallest of the bins it covers, at least the one holding its middle
        size_t wrong = 0;
        for (int x = first; x <= frame.right(); ++x) {
            double least = 0, most = 0;
            for (const Bin& b : bins) {
                if (b.to > x && b.from < x + 1) most = std::max(most, b.count);
                if (b.from <= x + 0.5 && x + 0.5 < b.to) least = b.count;
            }
            if (shown.at(x) < least - shown.row() || shown.at(x) > most + shown.row()) ++wrong;
        }
        EXPECT_EQ(wrong, 0u) << what << ": columns not showing the tallest bin they cover";
    }
}

// Bars of a count or three beside a bin of 658 (sample.tr's network processing times in 100
// bins, outlined, and in 250 bins, their fill alone) are at least a pixel high, and apart
// from the x axis line.
TEST_F(ProgramWindows, LowBarsStandApartFromTheXAxis) {
    s().gfig->resize(840, 420);
    QCoreApplication::processEvents();
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    for (int n : {100, 250}) {
        const std::string what = "processing times in " + std::to_string(n) + " bins";
        EXPECT_EQ(type("numdelint", std::to_string(n)), "") << what;
        EXPECT_EQ(trigger(graphs(), "procnet_hist"), "") << what;
        QCustomPlot* plot = view()->plot();
        view()->replot();
        auto* bars = qobject_cast<HistcBars*>(plot->plottable(0));
        ASSERT_NE(bars, nullptr) << what;
        const QImage image = plot->grab().toImage();
        const QRect frame = plot->axisRect()->rect();
        double tallest = 0;
        for (size_t i = 0; i < bars->barCount(); ++i) tallest = std::max(tallest, bars->height(i));
        size_t low = 0, unseen = 0;
        for (size_t i = 0; i < bars->barCount(); ++i) {
            if (bars->height(i) == 0) continue;
            // the bar is seen when a pixel of its middle column at the frame's foot is drawn
            const double from = plot->xAxis->coordToPixel(bars->left(i));
            const double to = i + 1 < bars->barCount() ? plot->xAxis->coordToPixel(bars->left(i + 1)) : from + 1;
            const int middle = std::clamp(static_cast<int>(std::floor((from + to) / 2)), frame.left(), frame.right());
            bool seen = false;
            for (int y = frame.bottom() - 3; y <= frame.bottom(); ++y) seen = seen || image.pixelColor(middle, y) != Qt::white;
            if (bars->height(i) * frame.height() / tallest < 1) ++low;
            if (!seen) ++unseen;
        }
        ASSERT_GT(low, 0u) << what << ": bars lower than a pixel";
        EXPECT_EQ(unseen, 0u) << what << ": counted bins with nothing drawn at their foot";
        expectAxesApart(plot, image, what);
    }
}

// Several histograms in one window (delays, jitter, processing times of sample.tr in 250
// bins): the last one drawn, the processing times, shows its first bin of 657 values on the
// frame's first column in its own colour, apart from the y axis line.
TEST_F(ProgramWindows, SeveralHistogramsShowTheFirstBinApartFromTheAxis) {
    s().gfig->resize(840, 420);
    QCoreApplication::processEvents();
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    EXPECT_EQ(type("numdelint", "250"), "");
    trigger(graphs(), "nwykresy");
    for (const char* tag : {"sym_delay_hist", "netjit_hist", "procnet_hist"}) EXPECT_EQ(trigger(graphs(), tag), "") << tag;
    QCustomPlot* plot = view()->plot();
    view()->replot();
    ASSERT_EQ(plot->plottableCount(), 3);
    auto* last = qobject_cast<HistcBars*>(plot->plottable(2));
    ASSERT_NE(last, nullptr);
    ASSERT_EQ(last->height(0), 657);
    const QImage image = plot->grab().toImage();
    const Columns shown(plot, image, last->brush().color());
    EXPECT_NEAR(shown.at(plot->axisRect()->rect().left()), 657, shown.row());
    expectAxesApart(plot, image, "three histograms");
}

// A zoom box dragged over sample.tr's network delays in 250 bins, from the top of the first
// bar down past the frame's foot at 0.053 s, as a user drags it with the mouse: the bins
// from 0.0415 to 0.0519 s are empty and now some 25 pixels wide, wide enough for an outline,
// and their columns stay background from the frame's top to its foot, with no line along
// the count 0 that would read as a second x axis. The counted bins either side still show.
TEST_F(ProgramWindows, AZoomShowsNothingOfTheEmptyBinsItWidens) {
    s().gfig->resize(840, 420);
    QCoreApplication::processEvents();
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    EXPECT_EQ(type("numdelint", "250"), "");
    EXPECT_EQ(trigger(graphs(), "sym_delay_hist"), "");
    ASSERT_TRUE(graphs()["zoomon"].checked());
    QCustomPlot* plot = view()->plot();
    view()->replot();
    auto* bars = qobject_cast<HistcBars*>(plot->plottable(0));
    ASSERT_NE(bars, nullptr);
    const QRect before = plot->axisRect()->rect();
    const QPoint from(static_cast<int>(plot->xAxis->coordToPixel(bars->left(0))),
                      static_cast<int>(plot->yAxis->coordToPixel(bars->height(0))));
    const QPoint to(static_cast<int>(plot->xAxis->coordToPixel(0.053)), before.bottom() + 4);
    QTest::mousePress(plot, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(plot, (from + to) / 2);
    QTest::mouseMove(plot, to);
    QTest::mouseRelease(plot, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_NEAR(plot->xAxis->range().upper, 0.053, 0.001) << "the zoom box was not taken";
    ASSERT_LT(plot->yAxis->range().lower, 0) << "the count 0 lies inside the zoomed frame";
    view()->replot();

    const QImage image = plot->grab().toImage();
    const QRect frame = plot->axisRect()->rect();
    const QColor background = image.pixelColor(frame.left() + frame.width() / 2, 1);
    const std::vector<Bin> bins = binsOf(plot, bars, 0.14624);
    size_t wide = 0, drawn = 0;
    for (const Bin& b : bins) {
        if (b.count != 0 || b.from < frame.left() || b.to > frame.right()) continue;
        ASSERT_GE(b.to - b.from, kOutlinedWidth) << "an empty bin the zoom made wide enough for an outline";
        ++wide;
        // the columns inside the bin, clear of its neighbours' outlines
        for (int x = static_cast<int>(std::ceil(b.from)) + 1; x < static_cast<int>(std::floor(b.to)) - 1; ++x)
            for (int y = frame.top(); y <= frame.bottom(); ++y)
                if (image.pixelColor(x, y) != background) ++drawn;
    }
    EXPECT_GE(wide, 20u) << "empty bins between the first counted bin and 0.053 s";
    EXPECT_EQ(drawn, 0u) << "pixels drawn in the columns of empty bins";
    const Columns shown(plot, image, bars->brush().color());
    EXPECT_GT(shown.within(bins[0]), 0) << "the first bin shows its fill";
    expectAxesApart(plot, image, "the zoomed histogram");
}

} // namespace zktest
