// The axes of graphs drawn through the graph window's menu on real ns-2 traces: the ends of
// every curve lie inside the frame, and an axis labels its ticks with distinct numbers, also
// for values that differ only past the digits the program shows (processing times that all
// show as 0.0000250000). Values that are all equal show on a range around their value, a
// histogram of one value is a narrow bar (rows are one value only when they are as drawn, on
// a logarithmic axis their logarithms), and a graph of one point marks its point.
#include "plot/histc.h"
#include "tests/unit/app/program_windows.h"

#include <qcustomplot.h>

#include <QImage>
#include <QSet>
#include <QStringList>

#include <cmath>
#include <fstream>
#include <optional>

namespace zktest {

namespace {

// Text typed into a box of the main window.
struct Box {
    const char* tag;
    const char* text;
};

// The marks on the points of a line (none for anything else).
QCPScatterStyle marksOf(QCPAbstractPlottable* p) {
    if (auto* g = qobject_cast<QCPGraph*>(p)) return g->scatterStyle();
    if (auto* c = qobject_cast<QCPCurve*>(p)) return c->scatterStyle();
    return {};
}

// A line of one point shows as a disc that is seen at once.
void expectOnePointMark(QCPAbstractPlottable* p, const std::string& what) {
    const QCPScatterStyle marks = marksOf(p);
    EXPECT_EQ(marks.shape(), QCPScatterStyle::ssDisc) << what;
    EXPECT_GE(marks.size(), 8) << what;
    EXPECT_EQ(marks.pen().color(), p->pen().color()) << what << ": the disc has the line's colour";
}

void expectRange(const QCPRange& shown, const QCPRange& want, const std::string& what) {
    const double tolerance = 1e-6 * std::max(1.0, std::max(std::fabs(want.lower), std::fabs(want.upper)));
    EXPECT_NEAR(shown.lower, want.lower, tolerance) << what;
    EXPECT_NEAR(shown.upper, want.upper, tolerance) << what;
}

} // namespace

TEST_F(ProgramWindows, CurvesEndInsideTheFrameAndTicksAreLabelledApart) {
    struct Case {
        const char* what;
        const char* trace;   // under tests/fixtures or examples
        const char* tag;
    };
    const Case cases[] = {
        {.what = "a cumulative distribution starting at 0.61", .trace = "examples/sample.tr", .tag = "procnet_cdf"},
        {.what = "a cumulative count", .trace = "examples/sample.tr", .tag = "suma_pak_odb_net"},
        {.what = "processing times equal to ten digits", .trace = "tests/fixtures/wireless/aodv_old_mac.tr", .tag = "id_procnet"},
    };
    for (const Case& c : cases) {
        const std::string trace = std::string(ZK_SOURCE_DIR "/") + c.trace;
        open(trace, std::filesystem::path(trace).filename().string());
        EXPECT_EQ(trigger(graphs(), c.tag), "") << c.what;
        view()->replot();
        QCustomPlot* plot = view()->plot();
        ASSERT_EQ(plot->plottableCount(), 1) << c.what;
        QCPPlottableInterface1D* points = plot->plottable(0)->interface1D();
        ASSERT_GT(points->dataCount(), 1) << c.what;
        for (int i : {0, points->dataCount() - 1}) {
            const double x = points->dataMainKey(i), y = points->dataMainValue(i);
            const std::string end = std::string(c.what) + (i == 0 ? ", first point" : ", last point");
            EXPECT_GT(x, plot->xAxis->range().lower) << end;
            EXPECT_LT(x, plot->xAxis->range().upper) << end;
            EXPECT_GT(y, plot->yAxis->range().lower) << end;
            EXPECT_LT(y, plot->yAxis->range().upper) << end;
        }
        for (QCPAxis* axis : {plot->xAxis, plot->yAxis}) {
            const QVector<QString> labels = axis->tickVectorLabels();
            EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
                << c.what << ": " << QStringList(labels.begin(), labels.end()).join(" | ").toStdString();
        }
    }
}

// Values that are all exactly equal show on a range around their value (a tenth of it each
// side, never across 0; a value of 0 none of whose values is below 0 keeps 0 at the axis's
// foot), a histogram of one value is a narrow bar at its value, and a line of one point is
// marked with a disc whatever the point-mark option says.
TEST_F(ProgramWindows, EqualValuesOneValueAndOnePointShowWhatTheyAre) {
    enum class Shape { Line, OnePoint, OneBar };
    struct Case {
        const char* what;
        const char* trace;   // under the source tree
        std::vector<Box> boxes;   // typed into the main window first
        bool startNodeFilter = false, timeInterval = false, pointMarks = false;
        const char* tag;
        QCPRange x, y;   // the axes shown
        Shape shape = Shape::Line;
    };
    const Case cases[] = {
        {.what = "four delays of exactly 0.125 s", .trace = "tests/fixtures/equal_delays.tr", .boxes = {}, .tag = "id_delay_net",
         .x = QCPRange(-0.09, 3.09), .y = QCPRange(0.1125, 0.1375)},
        {.what = "processing times all exactly 0, as a histogram", .trace = "tests/fixtures/wireless/aodv3_new.tr",
         .boxes = {}, .tag = "procnet_hist", .x = QCPRange(0, 1), .y = QCPRange(0, 7), .shape = Shape::OneBar},
        {.what = "delays all exactly 0.125 s, as a histogram", .trace = "tests/fixtures/equal_delays.tr",
         .boxes = {}, .tag = "sym_delay_hist", .x = QCPRange(0.1125, 0.1375), .y = QCPRange(0, 4), .shape = Shape::OneBar},
        {.what = "the one delay of an interval, by packet id",
         .trace = "examples/sample.tr",
         .boxes = {{"aktwez", "0"}, {"startwez", "4"}, {"starttime", "0.5"}, {"endtime", "0.6"}},
         .startNodeFilter = true,
         .timeInterval = true,
         .tag = "id_delay",
         .x = QCPRange(36, 44),
         .y = QCPRange(0.036864, 0.045056),
         .shape = Shape::OnePoint},
        {.what = "the cumulative distribution of one delay, point marks on: no probability past 1",
         .trace = "examples/sample.tr",
         .boxes = {{"aktwez", "0"}, {"startwez", "4"}, {"starttime", "0.5"}, {"endtime", "0.6"}},
         .startNodeFilter = true,
         .timeInterval = true,
         .pointMarks = true,
         .tag = "wez_delay_cdf",
         .x = QCPRange(0.036864, 0.045056),
         .y = QCPRange(0.9, 1),   // probabilities: never past 1
         .shape = Shape::OnePoint},
        {.what = "a cumulative count over a short interval",
         .trace = "examples/sample.tr",
         .boxes = {{"aktwez", "4"}, {"starttime", "0.5"}, {"endtime", "0.6"}},
         .timeInterval = true,
         .tag = "suma_pak_odb",
         .x = QCPRange(0.486864, 0.595056),
         .y = QCPRange(0.9, 1.1),
         .shape = Shape::OnePoint},
    };
    for (const Case& c : cases) {
        const std::string trace = std::string(ZK_SOURCE_DIR "/") + c.trace;
        open(trace, std::filesystem::path(trace).filename().string());
        for (const Box& b : c.boxes) type(b.tag, b.text);
        if (c.startNodeFilter) mainCallback("startcheck");
        if (c.timeInterval) trigger(main(), "timeint");
        if (c.pointMarks) trigger(graphs(), "markgraph");
        EXPECT_EQ(trigger(graphs(), c.tag), "") << c.what;
        view()->replot();
        QCustomPlot* plot = view()->plot();
        ASSERT_EQ(plot->plottableCount(), 1) << c.what;
        QCPAbstractPlottable* drawn = plot->plottable(0);
        expectRange(plot->xAxis->range(), c.x, std::string(c.what) + ", x axis");
        expectRange(plot->yAxis->range(), c.y, std::string(c.what) + ", y axis");
        switch (c.shape) {
        case Shape::Line: EXPECT_EQ(marksOf(drawn).shape(), QCPScatterStyle::ssNone) << c.what; break;
        case Shape::OnePoint:
            EXPECT_EQ(drawn->interface1D()->dataCount(), 1) << c.what;
            expectOnePointMark(drawn, c.what);
            break;
        case Shape::OneBar: {
            auto* bars = qobject_cast<HistcBars*>(drawn);
            ASSERT_NE(bars, nullptr) << c.what;
            ASSERT_EQ(bars->barCount(), 1u) << c.what;
            const double width = plot->xAxis->coordToPixel(bars->right(0)) - plot->xAxis->coordToPixel(bars->left(0));
            EXPECT_GE(width, 3) << c.what;
            EXPECT_LE(width, 0.02 * plot->axisRect()->width()) << c.what << ": a bar of one value is narrow";
            break;
        }
        }
        // the options go back as they were for the next case
        if (c.startNodeFilter) mainCallback("startcheck");
        if (c.timeInterval) trigger(main(), "timeint");
        if (c.pointMarks) trigger(graphs(), "markgraph");
    }
}

// A line of one point among others in several-graphs mode keeps its disc through the legend,
// a redraw after an option change and a load of its graph data file.
TEST_F(ProgramWindows, AOnePointLineKeepsItsMarkAmongOthersInARedrawAndFromItsFile) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "nwykresy");
    trigger(graphs(), "autozmwyk");
    type("aktwez", "0");
    type("startwez", "4");
    mainCallback("startcheck");
    type("starttime", "0.5");
    type("endtime", "0.6");
    trigger(main(), "timeint");
    EXPECT_EQ(trigger(graphs(), "id_delay_net"), "");
    EXPECT_EQ(trigger(graphs(), "id_delay"), "");
    auto expectMarks = [&](const std::string& step, const std::string& end) {
        ASSERT_EQ(view()->graphCount(), 2) << step;
        ASSERT_EQ(view()->legendEntries().size(), 2u) << step;
        for (const std::string& entry : view()->legendEntries()) EXPECT_NE(entry.find(end), std::string::npos) << step;
        QCPAbstractPlottable* many = view()->slotGraph(1);
        QCPAbstractPlottable* one = view()->slotGraph(2);
        ASSERT_TRUE(many && one) << step;
        EXPECT_GT(many->interface1D()->dataCount(), 1) << step;
        EXPECT_EQ(marksOf(many).shape(), QCPScatterStyle::ssNone) << step;
        ASSERT_EQ(one->interface1D()->dataCount(), 1) << step;
        expectOnePointMark(one, step + ", in the second slot's colour");
        EXPECT_EQ(one->pen().color(), QColor(255, 0, 255)) << step;
    };
    expectMarks("drawn", " ET:0.6");
    // a redraw under a new end of the interval that keeps the one delay
    EXPECT_EQ(type("endtime", "0.59"), "");
    expectMarks("redrawn", " ET:0.59");

    // the same point loaded from a graph data file, alone
    trigger(graphs(), "nwykresy");
    const std::string name = "sample.tr-End to end delay by packet id between nodes X_packet id CN_0.zkn";
    std::ofstream(dir + name) << "40.0000000000 0.0409600000\n";
    clearDialogAnswers();
    queueDialogAnswer(ChosenFile{name, dir});
    EXPECT_EQ(trigger(graphs(), "laduj_wyk"), "");
    ASSERT_EQ(view()->graphCount(), 1);
    expectOnePointMark(view()->plot()->plottable(0), "loaded from its file");
}

