// Drawing into a real graph window offscreen and exporting it as pictures.
#include "fixture.h"

#include "plot/bars3d.h"
#include "plot/description.h"
#include "plot/draw.h"
#include "plot/export.h"
#include "plot/files.h"
#include "plot/histc.h"
#include "plot/view.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "tests/support/run.h"

#include <QBuffer>
#include <QClipboard>
#include <QCoreApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QThreadPool>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>

#include <pthread.h>
#include <unistd.h>

using namespace zk;
using zktest::GraphWindowFixture;

namespace {

// How much of a picture is not its background colour, and how many colours it has.
struct PictureStats {
    double drawnShare = 0;
    size_t colours = 0;
};

PictureStats examine(const QImage& image) {
    std::map<QRgb, size_t> count;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2) ++count[image.pixel(x, y) & 0xF0F0F0];
    size_t total = 0, most = 0;
    for (auto& [c, n] : count) {
        total += n;
        most = std::max(most, n);
    }
    return {total ? 1.0 - static_cast<double>(most) / static_cast<double>(total) : 0, count.size()};
}

bool hasColour(const QImage& image, QColor want) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - want.red()) < 40 && std::abs(c.green() - want.green()) < 40 &&
                std::abs(c.blue() - want.blue()) < 40)
                return true;
        }
    return false;
}

class Pictures : public GraphWindowFixture {
protected:
    Pictures() { clearDialogAnswers(); }
    ~Pictures() override { clearDialogAnswers(); }

    // Two curves in several-graphs mode, points marked, minor and major grid, a two-line
    // legend entry.
    void drawCurves() {
        s.CHECK.set(Switch::SeveralGraphs, 1);
        check("markgraph");
        check("addmajorgrid");
        Control& h = menuItem("cumulative sum of received packets", "suma_pak_odb");
        std::vector<double> t, a, b;
        for (int i = 0; i < 60; ++i) {
            t.push_back(i * 0.1);
            a.push_back(i);
            b.push_back(i * i / 60.0);
        }
        for (auto* y : {&a, &b}) {
            s.AKTWEZ = y == &a ? 1 : 2;
            Description d = czyopis(s, Axis::named("time"), &h, Value{});
            if (y == &b) d.text += "\n PS:1040";
            Drawn drawn = rysuj(s, t, *y, graph);
            plot_info(s, d.text, Value{}, drawn.plot, graph);
        }
        xylabel("receive event time [sec]", "cumulative sum of numbers of received packets at node 1", graph);
    }

    void drawBars() {
        s.HIST = 1;
        Control& h = menuItem("end-to-end delay frequency distribution", "netdel_hist");
        Description d = czyopis(s, Axis::named("delay"), &h, Value{});
        Drawn drawn = rysuj(s, {0, 0.01, 0.02, 0.05, 0.1, 0.2}, {3, 12, 25, 9, 4, 0}, graph);
        plot_info(s, d.text, Value{}, drawn.plot, graph);
        xylabel("end-to-end delay [sec]", "number of packets", graph);
    }

    void drawMatrix() {
        s.CZY3D = 1;
        Control& h = menuItem("number of sent packets", "suma_pak_wys_3d");
        Description d = czyopis(s, Axis::pair("source node", "destination node"), &h, Value{});
        size_t n = 5;
        Matrix sumy = Matrix::zeros(n);
        for (size_t r = 0; r < n; ++r)
            for (size_t c = 0; c < n; ++c)
                if (r != c) sumy(r, c) = static_cast<double>((r * 7 + c * 3) % 11);
        Matrix drawn = rysuj3d(s, sumy.transposed(), graph);
        finish3d(d.text, n, graph);
        zapisz_wykres(s, GraphData::matrix(drawn.transposed()), d.text, graph);
        xylabel("source node", "destination node", graph);
    }

    QImage exportWith(void (*command)(SharedState&, Handles&), const std::string& name) {
        queueDialogAnswer(ChosenFile{name, dir.string() + "/"});
        command(s, graph);
        QImage image(QString::fromStdString((dir / name).string()));
        return image;
    }

