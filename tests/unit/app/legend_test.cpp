// The legend of the graph window shows every entry whole: each row as high as it needs, all
// rows within the legend and the legend within the drawing area, at the window's opening size
// and in any window; a histogram's swatch shows its outline on every side. In a window too
// low for the axes and every entry, the axes keep their height and the legend shows the
// entries that fit, its last row a mark of how many graphs it leaves out. Three, five and
// seven (the most the graph list holds) histograms of examples/sample.tr in several-graphs
// mode; the legend switched off and on under a title.
#include "plot/histc.h"
#include "tests/unit/app/program_windows.h"

#include <qcustomplot.h>

#include <QFontMetricsF>
#include <QImage>

#include <cmath>
#include <optional>
#include <string>

namespace zktest {

namespace {

std::string text(const QRect& r) {
    return std::to_string(r.left()) + "," + std::to_string(r.top()) + " " + std::to_string(r.width()) + "x" +
           std::to_string(r.height());
}

// Whether every pixel of row y (or column x, when vertical) from a to b is dark, as the
// swatch's black outline draws it.
bool darkLine(const QImage& image, int at, int a, int b, bool vertical) {
    for (int k = a; k <= b; ++k)
        if ((vertical ? image.pixelColor(at, k) : image.pixelColor(k, at)).lightness() >= 100) return false;
    return true;
}

// The swatch of a histogram in its icon's place: the bars' fill, and around it the outline,
// each side of it whole (a black fill and its outline: a square).
void expectWholeSwatch(const QImage& image, const QRect& icon, const QColor& fill, const std::string& what) {
    QRect filled;
    for (int y = icon.top(); y <= icon.bottom(); ++y)
        for (int x = icon.left(); x <= icon.right(); ++x)
            if (image.pixelColor(x, y) == fill) filled |= QRect(x, y, 1, 1);
    ASSERT_FALSE(filled.isEmpty()) << what << ": no fill in the icon's place " << text(icon);
    if (fill.lightness() < 100) {   // a black fill, its outline one with it: a whole square
        EXPECT_EQ(filled.width(), filled.height()) << what << ": the black square " << text(filled);
        return;
    }
    EXPECT_TRUE(darkLine(image, filled.top() - 1, filled.left(), filled.right(), false)) << what << ": top, fill " << text(filled);
    EXPECT_TRUE(darkLine(image, filled.bottom() + 1, filled.left(), filled.right(), false))
        << what << ": bottom, fill " << text(filled) << " in the icon's place " << text(icon);
    EXPECT_TRUE(darkLine(image, filled.left() - 1, filled.top(), filled.bottom(), true)) << what << ": left, fill " << text(filled);
    EXPECT_TRUE(darkLine(image, filled.right() + 1, filled.top(), filled.bottom(), true)) << what << ": right, fill " << text(filled);
}

// Every legend entry whole and within the legend, the legend within the drawing area, and
// each histogram's swatch with its outline (the entries are the plot's histograms in order).
void expectWholeEntries(QCustomPlot* plot) {
    QCPLegend* legend = plot->legend;
    const QRect outer = legend->outerRect();
    ASSERT_LE(legend->minimumOuterSizeHint().height(), plot->viewport().height()) << "the legend fits";
    EXPECT_TRUE(plot->viewport().contains(outer)) << "legend " << text(outer) << " in " << text(plot->viewport());
    const QImage image = plot->grab().toImage();
    for (int k = 0; k < legend->itemCount(); ++k) {
        const std::string entry = "entry " + std::to_string(k + 1);
        QCPAbstractLegendItem* item = legend->item(k);
        EXPECT_GE(item->outerRect().height(), item->minimumOuterSizeHint().height()) << entry;
        EXPECT_TRUE(outer.contains(item->outerRect())) << entry << " " << text(item->outerRect()) << " in " << text(outer);
        auto* graph = qobject_cast<QCPPlottableLegendItem*>(item);
        if (!graph) continue;   // the mark of entries left out
        auto* bars = qobject_cast<HistcBars*>(graph->plottable());
        ASSERT_NE(bars, nullptr) << entry;
        expectWholeSwatch(image, QRect(item->rect().topLeft(), legend->iconSize()), bars->brush().color(), entry);
    }
}

// The plot's layout, row by row: the element of each row and the row's stretch factor.
std::string layoutOf(QCustomPlot* plot) {
    std::string out;
    QCPLayoutGrid* grid = plot->plotLayout();
    const QList<double> stretch = grid->rowStretchFactors();
    for (int r = 0; r < grid->rowCount(); ++r) {
        QCPLayoutElement* e = grid->element(r, 0);
        out += std::string(e ? e->metaObject()->className() : "-") + " " + QString::number(stretch[r]).toStdString() + "|";
    }
    return out;
}

// The program's windows, examples/sample.tr open in several-graphs mode, and histograms
// drawn: the network's delays, jitter and processing times, then its delays from 1, 2, 3
// and 4 s on.
class Legend : public ProgramWindows {
protected:
    void SetUp() override {
        ProgramWindows::SetUp();
        open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
        EXPECT_EQ(type("numdelint", "250"), "");
        trigger(graphs(), "nwykresy");
    }
    // Histograms drawn until there are `upTo`.
    void drawUpTo(int upTo) {
        for (; drawn_ < upTo; ++drawn_) {
            const char* tags[] = {"sym_delay_hist", "netjit_hist", "procnet_hist"};
            if (drawn_ < 3) {
                EXPECT_EQ(trigger(graphs(), tags[drawn_]), "");
            } else {
                if (drawn_ == 3) trigger(main(), "timeint");
                EXPECT_EQ(type("starttime", std::to_string(drawn_ - 2)), "");
                EXPECT_EQ(trigger(graphs(), "sym_delay_hist"), "");
            }
        }
    }
    // The graph window at a size, laid out and drawn.
    void resize(int width, int height) {
        s().gfig->resize(width, height);
        QCoreApplication::processEvents();
        view()->replot();
    }

private:
    int drawn_ = 0;
};

} // namespace

TEST_F(Legend, EveryLegendEntryShowsWhole) {
    struct Case {
        const char* what;
        int graphs;          // histograms in the list (the cases add to those before them)
        int width, height;   // of the graph window
    };
    const Case cases[] = {
        {.what = "three at the opening size", .graphs = 3, .width = 840, .height = 420},
        {.what = "three in a narrow window", .graphs = 3, .width = 500, .height = 420},
        {.what = "three in a low window", .graphs = 3, .width = 840, .height = 250},
        {.what = "seven at the opening size", .graphs = 7, .width = 840, .height = 420},
        {.what = "seven in a low window, some of them left out", .graphs = 7, .width = 840, .height = 300},
        {.what = "seven in the size of a script's pictures", .graphs = 7, .width = 764, .height = 541},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        drawUpTo(c.graphs);
        resize(c.width, c.height);
        ASSERT_EQ(view()->legendEntries().size() + size_t(view()->legendHidden()), size_t(c.graphs));
        expectWholeEntries(view()->plot());
    }
}

// The legend keeps its row below the axes under a title, whether the title came before the
// legend or while it was on show, and through the legend switched off and on; switched off,
// it leaves the layout as it was without it.
TEST_F(ProgramWindows, TheLegendHasItsRowBelowTheAxesUnderATitle) {
    struct Case {
        const char* what;
        bool titleFirst;   // the title typed while the legend is off, else while it is on show
    };
    const Case cases[] = {
        {.what = "the legend off, the title typed, the legend on, off and on", .titleFirst = true},
        {.what = "the title typed under the legend, the legend off and on", .titleFirst = false},
    };
    const std::string titled = "QCPTextElement 1|QCPAxisRect 1|";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
        EXPECT_EQ(type("numdelint", "250"), "");
        if (!graphs()["nwykresy"].checked()) trigger(graphs(), "nwykresy");
        for (const char* tag : {"sym_delay_hist", "netjit_hist", "procnet_hist"}) EXPECT_EQ(trigger(graphs(), tag), "");
        ASSERT_TRUE(view()->legendShown()) << "a graph drawn shows the legend";
        s().gfig->resize(840, 420);
        QCustomPlot* plot = view()->plot();
        QCPLegend* legend = plot->legend;

        auto typeTitle = [&] { EXPECT_EQ(type(graphs(), "tytul", "delays, jitter and processing times"), ""); };
        if (c.titleFirst) {
            trigger(graphs(), "legenda");
            typeTitle();
            trigger(graphs(), "legenda");
        } else {
            typeTitle();
        }
        trigger(graphs(), "legenda");
        EXPECT_FALSE(view()->legendShown());
        EXPECT_EQ(layoutOf(plot), titled) << "the legend switched off";
        trigger(graphs(), "legenda");

        ASSERT_TRUE(view()->legendShown());
        EXPECT_EQ(view()->legendEntries().size(), 3u);
        EXPECT_EQ(layoutOf(plot), titled + "QCPLegend 0.001|") << "the legend in a row of its own below the axes";
        ASSERT_EQ(legend->layout(), plot->plotLayout()) << "the legend in the plot's layout";
        QCoreApplication::processEvents();
        view()->replot();
        const QRect axes = plot->axisRect()->outerRect();
        EXPECT_GE(legend->outerRect().top(), axes.bottom()) << "legend " << text(legend->outerRect()) << " below the axes " << text(axes);
        expectWholeEntries(plot);
    }
}