namespace {

// The pixels of bar i from its left edge to its drawn right end.
std::pair<double, double> barPixels(QCPAxis* x, HistcBars* bars, size_t i) {
    return {x->coordToPixel(bars->left(i)), x->coordToPixel(bars->right(i))};
}

// Every bar of a histogram is drawn whole inside the frame.
void expectBarsInsideTheFrame(QCustomPlot* plot, HistcBars* bars, const std::string& what) {
    const QRect frame = plot->axisRect()->rect();
    for (size_t i = 0; i < bars->barCount(); ++i) {
        const auto [from, to] = barPixels(plot->xAxis, bars, i);
        EXPECT_GE(from, frame.left() - 0.5) << what << ", bar " << i;
        EXPECT_LE(to, frame.right() + 1.5) << what << ", bar " << i;
    }
}

} // namespace

// A bar covers the values it counts: an equal-width bin from its left edge to the next one,
// the last to the greatest value; the last of the user's edges counts only the values equal
// to it, so its bar is the narrow bar of one value; and values that the axis shows as one
// value (delays that differ in the 17th digit, binned into bins of 1e-17 s) are one value's
// bar holding their total. The graph data files keep their rows.
TEST_F(ProgramWindows, HistogramBarsCoverTheValuesTheyCount) {
    struct Bar {
        double left;
        std::optional<double> right;   // none: the narrow bar of one value
        double height;
    };
    struct Case {
        const char* what;
        const char* trace;   // under the source tree
        std::vector<Box> boxes;   // typed into the main window first
        bool userEdges = false;
        const char* tag;
        std::vector<Bar> bars;
        std::optional<QCPRange> x, y;   // the axes shown, where the case is about them
    };
    const Case cases[] = {
        {.what = "one equal-width bin: from the least delay to the greatest",
         .trace = "examples/sample.tr",
         .boxes = {{"numdelint", "1"}},
         .tag = "sym_delay_hist",
         .bars = {{.left = 0.04096, .right = 0.14624, .height = 536}},
         .x = QCPRange(0.04096, 0.14624),
         .y = QCPRange(0, 536)},
        {.what = "delays equal to the digits shown: one value's bar holding all 20",
         .trace = "tests/fixtures/chain.tr",
         .boxes = {},
         .tag = "sym_delay_hist",
         .bars = {{.left = 0.042, .right = std::nullopt, .height = 20}},
         .x = QCPRange(0.0378, 0.0462),
         .y = QCPRange(0, 20)},
        {.what = "jitter of about 1e-17: one value's bar holding all 19",
         .trace = "tests/fixtures/chain.tr",
         .boxes = {},
         .tag = "netjit_hist",
         .bars = {{.left = 0, .right = std::nullopt, .height = 19}},
         .x = QCPRange(0, 1),
         .y = QCPRange(0, 19)},
        {.what = "user edges: each bar to the next edge, the last edge a value's bar",
         .trace = "examples/sample.tr",
         .boxes = {{"histintervals", "0.04 0.08 0.12 0.14624"}},
         .userEdges = true,
         .tag = "sym_delay_hist",
         .bars = {{.left = 0.04, .right = 0.08, .height = 201},
                  {.left = 0.08, .right = 0.12, .height = 256},
                  {.left = 0.12, .right = 0.14624, .height = 79},
                  {.left = 0.14624, .right = std::nullopt, .height = 0}},
         .x = std::nullopt,
         .y = std::nullopt},
    };
    for (const Case& c : cases) {
        const std::string trace = std::string(ZK_SOURCE_DIR "/") + c.trace;
        open(trace, std::filesystem::path(trace).filename().string());
        for (const Box& b : c.boxes) EXPECT_EQ(type(b.tag, b.text), "") << c.what;
        if (c.userEdges) trigger(graphs(), "usehistint");
        EXPECT_EQ(trigger(graphs(), c.tag), "") << c.what;
        view()->replot();
        QCustomPlot* plot = view()->plot();
        ASSERT_EQ(plot->plottableCount(), 1) << c.what;
        auto* bars = qobject_cast<HistcBars*>(plot->plottable(0));
        ASSERT_NE(bars, nullptr) << c.what;
        ASSERT_EQ(bars->barCount(), c.bars.size()) << c.what;
        for (size_t i = 0; i < c.bars.size(); ++i) {
            const Bar& want = c.bars[i];
            const std::string bar = std::string(c.what) + ", bar " + std::to_string(i);
            EXPECT_NEAR(bars->left(i), want.left, 1e-12) << bar;
            EXPECT_EQ(bars->height(i), want.height) << bar;
            if (want.right) {
                EXPECT_NEAR(bars->right(i), *want.right, 1e-12) << bar;
            } else {
                const auto [from, to] = barPixels(plot->xAxis, bars, i);
                EXPECT_GE(to - from, 3) << bar << ": seen";
                EXPECT_LE(to - from, 0.02 * plot->axisRect()->width()) << bar << ": narrow";
            }
        }
        expectBarsInsideTheFrame(plot, bars, c.what);
        if (c.x) expectRange(plot->xAxis->range(), *c.x, std::string(c.what) + ", x axis");
        if (c.y) expectRange(plot->yAxis->range(), *c.y, std::string(c.what) + ", y axis");
        if (c.userEdges) trigger(graphs(), "usehistint");
    }
}