    void expectPicture(const QImage& image) {
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), window->size());
        PictureStats st = examine(image);
        EXPECT_GT(st.drawnShare, 0.02);
        EXPECT_GT(st.colours, 4u);
    }

    void expectBoxesShown() {
        for (const char* t : {"xlabel", "ylabel", "zlabel", "tytul", "xlabeltxt", "ylabeltxt", "zlabeltxt", "tytultxt"})
            EXPECT_TRUE(graph[t].visible()) << t;
    }

    GraphView* view() { return graphView(graph); }
};

} // namespace

TEST_F(Pictures, CurvesKeepTheirOrderAndExportAsJpeg) {
    drawCurves();
    ASSERT_EQ(view()->plot()->plottableCount(), 2);
    EXPECT_EQ(view()->legendEntries().size(), 2u);
    EXPECT_EQ(view()->legendEntries()[1].find('\n') != std::string::npos, true);
    EXPECT_EQ(view()->plot()->plottable(1)->pen().color(), QColor(255, 0, 255));
    EXPECT_TRUE(view()->zoom());
    EXPECT_TRUE(graph["zoomon"].checked());
    EXPECT_TRUE(graph["legenda"].checked());

    // points whose x is not ascending make a curve in the order of its points, not sorted
    // by x; ascending x (equal values too) a graph that keeps every point in order
    Drawn jitter = rysuj(s, {3, 1, 2}, {1, 2, 3}, graph);
    auto* curve = qobject_cast<QCPCurve*>(jitter.plot);
    ASSERT_NE(curve, nullptr);
    EXPECT_EQ(curve->data()->at(0)->key, 3);
    EXPECT_EQ(curve->data()->at(1)->key, 1);

    QImage shown = grabGraphWindow(s, graph);
    EXPECT_TRUE(hasColour(shown, QColor(0, 0, 255)));
    EXPECT_TRUE(hasColour(shown, QColor(255, 0, 255)));
    expectPicture(exportWith(nagraj_jpeg, "curves.jpg"));
    expectBoxesShown();
}

TEST_F(Pictures, AscendingPointsMakeAGraphWithMarks) {
    Drawn steps = rysuj(s, {1, 2, 2, 5}, {4, 3, 7, 1}, graph);
    auto* line = qobject_cast<QCPGraph*>(steps.plot);
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->data()->size(), 4);
    EXPECT_EQ(line->data()->at(1)->value, 3);
    EXPECT_EQ(line->data()->at(2)->value, 7);
    EXPECT_TRUE(line->adaptiveSampling());
    GraphView::setMarkers(line);
    GraphView::setColour(line, 'r', false);
    EXPECT_EQ(line->scatterStyle().shape(), QCPScatterStyle::ssCircle);
    EXPECT_EQ(line->scatterStyle().pen().color(), QColor(255, 0, 0));
    // the marks stay on a full view of many points: drawn per pixel column
    std::vector<double> x(200000), y(x.size());
    for (size_t k = 0; k < x.size(); ++k) {
        x[k] = static_cast<double>(k) / 100;
        y[k] = static_cast<double>(k % 97);
    }
    Drawn many = rysuj(s, x, y, graph);
    plot_info(s, "many points", Value(), many.plot, graph);
    ASSERT_NE(qobject_cast<QCPGraph*>(many.plot), nullptr);
    GraphView::setMarkers(many.plot);
    QImage shown = grabGraphWindow(s, graph);
    EXPECT_TRUE(hasColour(shown, QColor(0, 0, 255)));
}