// A low graph window keeps its axes: never lower than their margins, never upside down, and
// below the title; the legend stands below them and gives up entries where they do not fit,
// its last row then the mark of how many it leaves out, and only then. Sizes below the
// window's minimum (600 x 180) give the window its minimum height; a window made larger
// again shows every entry again.
TEST_F(Legend, ALowWindowKeepsItsAxesAndTheLegendGivesUpEntries) {
    struct Size {
        const char* what;
        int width, height;
        std::optional<bool> leftOut = {};   // whether entries are left out, where it holds for any font
    };
    const Size sizes[] = {
        {.what = "the opening size", .width = 840, .height = 420, .leftOut = false},
        {.what = "low", .width = 600, .height = 250},
        {.what = "low and wide", .width = 840, .height = 300},
        {.what = "below the window's minimum height", .width = 600, .height = 180},
        {.what = "the opening size again", .width = 840, .height = 420, .leftOut = false},
    };
    EXPECT_EQ(type(graphs(), "tytul", "delays, jitter and processing times"), "");
    const QSize own = view()->plot()->axisRect()->minimumSize();   // the axes' minimum without a legend
    for (int count = 1; count <= 5; ++count) {
        drawUpTo(count);
        for (const Size& size : sizes) {
            const std::string what = std::to_string(count) + " graphs, " + size.what;
            SCOPED_TRACE(what);
            resize(size.width, size.height);
            QWidget* window = s().gfig;
            EXPECT_GE(window->height(), std::max(size.height, window->minimumSizeHint().height()));
            QCustomPlot* plot = view()->plot();
            QCPAxisRect* axes = plot->axisRect();
            const QRect outer = axes->outerRect(), inner = axes->rect();
            EXPECT_GE(outer.height(), axes->margins().top() + axes->margins().bottom()) << "axes " << text(outer);
            EXPECT_GE(inner.height(), 0) << "axes inside their margins " << text(inner);
            EXPECT_GT(axes->axis(QCPAxis::atLeft)->coordToPixel(0), axes->axis(QCPAxis::atLeft)->coordToPixel(1))
                << "the y axis upright";
            QCPAxis* y = axes->axis(QCPAxis::atLeft);
            const QVector<double> ticks = y->tickVector();
            const double line = QFontMetricsF(y->tickLabelFont()).height();
            for (int k = 1; k < ticks.size(); ++k)
                EXPECT_GE(std::fabs(y->coordToPixel(ticks[k]) - y->coordToPixel(ticks[k - 1])), line)
                    << "the y tick labels " << ticks[k - 1] << " and " << ticks[k] << " apart";
            auto* title = qobject_cast<QCPTextElement*>(plot->plotLayout()->element(0, 0));
            ASSERT_NE(title, nullptr);
            EXPECT_LE(title->outerRect().bottom(), outer.top()) << "title " << text(title->outerRect());

            QCPLegend* legend = plot->legend;
            ASSERT_TRUE(view()->legendShown());
            EXPECT_GE(legend->outerRect().top(), outer.bottom()) << "legend " << text(legend->outerRect());
            const int shown = static_cast<int>(view()->legendEntries().size()), hidden = view()->legendHidden();
            EXPECT_EQ(shown + hidden, count);
            EXPECT_TRUE(!size.leftOut || (hidden > 0) == *size.leftOut) << hidden << " left out";
            EXPECT_EQ(legend->itemCount(), shown + (hidden > 0 ? 1 : 0)) << "the mark exactly where entries are left out";
            for (int k = 0; k < legend->itemCount(); ++k) {
                QCPAbstractLegendItem* item = legend->item(k);
                const bool mark = !qobject_cast<QCPPlottableLegendItem*>(item);
                EXPECT_EQ(mark, k == shown) << "item " << k + 1 << ": the mark is the last row";
                EXPECT_GE(item->outerRect().top(), outer.bottom()) << "item " << k + 1 << " " << text(item->outerRect());
                EXPECT_TRUE(k == 0 || item->outerRect().top() >= legend->item(k - 1)->outerRect().bottom())
                    << "item " << k + 1 << " below the one before";
            }
            EXPECT_GE(inner.height(), axes->minimumSize().height()) << "the axes keep their minimum height";
            EXPECT_TRUE(legend->itemCount() == 1 || axes->minimumSize() == own)
                << "their own minimum, beside a legend of more than one row";
        }
    }
    // five graphs under a title at 600 x 250 leave some out on any font
    resize(600, 250);
    EXPECT_GT(view()->legendHidden(), 0);
}

} // namespace zktest