// tests/fixtures/chain.tr's jitter (19 values of 0 and about 1e-17 s) on a logarithmic x axis:
// the rows the logarithms leave (the 0 goes) lie apart (-37.65 to -35.46), so each counted row
// is a bar of its own where its count is, with a logarithmic y axis too.
TEST_F(ProgramWindows, OnALogarithmicAxisRowsAreOneValueOnlyWhenTheirLogarithmsAre) {
    struct Bar {
        double left, height;
    };
    struct Case {
        const char* what;
        bool lnY = false;            // the y axis too is logarithmic: only rows of a count are drawn
        std::vector<Bar> counted;    // the bars of a count, as drawn
    };
    const Case cases[] = {
        {.what = "jitter, ln x",
         .counted = {{.left = -36.9599441210, .height = 2}, {.left = -36.0436533891, .height = 5}, {.left = -35.4558667242, .height = 1}}},
        {.what = "jitter, ln x and ln y",
         .lnY = true,
         .counted = {{.left = -36.9599441210, .height = std::log(2.0)},
                     {.left = -36.0436533891, .height = std::log(5.0)},
                     {.left = -35.4558667242, .height = 0}}},
    };
    for (const Case& c : cases) {
        open(ZK_SOURCE_DIR "/tests/fixtures/chain.tr", "chain.tr");
        trigger(graphs(), "logscalex");
        if (c.lnY) trigger(graphs(), "logscaley");
        EXPECT_EQ(trigger(graphs(), "netjit_hist"), "") << c.what;
        view()->replot();
        auto* bars = qobject_cast<HistcBars*>(view()->plot()->plottable(0));
        ASSERT_NE(bars, nullptr) << c.what;
        std::vector<Bar> counted;
        for (size_t i = 0; i < bars->barCount(); ++i)
            if (c.lnY || bars->height(i) != 0) counted.push_back({bars->left(i), bars->height(i)});
        ASSERT_EQ(counted.size(), c.counted.size()) << c.what;
        for (size_t i = 0; i < counted.size(); ++i) {
            EXPECT_NEAR(counted[i].left, c.counted[i].left, 1e-9) << c.what << ", bar " << i;
            EXPECT_NEAR(counted[i].height, c.counted[i].height, 1e-12) << c.what << ", bar " << i;
        }
        trigger(graphs(), "logscalex");
        if (c.lnY) trigger(graphs(), "logscaley");
    }
}