TEST_F(Pictures, TheLegendHasItsOwnRowBelowTheAxesAndCoversNoData) {
    drawCurves();
    // descriptions as long as the plot is wide
    const std::string entry = std::string(30, 'w') + " X:time CN:1 ON:2 PT:cbr tcp ST:0.5 ET:4.5";
    for (int slot : {1, 2}) view()->setSlot(view()->slotGraph(slot), slot, entry);
    view()->showLegend();
    QCustomPlot* plot = view()->plot();
    plot->replot();
    const QRect axes = plot->axisRect()->outerRect();
    const QRect legend = plot->legend->outerRect();
    EXPECT_TRUE(plot->legend->visible());
    EXPECT_FALSE(axes.intersects(legend)) << "axes " << axes.top() << ".." << axes.bottom() << ", legend "
                                          << legend.top() << ".." << legend.bottom();
    EXPECT_GE(legend.top(), axes.bottom());
    EXPECT_LE(legend.bottom(), plot->height());
    // the saved pictures show the legend below the axes too: in the picture an export
    // writes (the label boxes hidden), the legend's row holds the two entries' line samples
    osieoff(graph, 0);
    const QImage picture = grabGraphWindow(s, graph);
    const QRect row(plot->mapTo(window.get(), plot->legend->outerRect().topLeft()), plot->legend->outerRect().size());
    const int axesBottom = plot->mapTo(window.get(), plot->axisRect()->outerRect().bottomLeft()).y();
    osieoff(graph, 1);
    EXPECT_GE(row.top(), axesBottom);
    EXPECT_TRUE(hasColour(picture.copy(row), QColor(0, 0, 255)));
    EXPECT_TRUE(hasColour(picture.copy(row), QColor(255, 0, 255)));

    // without a legend the axes take the whole height again
    view()->hideLegend();
    plot->replot();
    EXPECT_FALSE(plot->legend->visible());
    EXPECT_GT(plot->axisRect()->outerRect().height(), axes.height());
    // and back
    view()->showLegend();
    plot->replot();
    EXPECT_EQ(plot->axisRect()->outerRect(), axes);
}

// Seven graphs leave the axes little height above their legend rows: an axis label longer
// than its axis is set on more lines, each within the axis, so that no word is cut off.
TEST_F(Pictures, AxisLabelsLongerThanTheirAxesWrapWithinThem) {
    s.CHECK.set(Switch::SeveralGraphs, 1);
    Control& h = menuItem("Throughput of forwarded packets at node", "bandwidthf_pak");
    std::vector<std::string> entries;
    for (int k = 0; k < 7; ++k) {
        s.AKTWEZ = k;
        Description d = czyopis(s, Axis::perInterval("time", 1), &h, Value{});
        Drawn drawn = rysuj(s, {1, 1.5, 1.8}, {0, 4.0 * k, 2.0 * k}, graph);
        plot_info(s, d.text, Value{}, drawn.plot, graph);
    }
    const std::string ylabel = "throughput of forwarding packets at node 0 [No. of Packets/TIL]";
    const std::string xlabel = "simulation time [sec]";
    xylabel(xlabel, ylabel, graph);
    QCustomPlot* plot = view()->plot();
    plot->replot();
    ASSERT_EQ(view()->legendEntries().size(), 7u);
    const QFontMetrics yFont(plot->yAxis->labelFont());
    const QStringList lines = plot->yAxis->label().split('\n');
    for (const QString& line : lines)
        EXPECT_LE(yFont.horizontalAdvance(line), plot->axisRect()->rect().height())
            << line.toStdString() << " on an axis of " << plot->axisRect()->rect().height() << " pixels";
    EXPECT_GT(lines.size(), 1);
    EXPECT_EQ(lines.join(' ').toStdString(), ylabel);
    EXPECT_EQ(view()->yLabel(), ylabel);
    EXPECT_EQ(graph["ylabel"].string(), ylabel);
    // a label that fits stays on one line
    EXPECT_EQ(plot->xAxis->label().toStdString(), xlabel);

    // a window made very low: no more than three lines, which leave the axes their width
    window->resize(800, 280);
    QCoreApplication::processEvents();
    plot->replot();
    EXPECT_LE(plot->yAxis->label().split('\n').size(), 3) << plot->yAxis->label().toStdString();
    EXPECT_EQ(plot->yAxis->label().split('\n').join(' ').toStdString(), ylabel);
    window->resize(800, 600);
    QCoreApplication::processEvents();

    // with the legend gone the axis is long enough again for one line
    view()->hideLegend();
    plot->replot();
    EXPECT_EQ(plot->yAxis->label().toStdString(), ylabel);
}

// A histogram of one value (all samples equal): a narrow bar at the value, on an axis that
// shows a range around it, not a block that fills the axes as if the values spread over them.
TEST_F(Pictures, ASingleBarIsANarrowBarOnARangeAroundItsValue) {
    s.HIST = 1;
    struct Case {
        const char* what;
        double x;
        double lower, upper;   // the x axis shown
    };
    const Case cases[] = {
        {.what = "a delay of 26 ms", .x = 0.025853, .lower = 0.0232677, .upper = 0.0284383},
        {.what = "a large value", .x = 4000, .lower = 3600, .upper = 4400},
        {.what = "zero: no negative part", .x = 0, .lower = 0, .upper = 1},
        {.what = "negative, as a logarithm", .x = -3.6, .lower = -3.96, .upper = -3.24},
    };
    for (const Case& c : cases) {
        Drawn drawn = rysuj(s, {c.x}, {335}, graph);
        plot_info(s, c.what, Value{}, drawn.plot, graph);
        view()->replot();
        auto* bars = qobject_cast<HistcBars*>(drawn.plot);
        ASSERT_NE(bars, nullptr) << c.what;
        QCPAxis* x = view()->plot()->xAxis;
        EXPECT_NEAR(x->range().lower, c.lower, 1e-9 * std::max(1.0, std::fabs(c.x))) << c.what;
        EXPECT_NEAR(x->range().upper, c.upper, 1e-9 * std::max(1.0, std::fabs(c.x))) << c.what;
        EXPECT_EQ(bars->left(0), c.x) << c.what;
        const double pixels = x->coordToPixel(bars->right(0)) - x->coordToPixel(bars->left(0));
        EXPECT_GE(pixels, 3) << c.what;
        EXPECT_LE(pixels, 0.02 * x->axisRect()->width()) << c.what;
        EXPECT_DOUBLE_EQ(view()->plot()->yAxis->range().upper, 335) << c.what;
        // the bar keeps its few pixels when the axis is zoomed in on it
        x->scaleRange(0.01, c.x);
        EXPECT_NEAR(x->coordToPixel(bars->right(0)) - x->coordToPixel(bars->left(0)), pixels, 0.5) << c.what;
    }
}

// Bars far narrower than a pixel (a histogram beside a curve of a thousand times its span,
// in several-graphs mode) are painted in their fill colour within their bins, and the column
// they share shows the tallest of them.
TEST_F(Pictures, BarsNarrowerThanAPixelShowTheirFillWithinTheirBins) {
    s.CHECK.set(Switch::SeveralGraphs, 1);
    Drawn line = rysuj(s, {0, 100}, {0, 5}, graph);
    plot_info(s, "a curve", Value{}, line.plot, graph);
    s.HIST = 1;
    Drawn drawn = rysuj(s, {99.7, 99.8, 99.9}, {1, 2, 3}, graph);
    plot_info(s, "bars", Value{}, drawn.plot, graph);
    view()->replot();
    auto* bars = qobject_cast<HistcBars*>(drawn.plot);
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->barCount(), 3u);
    QCPAxis* x = view()->plot()->xAxis;
    QCPAxis* y = view()->plot()->yAxis;
    const double from = x->coordToPixel(99.7), to = x->coordToPixel(100);
    ASSERT_LT(to - from, 3) << "bars narrower than a pixel";
    const QImage image = view()->plot()->grab().toImage();
    const QRect frame = view()->plot()->axisRect()->rect();
    int top = frame.bottom() + 1;
    for (int c = frame.left(); c <= frame.right(); ++c)
        for (int r = frame.top(); r <= frame.bottom(); ++r) {
            if (image.pixelColor(c, r) != bars->brush().color()) continue;
            EXPECT_TRUE(c >= std::floor(from) && c < std::ceil(to)) << "fill in column " << c << ", bins in " << from << ".." << to;
            top = std::min(top, r);
        }
    ASSERT_LE(top, frame.bottom()) << "no fill painted";
    EXPECT_NEAR(y->pixelToCoord(top), 3, 1.5 * y->range().size() / frame.height()) << "the tallest bar";
    for (size_t i = 0; i < bars->barCount(); ++i) EXPECT_FALSE(bars->oneValue(i)) << i;
}