// In several-graphs mode a value's bar at the end of the x axis is drawn whole inside the
// frame: the axes take in the drawn width of every bar.
TEST_F(ProgramWindows, AValueBarAtTheEndOfTheAxisIsDrawnInsideTheFrame) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    trigger(graphs(), "nwykresy");
    type("aktwez", "0");
    type("startwez", "4");
    mainCallback("startcheck");
    type("starttime", "0.5");
    type("endtime", "0.6");
    trigger(main(), "timeint");
    EXPECT_EQ(trigger(graphs(), "wez_delay_hist"), "");
    EXPECT_EQ(type("endtime", "1.01"), "");
    EXPECT_EQ(type("starttime", "0.86"), "");
    EXPECT_EQ(trigger(graphs(), "wez_delay_hist"), "");
    view()->replot();
    ASSERT_EQ(view()->graphCount(), 2);
    ASSERT_EQ(view()->legendEntries().size(), 2u);
    const double values[] = {0.04096, 0.14624};
    for (int slot : {1, 2}) {
        auto* bars = qobject_cast<HistcBars*>(view()->slotGraph(slot));
        ASSERT_NE(bars, nullptr) << slot;
        ASSERT_EQ(bars->barCount(), 1u) << slot;
        EXPECT_NEAR(bars->left(0), values[slot - 1], 1e-12) << slot;
        expectBarsInsideTheFrame(view()->plot(), bars, "slot " + std::to_string(slot));
        const auto [from, to] = barPixels(view()->plot()->xAxis, bars, 0);
        EXPECT_GE(to - from, 3) << slot;
    }
}