TEST_F(Pictures, HistcBarsTouchAndExportAsTiff) {
    drawBars();
    auto* bars = qobject_cast<HistcBars*>(view()->plot()->plottable(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->brush().color(), QColor(0, 0, 255));
    // unequal bins: each bar ends where the next begins; the last keeps the width before it
    EXPECT_EQ(bars->left(1), 0.01);
    EXPECT_EQ(bars->right(2), 0.05);
    EXPECT_DOUBLE_EQ(bars->right(5), 0.3);
    bool found = false;
    QCPRange keys = bars->getKeyRange(found);
    EXPECT_TRUE(found);
    EXPECT_DOUBLE_EQ(keys.upper, 0.3);
    // no markers on bars, axes tight on them
    EXPECT_DOUBLE_EQ(view()->plot()->xAxis->range().lower, 0);
    EXPECT_DOUBLE_EQ(view()->plot()->yAxis->range().upper, 25);

    if (!QImageWriter::supportedImageFormats().contains("tiff")) {
        queueDialogAnswer(ChosenFile{"bars.tif", dir.string() + "/"});
        EXPECT_THROW(nagraj_tiff(s, graph), Error);
        GTEST_SKIP() << "no TIFF plugin";
    }
    QImage image = exportWith(nagraj_tiff, "bars.tif");
    expectPicture(image);
    EXPECT_TRUE(hasColour(image, QColor(0, 0, 255)));
    QImageReader reader(QString::fromStdString((dir / "bars.tif").string()));
    EXPECT_EQ(reader.format(), "tiff");
}

// Qt converts a picture of more than 131,072 pixels from one pixel format to another in parts,
// over threads of its own, and waits for them all: where no thread could start, saving an image
// waited forever. In a process where no thread can start (a child of the test's, each of whose
// threads would take a stack of 128 TiB), the graph window is saved as JPEG and TIFF images all
// the same, byte for byte what Qt writes of the window as grab() shows it.
TEST_F(Pictures, ImagesAreSavedWhereNoThreadCanStart) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    drawBars();
    (void)grabGraphWindow(s, graph);
    ASSERT_GT(window->width() * window->height(), 2 * 65536);
    // the images that differ from what Qt writes
    const auto saveWhereNoThreadCanStart = [&] {
        ::alarm(30);   // a wait that never ends fails the test
        // what Qt writes of the window, its threads then ended
        const QImage grabbed = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const std::pair<const char*, std::string> images[] = {{"jpeg", "bars.jpg"}, {"tiff", "bars.tif"}};
        std::map<std::string, std::string> expected;
        for (const auto& [format, name] : images) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QImageWriter(&buffer, format).write(grabbed);
            expected[name] = bytes.toStdString();
        }
        QThreadPool::globalInstance()->waitForDone();
        pthread_attr_t noThread;
        pthread_attr_init(&noThread);
        pthread_attr_setstacksize(&noThread, size_t{1} << 47);
        pthread_setattr_default_np(&noThread);
        int differ = 0;
        for (const auto& [format, name] : images) {
            writeImage(grabGraphWindow(s, graph), (dir / name).string(), format);
            if (zktest::readFile((dir / name).string()) != expected[name]) {
                std::fprintf(stderr, "%s is another picture\n", name.c_str());
                ++differ;
            }
        }
        std::filesystem::remove_all(dir);
        return differ;
    };
    EXPECT_EXIT(std::exit(saveWhereNoThreadCanStart()), testing::ExitedWithCode(0), "");
}

TEST_F(Pictures, ThreeDMatrixInTheSameAreaAndBackToTwoD) {
    drawMatrix();
    ASSERT_TRUE(view()->showing3D());
    EXPECT_EQ(view()->bars3d()->matrix().n, 5u);
    EXPECT_TRUE(view()->rotation());
    EXPECT_EQ(graph["tytul"].string(), "number of sent packets X:source node Y:destination node");
    QImage image = exportWith(nagraj_jpeg, "matrix.jpg");
    expectPicture(image);

    // turning the view changes the picture
    QImage before = grabGraphWindow(s, graph);
    view()->bars3d()->setView(60, 20);
    EXPECT_NE(grabGraphWindow(s, graph), before);

    // the next 2-D graph clears the 3-D graph away
    czyscosie(s);
    EXPECT_FALSE(view()->showing3D());
    EXPECT_FALSE(view()->bars3d()->hasBars());
    EXPECT_EQ(*s.LICZBAWYK, 0);
}

TEST_F(Pictures, LogarithmicAxesDropPointsAndZeroCells) {
    check("logscalex");
    check("logscaley");
    Drawn d = rysuj(s, {0, 1, std::exp(1.0), 4}, {5, 0, 1, std::exp(2.0)}, graph);
    ASSERT_EQ(d.x.size(), 2u);   // x 0 dropped first, then y 0
    EXPECT_DOUBLE_EQ(d.x[0], 1);
    EXPECT_DOUBLE_EQ(d.y[0], 0);
    EXPECT_DOUBLE_EQ(d.y[1], 2);

    check("logscalez");
    s.CZY3D = 1;
    Matrix m = Matrix::zeros(2);
    m(0, 1) = 1;
    m(1, 0) = std::exp(3.0);
    m(1, 1) = -2;
    Matrix drawn = rysuj3d(s, m, graph);
    EXPECT_EQ(drawn(0, 0), 0);
    EXPECT_EQ(drawn(0, 1), 0);
    EXPECT_DOUBLE_EQ(drawn(1, 0), 3);
    EXPECT_EQ(drawn(1, 1), 0);
}

TEST_F(Pictures, EmptyGraphSpansTheWholeTrace) {
    s.cols.C2 = {0.5, 1, 7.5};
    Control& h = menuItem("sent", "suma_pak_wys");
    Description d = czyopis(s, Axis::named("time"), &h, Value{});
    PlotHandle p = wykrespusty(s, graph);
    plot_info(s, d.text, Value{}, p, graph);
    const QCPRange x = view()->plot()->xAxis->range();
    zktest::expectShowsWithin(x.lower, x.upper, 0.5, 7.5, "the time axis");
    // all values equal: the y range still has a size
    EXPECT_GT(view()->plot()->yAxis->range().size(), 0);
}

// The empty graph over a trace whose events all happen at one time is a line of one point,
// but no value: it gets no disc, and with points marked the marks of every line.
TEST_F(Pictures, TheEmptyGraphOfOneEventTimeHasNoDataMark) {
    s.cols.C2 = {0.5, 0.5, 0.5};
    Control& h = menuItem("Cumulative count of dropped packets in network", "suma_pak_odrz_net");
    for (bool marked : {false, true}) {
        check("markgraph", marked);
        s.HIST = 0;
        Description d = czyopis(s, Axis::named("time"), &h, Value{});
        PlotHandle p = wykrespusty(s, graph);
        plot_info(s, d.text, Value{}, p, graph);
        auto* line = qobject_cast<QCPGraph*>(p);
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->scatterStyle().shape(), marked ? QCPScatterStyle::ssCircle : QCPScatterStyle::ssNone)
            << (marked ? "points marked" : "points not marked");
    }
}

// Values past the range the plot library takes for an axis (about 1e250; a trace time or a
// graph file value of 1e300 is a number like any other) are drawn on a range that holds
// them, its ticks labelled with the values themselves; the next graph of ordinary values
// has its ordinary axes again.
TEST_F(Pictures, ValuesPastTheLibrarysRangeAreDrawnOnARangeThatHoldsThem) {
    struct Case {
        const char* what;
        double hist = 0;
        std::vector<double> x, y;
    };
    const Case cases[] = {
        {.what = "y values of 1e300", .x = {0, 1, 2}, .y = {1e300, 3e300, 2e300}},
        {.what = "x values of 1e300 and 1.5e300", .x = {1e300, 1.5e300}, .y = {1, 2}},
        {.what = "y from -1e300 to 1e300", .x = {0, 1}, .y = {-1e300, 1e300}},
        {.what = "the largest values a double holds", .x = {0, 1}, .y = {-1.7e308, 1.7e308}},
        {.what = "one value of 1e300", .x = {5}, .y = {1e300}},
        {.what = "histogram bars from 1e300", .hist = 1, .x = {1e300, 2e300, 3e300}, .y = {4, 1, 2}},
        {.what = "ordinary values after them", .x = {0, 1}, .y = {2, 3}},
    };
    // the numbers an axis's tick labels show
    auto labelled = [](QCPAxis* axis) {
        std::vector<double> shown;
        for (const QString& label : axis->tickVectorLabels()) {
            bool ok = false;
            shown.push_back(label.toDouble(&ok));
            EXPECT_TRUE(ok) << label.toStdString();
        }
        return shown;
    };
    for (const Case& c : cases) {
        s.HIST = c.hist;
        Drawn drawn = rysuj(s, c.x, c.y, graph);
        plot_info(s, c.what, Value{}, drawn.plot, graph);
        view()->replot();
        const std::pair<QCPAxis*, const std::vector<double>*> axes[] = {{view()->plot()->xAxis, &c.x},
                                                                         {view()->plot()->yAxis, &c.y}};
        for (const auto& [axis, values] : axes) {
            const std::string what = std::string(c.what) + (axis == view()->plot()->xAxis ? ", x axis" : ", y axis");
            const std::vector<double> shown = labelled(axis);
            ASSERT_GE(shown.size(), 2u) << what;
            const auto [lo, hi] = std::minmax_element(values->begin(), values->end());
            const auto [first, last] = std::minmax_element(shown.begin(), shown.end());
            const double step = (*last - *first) / static_cast<double>(shown.size() - 1);
            // the ticks reach over the values, and no further than a tick step or two past them
            EXPECT_LE(*first, *hi) << what;
            EXPECT_GE(*last, *lo) << what;
            EXPECT_GE(*first, *lo - 2 * step - std::fabs(*lo) * 0.2) << what;
            EXPECT_LE(*last, *hi + 2 * step + std::fabs(*hi) * 0.2) << what;
            EXPECT_LE(*last - *first, std::max(*hi - *lo, std::fabs(*hi) * 0.2) * 1.5 + 2 * step) << what;
        }
    }
}