namespace {

// The share of a picture's pixels in the blue of a graph drawn alone (a thin line is drawn
// blended with the white around it).
double blueShare(const QImage& image) {
    size_t blue = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.blue() - std::max(c.red(), c.green()) > 40) ++blue;
        }
    return static_cast<double>(blue) / (static_cast<double>(image.width()) * image.height());
}

} // namespace

// A script run that saves its graphs as JPEG images: the images show the lone point and the
// narrow bar of one value (also of values equal to the digits shown), and the graph data
// files hold the values as ever.
TEST(ScriptPictures, EqualValuesAndOnePointInTheImagesAndUnchangedDataFiles) {
    struct Case {
        const char* what;
        const char* trace;   // under the source tree
        const char* line;    // the script's graph line
        const char* stem;    // the graph's file names after the trace's name
        const char* data;    // the graph data file
        double minBlue, maxBlue;   // the share of the image in the graph's blue
    };
    const Case cases[] = {
        {.what = "delays all equal, by packet id",
         .trace = "tests/fixtures/equal_delays.tr",
         .line = "End to end delay by packet id in network,",
         .stem = "End to end delay by packet id in network X_packet id",
         .data = "0.0000000000 0.1250000000\n1.0000000000 0.1250000000\n2.0000000000 0.1250000000\n"
                 "3.0000000000 0.1250000000\n",
         .minBlue = 0.0005,
         .maxBlue = 0.02},
        {.what = "delays all equal, as a histogram: a narrow bar, not a block",
         .trace = "tests/fixtures/equal_delays.tr",
         .line = "End to end delay frequency distribution in network,",
         .stem = "End to end delay frequency distribution in network X_delay",
         .data = "0.1250000000 4.0000000000\n",
         .minBlue = 0.001,
         .maxBlue = 0.02},
        {.what = "delays equal to the digits shown, as a histogram: one value's bar holding all 20",
         .trace = "tests/fixtures/chain.tr",
         .line = "End to end delay frequency distribution in network,",
         .stem = "End to end delay frequency distribution in network X_delay",
         .data = "0.0420000000 5.0000000000\n0.0420000000 0.0000000000\n0.0420000000 2.0000000000\n"
                 "0.0420000000 0.0000000000\n0.0420000000 0.0000000000\n0.0420000000 11.0000000000\n"
                 "0.0420000000 0.0000000000\n0.0420000000 0.0000000000\n0.0420000000 0.0000000000\n"
                 "0.0420000000 2.0000000000\n",
         .minBlue = 0.001,
         .maxBlue = 0.02},
        {.what = "one delay: its point is seen",
         .trace = "examples/sample.tr",
         .line = "End to end delay by packet id between nodes,CN: 0,ON: 4,ST: 0.5,ET: 0.6",
         .stem = "End to end delay by packet id between nodes X_packet id CN_0 ON_4 ST_0.5 ET_0.6",
         .data = "40.0000000000 0.0409600000\n",
         .minBlue = 0.00005,
         .maxBlue = 0.005},
    };
    for (const Case& c : cases) {
        const std::string trace = sourcePath(c.trace);
        const std::string name = std::filesystem::path(trace).filename().string();
        RunOptions o;
        o.copies = {trace};
        o.inputs["run.zks"] = std::string("SAVE GRAPHS TO JPEG: ON\nCLOSE PROGRAM WHEN FINISHED: ON\n\n\n\n\nGRAPHS\n") +
                              c.line + "\n";
        const RunResult r = runZelkorn({name, "-script", "run.zks"}, o);
        ASSERT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        const std::string stem = name + "-" + c.stem;
        EXPECT_EQ(r.file(stem + ".zkn"), c.data) << c.what;
        ASSERT_TRUE(r.hasFile(stem + ".jpg")) << c.what;
        const QImage image(QString::fromStdString(r.dir + "/" + stem + ".jpg"));
        ASSERT_FALSE(image.isNull()) << c.what;
        const double blue = blueShare(image);
        EXPECT_GE(blue, c.minBlue) << c.what;
        EXPECT_LE(blue, c.maxBlue) << c.what;
    }
}

} // namespace zktest