// Values that the digits of PREC cannot tell apart are one value on the axis: a range around
// it, never a span of their last bits labelled with the same number at every tick. Values
// that the digits do tell apart are shown as they are. The ends of a line lie inside the frame.
TEST_F(Pictures, AnAxisShowsARangeAroundValuesItsDigitsCannotTellApart) {
    struct Case {
        const char* what;
        int prec = 10;
        std::vector<double> y;
        double around = 0;   // the value the axis shows a range around, a tenth of it each
                             // side; 0 when the data's span is shown (the range around a value
                             // that shows as 0 is -1..1, or 0..1 when none is below 0)
        bool spanShown = false;
        bool footAtZero = false;   // a value of 0, none below: 0 at the foot of the axis
    };
    const Case cases[] = {
        {.what = "processing times equal but for their last bits", .y = {2.5e-5, 2.5e-5 + 1e-19, 2.5e-5 - 5e-20},
         .around = 2.5e-5},
        {.what = "byte sums equal but for their last bits", .y = {630000, 630000 + 2.4e-10, 630000}, .around = 630000},
        {.what = "noise around zero", .y = {0, 1.7e-15, -1.7e-15}},
        {.what = "a single value", .y = {3}, .around = 3},
        {.what = "delays all exactly equal", .y = {0.125, 0.125, 0.125, 0.125}, .around = 0.125},
        {.what = "negative values all exactly equal", .y = {-2, -2}, .around = -2},
        {.what = "processing times all exactly 0", .y = {0, 0, 0}, .footAtZero = true},
        {.what = "counts that show as 0, none below it", .y = {0, 1e-12}, .footAtZero = true},
        {.what = "apart in the tenth decimal", .y = {2.5e-5, 2.5e-5 + 3e-10, 2.5e-5 + 1e-10}, .spanShown = true},
        {.what = "three digits: below a thousandth apart", .prec = 3, .y = {0.0101, 0.0104}, .around = 0.01025},
        {.what = "three digits: two thousandths apart", .prec = 3, .y = {0.010, 0.012}, .spanShown = true},
        {.what = "three digits: large values apart in the fourth digit", .prec = 3, .y = {1000, 1004}, .around = 1002},
    };
    for (const Case& c : cases) {
        s.PREC = c.prec;
        std::vector<double> x;
        for (size_t k = 0; k < c.y.size(); ++k) x.push_back(static_cast<double>(k + 1));
        Drawn drawn = rysuj(s, x, c.y, graph);
        plot_info(s, c.what, Value{}, drawn.plot, graph);
        view()->replot();
        const QCPRange y = view()->plot()->yAxis->range();
        const auto [lo, hi] = std::minmax_element(c.y.begin(), c.y.end());
        if (c.spanShown) {
            zktest::expectShowsWithin(y.lower, y.upper, *lo, *hi, c.what);
        } else if (c.footAtZero) {
            // the line at 0 just above the frame, as the ends of every line: 0 to 1 widened by
            // the margin of 3 % on each side (docs/windows.md); no negative tick
            EXPECT_NEAR(y.lower, -0.03, 1e-12) << c.what;
            EXPECT_NEAR(y.upper, 1.03, 1e-12) << c.what;
            const QVector<double> ticks = view()->plot()->yAxis->tickVector();
            EXPECT_GE(*std::min_element(ticks.begin(), ticks.end()), 0) << c.what;
        } else {
            EXPECT_LT(y.lower, *lo) << c.what;
            EXPECT_GT(y.upper, *hi) << c.what;
            EXPECT_NEAR(y.center(), c.around, std::fabs(c.around) * 1e-9) << c.what;
            EXPECT_GE(y.size(), c.around == 0 ? 2 : 0.2 * std::fabs(c.around) * (1 - 1e-9)) << c.what << ": " << y.lower << ".." << y.upper;
            if (c.around != 0) {
                // the range is scaled to the value and never crosses 0
                EXPECT_LE(y.size(), 0.2 * std::fabs(c.around) * (1 + 1e-9)) << c.what << ": " << y.lower << ".." << y.upper;
                EXPECT_GT(y.lower * c.around, 0) << c.what;
            }
        }
        const QVector<QString> labels = view()->plot()->yAxis->tickVectorLabels();
        EXPECT_GT(labels.size(), 1) << c.what;
        EXPECT_EQ(QSet<QString>(labels.begin(), labels.end()).size(), labels.size())
            << c.what << ": " << QStringList(labels.begin(), labels.end()).join(" | ").toStdString();
    }
}

TEST_F(Pictures, BoxesComeBackAfterAFailedExport) {
    drawCurves();
    queueDialogAnswer(ChosenFile{"x.jpg", (dir / "missing").string() + "/"});
    EXPECT_THROW(nagraj_jpeg(s, graph), Error);
    // while the error goes its way the boxes stay hidden (showing them takes memory, which may
    // be what ran out); the window's events, which run once it has been reported, show them
    EXPECT_FALSE(graph["tytul"].visible());
    QCoreApplication::sendPostedEvents();
    expectBoxesShown();

    // a cancelled dialog touches nothing
    graph["xlabel"].setVisible(false);
    queueDialogAnswer(std::nullopt);
    nagraj_jpeg(s, graph);
    EXPECT_FALSE(graph["xlabel"].visible());

    osieoff(graph, 1);
    osieoff(graph, 0);
    EXPECT_FALSE(graph["tytultxt"].visible());
    osieoff(graph, 2);
    EXPECT_FALSE(graph["tytultxt"].visible());
    osieoff(graph, 1);
    expectBoxesShown();
}

TEST_F(Pictures, ScriptJpegNamesAndTheLegendRule) {
    drawCurves();
    std::string description = "delay X:a Y:b\n STL:AGT";
    // unchecked: nothing
    zapisz_wykres_jpg(s, description, graph);
    EXPECT_TRUE(std::filesystem::is_empty(dir));

    // checked, no script: no file; legenda still empty keeps the legend
    check("zapisuj_wyk");
    zapisz_wykres_jpg(s, description, graph);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
    EXPECT_TRUE(view()->legendShown());

    // a script with JPEG saving and legenda 0: the file, without the legend
    s.PLIKSKRYPT = "run.scr";
    s.savejpeg = 1;
    s.legenda = 0;
    zapisz_wykres_jpg(s, description, graph);
    EXPECT_FALSE(view()->legendShown());
    std::filesystem::path jpg = dir / "trace.tr-delay X_a Y_b  STL_AGT.jpg";
    ASSERT_TRUE(std::filesystem::exists(jpg));
    expectPicture(QImage(QString::fromStdString(jpg.string())));
    expectBoxesShown();
}

TEST_F(Pictures, ClipboardGetsThePicture) {
    drawCurves();
    kopiuj_do_clip(s, graph);
    QImage clip = QApplication::clipboard()->image();
    if (clip.isNull()) GTEST_SKIP() << "this platform keeps no clipboard";
    EXPECT_EQ(clip.size(), window->size());
    expectBoxesShown();
}

TEST(ImageWriter, MissingFormatIsAClearError) {
    testApp();
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(Qt::white);
    try {
        writeImage(image, "/tmp/zk_never.xyz", "no-such-format");
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_NE(std::string(e.what()).find("plugin"), std::string::npos) << e.what();
    }
}
