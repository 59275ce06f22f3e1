#include "plot/view.h"

#include "plot/bars.h"
#include "plot/bars3d.h"
#include "plot/histc.h"
#include "plot/plotarea.h"
#include "platform/controls.h"
#include "platform/message.h"
#include "platform/parallel.h"

#include <QStackedLayout>
#include <QVBoxLayout>
#include <qcustomplot.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <optional>

namespace zk {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// A text as the area shows it, in the window and in its pictures.
std::string shown(const std::string& text) { return shownLines(text); }

// A plottable's data container filled straight from the points: the only copy of them that
// the plot keeps.
template <class Container, class Make>
QSharedPointer<Container> filled(size_t n, Make make) {
    struct Filled : Container {
        void fill(size_t n, Make& make) {
            resizeLarge(this->mData, n);
            auto* at = this->mData.data();
            eachInParts(n, [&](size_t i) { at[i] = make(i); });
        }
    };
    QSharedPointer<Filled> c(new Filled);
    c->fill(n, make);
    return c;
}

// x values in ascending order (equal ones allowed), none of them NaN.
bool ascending(const std::vector<double>& x) {
    for (size_t i = 1; i < x.size(); ++i)
        if (!(x[i] >= x[i - 1])) return false;
    return x.empty() || !std::isnan(x[0]);
}

// Point marks of a plottable: circles of 3 points (4 pixels at 96 dots per inch).
QCPScatterStyle pointMarks(const QColor& c) { return QCPScatterStyle(QCPScatterStyle::ssCircle, c, 4); }

// The scatter style of a line plottable (a graph over ascending x, or a curve).
template <class F>
bool withScatter(QCPAbstractPlottable* p, F f) {
    if (auto* g = qobject_cast<QCPGraph*>(p)) {
        QCPScatterStyle style = g->scatterStyle();
        f(style);
        g->setScatterStyle(style);
        return true;
    }
    if (auto* c = qobject_cast<QCPCurve*>(p)) {
        QCPScatterStyle style = c->scatterStyle();
        f(style);
        c->setScatterStyle(style);
        return true;
    }
    return false;
}

QColor letterColour(char letter) {
    switch (letter) {
    case 'b': return QColor(0, 0, 255);
    case 'm': return QColor(255, 0, 255);
    case 'c': return QColor(0, 255, 255);
    case 'r': return QColor(255, 0, 0);
    case 'g': return QColor(0, 255, 0);
    case 'k': return QColor(0, 0, 0);
    case 'y': return QColor(255, 255, 0);
    case 'w': return QColor(255, 255, 255);
    default: return QColor(0, 0, 255);
    }
}

// How far outside the frame the axis lines stand, in pixels.
constexpr int kAxisGap = 4;

// How far past the data on each side an axis of lines reaches, as a share of the data's span.
constexpr double kLineMargin = 0.03;

// r with `margin` of its size past each end.
QCPRange widened(QCPRange r, double margin) {
    const double d = r.size() * margin;
    return QCPRange(r.lower - d, r.upper + d);
}

// The range an axis shows for data from r.lower to r.upper: the data with `margin` of their
// span past each end. A span below the last digit, equal values included, is none: one value,
// shown with a range around it, a tenth of the value each side (wide enough for every
// point), which never crosses 0 and, for probabilities, stays within 0..1. A value that
// shows as 0 gets the range 0 to 1 (with the margin) when no value is below 0, so that a
// measure that cannot be negative (a delay, a count, a processing time) keeps 0 at the foot
// of its axis; else -1 to 1.
QCPRange shownRange(QCPRange r, int digits, double margin, bool probabilities) {
    if (!oneValueAt(r.lower, r.upper, digits)) return widened(r, margin);
    const double v = r.center();
    if (std::fabs(v) < lastDigit(std::fabs(v), digits))
        return r.lower >= 0 ? widened(QCPRange(0, 1), margin) : QCPRange(v - 1, v + 1);
    const double d = std::max(std::fabs(v) * 0.1, r.size());
    if (probabilities) return QCPRange(std::max(0.0, v - d), std::min(1.0, v + d));
    return QCPRange(v - d, v + d);
}

// The range of the data of every plottable on an axis (finite values only); nothing when
// there is none. Unlike the plot's own fitting, equal values give a range of size 0.
std::optional<QCPRange> dataRange(QCPAxis* axis) {
    std::optional<QCPRange> all;
    for (QCPAbstractPlottable* p : axis->plottables()) {
        bool found = false;
        const QCPRange r = p->keyAxis() == axis ? p->getKeyRange(found) : p->getValueRange(found);
        if (!found) continue;
        if (all) all->expand(r);
        else all = r;
    }
    return all;
}

// The names under which a line keeps what its maker said its points are (GraphView::LineKind).
const char* const kOnePoint = "zk_onePoint";
const char* const kProbabilities = "zk_probabilities";

// The mark of a line of one point, shown whatever the point-mark option says: a disc large
// enough to be seen at once on empty axes.
QCPScatterStyle onePointMark(const QColor& c) { return QCPScatterStyle(QCPScatterStyle::ssDisc, c, 9); }

// A line of one point: its disc is drawn whole also where the point lies on the frame (a
// probability of 1 at the top of an axis that ends at 1).
class OnePointGraph : public QCPGraph {
public:
    using QCPGraph::QCPGraph;

protected:
    QRect clipRect() const override {
        const int r = static_cast<int>(std::ceil(scatterStyle().size() / 2)) + 1;
        return QCPGraph::clipRect().adjusted(-r, -r, r, r);
    }
};

// The marks a line gets from the point-mark option: point marks, the disc of a line of one point.
QCPScatterStyle marksOf(QCPAbstractPlottable* p, const QColor& c) {
    return p->property(kOnePoint).toBool() ? onePointMark(c) : pointMarks(c);
}

// The largest finite value in size; 0 for none.
double largestOf(const std::vector<double>& v) {
    double largest = 0;
    for (double x : v)
        if (std::isfinite(x)) largest = std::max(largest, std::fabs(x));
    return largest;
}

// The largest value (in size) handed to the plot: its axes take no range past about 1e250,
// and a range around a value, or past the data, must fit too.
constexpr double kLargestPlotted = 1e200;

// Tick labels with as many significant digits as tell neighbouring ticks apart, at least the
// usual six: ticks 2.5e-5 apart by 2e-11 are labelled 2.500002e-5 and 2.500004e-5, not all
// 2.5e-5.
// On an upright axis no more ticks are asked for than its height holds labels with half a line
// between them (the usual five where it has room): the labels of a low window's axes never
// print over each other.
class DistinctTicks : public QCPAxisTicker {
public:
    explicit DistinctTicks(const QCPAxis* axis) : axis_(axis) {}
    // The power of ten the axis's values are divided by: the labels show them multiplied back.
    void setScale(double scale) { scale_ = scale; }

    void generate(const QCPRange& range, const QLocale& locale, QChar formatChar, int precision,
                  QVector<double>& ticks, QVector<double>* subTicks, QVector<QString>* tickLabels) override {
        if (axis_->orientation() == Qt::Vertical) {
            const double line = QFontMetricsF(axis_->tickLabelFont()).height();
            const int fit = static_cast<int>(axis_->axisRect()->height() / (1.5 * line));
            setTickCount(std::clamp(fit, 1, kTicks));
        }
        QCPAxisTicker::generate(range, locale, formatChar, precision, ticks, subTicks, tickLabels);
    }

protected:
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override {
        return QCPAxisTicker::getTickLabel(tick * scale_, locale, formatChar, precision);
    }
    QVector<QString> createLabelVector(const QVector<double>& ticks, const QLocale& locale, QChar formatChar,
                                       int precision) override {
        if (ticks.size() > 1) {
            const double step = std::fabs(ticks[1] - ticks[0]);
            double largest = 0;
            for (double t : ticks) largest = std::max(largest, std::fabs(t));
            if (step > 0 && largest > 0) {
                const double needed = std::floor(std::log10(largest)) - std::floor(std::log10(step)) + 1;
                precision = static_cast<int>(std::clamp<double>(needed, precision, 17));
            }
        }
        return QCPAxisTicker::createLabelVector(ticks, locale, formatChar, precision);
    }

private:
    static constexpr int kTicks = 5;   // what the plot asks for where there is room
    const QCPAxis* axis_;
    double scale_ = 1;
};

DistinctTicks& ticksOf(QCPAxis* axis) { return static_cast<DistinctTicks&>(*axis->ticker()); }

// Multiplies the keys or the values (k 0 or 1) of a plottable's data by f.
template <class Container>
void scaleData(Container& data, int k, double f) {
    for (auto it = data.begin(); it != data.end(); ++it) (k == 0 ? it->key : it->value) *= f;
}

void scalePlottable(QCPAbstractPlottable* p, int k, double f) {
    if (auto* g = qobject_cast<QCPGraph*>(p)) scaleData(*g->data(), k, f);
    else if (auto* c = qobject_cast<QCPCurve*>(p)) scaleData(*c->data(), k, f);
    else if (auto* b = qobject_cast<HistcBars*>(p)) b->scaleData(k == 0 ? f : 1, k == 1 ? f : 1);
}

// The text set on lines no wider than room, broken at blanks; a word longer than room
// keeps a line of its own.
QStringList linesWithin(const QString& text, const QFontMetrics& font, int room) {
    QStringList lines;
    QString line;
    for (const QString& word : text.split(' ')) {
        const QString longer = line.isEmpty() ? word : line + ' ' + word;
        if (!line.isEmpty() && font.horizontalAdvance(longer) > room) {
            lines << line;
            line = word;
        } else {
            line = longer;
        }
    }
    lines << line;
    return lines;
}

// An axis label on lines that fit its axis (room pixels long), at most three of them: a
// label that would need more takes longer lines, whose ends the axis then cuts.
QString wrapped(const QString& text, const QFontMetrics& font, int room) {
    if (room <= 0 || font.horizontalAdvance(text) <= room) return text;
    QStringList lines = linesWithin(text, font, room);
    while (lines.size() > 3) {
        room += std::max(1, room / 4);
        lines = linesWithin(text, font, room);
    }
    return lines.join('\n');
}

// The row of a layout grid that holds an element; -1 for none.
int rowOf(QCPLayoutGrid* grid, QCPLayoutElement* element) {
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            if (grid->element(r, c) == element) return r;
    return -1;
}

// The last row of a legend that has no room for every entry: how many of the graphs are not
// in it, in the place of an entry's text.
class HiddenEntries : public QCPAbstractLegendItem {
public:
    HiddenEntries(QCPLegend* legend, int hidden, int all)
        : QCPAbstractLegendItem(legend),
          text_(QString("%1 of %2 graphs not in the legend (window too low)").arg(hidden).arg(all)) {}

protected:
    void draw(QCPPainter* painter) override {
        painter->setFont(mFont);
        painter->setPen(QPen(mTextColor));
        painter->drawText(mRect.adjusted(indent(), 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text_);
    }
    QSize minimumOuterSizeHint() const override {
        const QSize text = QFontMetrics(mFont).size(0, text_);
        return QSize(indent() + text.width() + mMargins.left() + mMargins.right(),
                     text.height() + mMargins.top() + mMargins.bottom());
    }

private:
    // the text stands where the entries' texts stand, after their icons
    int indent() const { return mParentLegend->iconSize().width() + mParentLegend->iconTextPadding(); }
    QString text_;
};

// The height a legend of one column takes for rows of the heights given.
int legendHeight(const QCPLegend* legend, const std::vector<int>& rows) {
    int h = legend->margins().top() + legend->margins().bottom();
    for (int row : rows) h += row;
    return h + legend->rowSpacing() * std::max<int>(0, static_cast<int>(rows.size()) - 1);
}

// How many of the entries (their rows' heights, in order) a legend shows in room pixels: all
// when they fit, or when there is one (a row in any case), else as many of the first as fit
// above the mark row (of markHeight), which then stands for the rest, and at least that mark.
size_t entriesWithin(const QCPLegend* legend, const std::vector<int>& entries, int markHeight, int room) {
    if (entries.size() == 1 || legendHeight(legend, entries) <= room) return entries.size();
    std::vector<int> rows(entries.begin(), entries.end() - 1);
    rows.push_back(markHeight);
    while (rows.size() > 1 && legendHeight(legend, rows) > room) rows.erase(rows.end() - 2);
    return rows.size() - 1;
}

// The heights of the rows a legend shows: the first `shown` entries, and the mark when that
// leaves some out.
std::vector<int> shownRows(const std::vector<int>& entries, int markHeight, size_t shown) {
    std::vector<int> rows(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(shown));
    if (shown < entries.size()) rows.push_back(markHeight);
    return rows;
}

} // namespace

GraphView::GraphView(QWidget* parent) : QWidget(parent) {
    setObjectName("zk_graphview");
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    plot_ = new PlotArea(this);
    // the window's height is not held to what the plot's rows need, which would make its
    // minimum follow the legend's entries: in a low window the legend gives up entries
    // (fitLegend), and the window's minimum is the 3-D view's
    plot_->setMinimumHeight(1);
    bars3d_ = new Bar3DView(this);
    stack_->addWidget(plot_);
    stack_->addWidget(bars3d_);
    plot_->legend->setVisible(false);
    for (QCPAxis* axis : {plot_->xAxis, plot_->yAxis}) {
        axis->setTicker(QSharedPointer<QCPAxisTicker>(new DistinctTicks(axis)));
        // the axis line a few pixels outside the frame, its tick marks pointing away from it:
        // what is drawn at the edge of the range (the first bin's bar, a low bar, a curve at 0
        // or at the first time) is seen apart from the axes
        axis->setOffset(kAxisGap);
        axis->setTickLength(0, 5);
        axis->setSubTickLength(0, 3);
    }
    plot_->axisRect()->insetLayout()->setInsetAlignment(0, Qt::AlignTop | Qt::AlignRight);
    axesMinimum_ = plot_->axisRect()->minimumSize();
    connect(plot_, &QCustomPlot::afterLayout, this, [this] {
        fitLegend();
        fitLabels();
    });
    connect(plot_, &QCustomPlot::mouseDoubleClick, this, [this](QMouseEvent*) {
        if (zoom_) axisTight();
    });
    reset();
}

bool GraphView::showing3D() const { return stack_->currentWidget() == bars3d_; }

QCustomPlot* GraphView::plot() const { return plot_; }

void GraphView::show2D() { stack_->setCurrentWidget(plot_); }

void GraphView::clear2D() {
    plot_->clearPlottables();
    for (int k : {0, 1}) {
        scale_[k] = 1;
        ticksOf(k == 0 ? plot_->xAxis : plot_->yAxis).setScale(1);
    }
    slots_.clear();
    plot_->legend->clearItems();
    placeLegend(false);
}

// The legend covers no data: while shown it has a row of its own right below the axes (a
// title takes the rows above them), in the window and in every picture taken of it; hidden,
// it waits in the axes' inset layout (its first home), its row gone, so that the axes take
// the whole height again. The row is as high as its entries need; the axes keep their own
// minimum height above it, and in a window too low for both the legend gives up entries
// (fitLegend).
void GraphView::placeLegend(bool shown) {
    QCPLayoutGrid* grid = plot_->plotLayout();
    QCPAxisRect* axes = plot_->axisRect();
    QCPLayoutInset* inset = axes->insetLayout();
    QCPLegend* legend = plot_->legend;
    const bool inRow = legend->layout() == grid;
    if (shown && !inRow) {
        inset->take(legend);
        const int row = rowOf(grid, axes) + 1;
        grid->insertRow(row);
        grid->addElement(row, 0, legend);
        legend->setBorderPen(Qt::NoPen);   // the row itself sets the legend apart
        grid->setRowStretchFactor(row, 0.001);   // the row is as high as the entries need
    } else if (!shown && inRow) {
        grid->take(legend);
        grid->simplify();
        inset->addElement(legend, Qt::AlignTop | Qt::AlignRight);
        axes->setMinimumSize(axesMinimum_);   // what the mark may have taken of it
    }
    legend->setVisible(shown);
}

// The legend's rows: an entry for each of the first `shown` graphs of the legend, and when
// that leaves some out, the mark that says how many.
void GraphView::fillLegend(size_t shown) {
    QCPLegend* legend = plot_->legend;
    legend->clearItems();
    std::vector<QCPAbstractPlottable*> graphs = legendGraphs();
    shown = std::min(shown, graphs.size());
    for (size_t k = 0; k < shown; ++k) graphs[k]->addToLegend(legend);
    if (shown < graphs.size())
        legend->addItem(new HiddenEntries(legend, static_cast<int>(graphs.size() - shown), static_cast<int>(graphs.size())));
    legendShownCount_ = shown;
}

std::vector<QCPAbstractPlottable*> GraphView::legendGraphs() const {
    std::vector<QCPAbstractPlottable*> out;
    for (const QPointer<QCPAbstractPlottable>& p : legendGraphs_)
        if (p) out.push_back(p);
    return out;
}

// The heights of the legend's rows: an entry's for each of its graphs, and the mark's.
std::pair<std::vector<int>, int> GraphView::legendRowHeights() const {
    QCPLegend* legend = plot_->legend;
    std::vector<int> entries;
    for (QCPAbstractPlottable* p : legendGraphs()) {
        QCPPlottableLegendItem probe(legend, p);
        entries.push_back(static_cast<QCPLayoutElement&>(probe).minimumOuterSizeHint().height());
    }
    const int all = static_cast<int>(entries.size());
    HiddenEntries mark(legend, all, all);
    return {entries, static_cast<QCPLayoutElement&>(mark).minimumOuterSizeHint().height()};
}

// Where the legend has its row, it shows the entries that fit below the axes as laid out:
// the room is the legend's height and what the axes have past their own minimum height. The
// entries that do not fit go, and the mark row says how many went, so that the axes keep
// their minimum; a legend of one row (the mark, or the entry of one graph) that does not fit
// takes what it lacks from the axes, down to no height inside their margins (past that the
// layout shares the height out in proportion to what each row needs).
void GraphView::fitLegend() {
    QCPLegend* legend = plot_->legend;
    if (!legend->visible() || legend->layout() != plot_->plotLayout()) return;
    // a change of the entries changes what the layout gives the rows: a second pass sees it
    for (int pass = 0; pass < 2; ++pass) {
        QCPAxisRect* axes = plot_->axisRect();
        const int room = legend->outerRect().height() + axes->rect().height() - axesMinimum_.height();
        const auto [entries, markHeight] = legendRowHeights();
        if (entries.empty()) return;
        const size_t shown = entriesWithin(legend, entries, markHeight, room);
        const std::vector<int> rows = shownRows(entries, markHeight, shown);
        const int lacking = legendHeight(legend, rows) - room;
        const int least = std::clamp(axesMinimum_.height() - lacking, 0, axesMinimum_.height());
        if (shown == legendShownCount_ && legend->itemCount() == static_cast<int>(rows.size()) &&
            axes->minimumSize().height() == least)
            return;
        axes->setMinimumSize(axesMinimum_.width(), least);
        fillLegend(shown);
        relayout();
    }
}

// The layout laid out again before anything is drawn, after a change of what its elements need.
void GraphView::relayout() {
    for (auto phase : {QCPLayoutElement::upPreparation, QCPLayoutElement::upMargins, QCPLayoutElement::upLayout})
        plot_->plotLayout()->update(phase);
}

void GraphView::replaceContent() {
    clear2D();
    bars3d_->clear();
    setGrid(false, false);
    setXLabel("");
    setYLabel("");
    setZLabel("");
    setTitle("");
}

void GraphView::reset() {
    clear2D();
    bars3d_->clear();
    hold_ = false;
    setGrid(false, false);
    setXLabel("");
    setYLabel("");
    setZLabel("");
    setTitle("");
    plot_->xAxis->setRange(0, 1);
    plot_->yAxis->setRange(0, 1);
    show2D();
    touch();
}

QCPAbstractPlottable* GraphView::addCurve(const std::vector<double>& x, const std::vector<double>& y, LineKind kind) {
    show2D();
    if (!hold_) replaceContent();
    takeScale(0, largestOf(x));
    takeScale(1, largestOf(y));
    const double sx = scale_[0], sy = scale_[1];
    const size_t n = std::min(x.size(), y.size());
    QCPAbstractPlottable* p = nullptr;
    if (ascending(x)) {
        // drawn from the points of each pixel column only (adaptive sampling)
        auto* g = kind.onePoint ? new OnePointGraph(plot_->xAxis, plot_->yAxis) : new QCPGraph(plot_->xAxis, plot_->yAxis);
        g->setAdaptiveSampling(true);
        g->setData(filled<QCPGraphDataContainer>(n, [&](size_t i) { return QCPGraphData(x[i] / sx, y[i] / sy); }));
        p = g;
    } else {
        auto* c = new QCPCurve(plot_->xAxis, plot_->yAxis);
        c->setData(filled<QCPCurveDataContainer>(
            n, [&](size_t i) { return QCPCurveData(static_cast<double>(i), x[i] / sx, y[i] / sy); }));
        p = c;
    }
    p->removeFromLegend();
    p->setPen(QPen(letterColour('b'), 1));
    p->setProperty(kOnePoint, kind.onePoint);
    p->setProperty(kProbabilities, kind.probabilities);
    if (kind.onePoint) withScatter(p, [](QCPScatterStyle& style) { style = onePointMark(letterColour('b')); });
    touch();
    return p;
}

HistcBars* GraphView::addBars(const Bars& bars) {
    show2D();
    if (!hold_) replaceContent();
    takeScale(0, std::max(largestOf(bars.left), largestOf(bars.right)));
    takeScale(1, largestOf(bars.height));
    auto* b = new HistcBars(plot_->xAxis, plot_->yAxis);
    b->setData(bars);
    b->scaleData(1 / scale_[0], 1 / scale_[1]);
    touch();
    return b;
}

void GraphView::takeScale(int k, double largest) {
    if (!(largest / scale_[k] > kLargestPlotted)) return;
    const double scale = std::pow(10.0, std::floor(std::log10(largest)));
    for (int i = 0; i < plot_->plottableCount(); ++i) scalePlottable(plot_->plottable(i), k, scale_[k] / scale);
    scale_[k] = scale;
    ticksOf(k == 0 ? plot_->xAxis : plot_->yAxis).setScale(scale);
}

int GraphView::graphCount() const { return showing3D() ? (bars3d_->hasBars() ? 1 : 0) : plot_->plottableCount(); }

void GraphView::setSlot(QCPAbstractPlottable* graph, int slot, const std::string& name) {
    if (slot < 1) return;
    if (graph) graph->setName(q(shown(name)));
    const size_t k = static_cast<size_t>(slot - 1);
    if (slots_.size() <= k) slots_.resize(k + 1);
    QCPAbstractPlottable* before = slots_[k];
    if (before && before != graph) plot_->removePlottable(before);
    slots_[k] = graph;
    touch();
}

QCPAbstractPlottable* GraphView::slotGraph(int slot) const {
    if (slot < 1 || static_cast<size_t>(slot) > slots_.size()) return nullptr;
    return slots_[static_cast<size_t>(slot - 1)];
}

void GraphView::setColour(QCPAbstractPlottable* graph, char letter, bool face) {
    if (!graph) return;
    QColor c = letterColour(letter);
    if (face) {
        graph->setBrush(QBrush(c));
    } else {
        QPen pen = graph->pen();
        pen.setColor(c);
        graph->setPen(pen);
    }
    withScatter(graph, [&](QCPScatterStyle& style) {
        if (style.shape() != QCPScatterStyle::ssNone) style.setPen(QPen(c));
    });
    if (graph->parentPlot()) graph->parentPlot()->replot(QCustomPlot::rpQueuedReplot);
}

void GraphView::setMarkers(QCPAbstractPlottable* graph) {
    if (!graph) return;
    const QColor c = graph->pen().color();
    withScatter(graph, [&](QCPScatterStyle& style) { style = marksOf(graph, c); });
}

void GraphView::axisTight() {
    if (showing3D()) return;
    if (plot_->plottableCount() == 0) return;
    const double margin = showsLines() ? kLineMargin : 0;
    // no point to fit (none finite): the axes of an empty view, not those of the last graph
    const QCPRange x = shownRange(dataRange(plot_->xAxis).value_or(QCPRange(0, 1)), digits_, margin, false);
    plot_->xAxis->setRange(withBarWidths(x));
    plot_->yAxis->setRange(
        shownRange(dataRange(plot_->yAxis).value_or(QCPRange(0, 1)), digits_, margin, showsProbabilitiesOnly()));
    touch();
}

bool GraphView::showsLines() const {
    for (int k = 0; k < plot_->plottableCount(); ++k)
        if (!qobject_cast<HistcBars*>(plot_->plottable(k))) return true;
    return false;
}

bool GraphView::showsProbabilitiesOnly() const {
    for (int k = 0; k < plot_->plottableCount(); ++k)
        if (!plot_->plottable(k)->property(kProbabilities).toBool()) return false;
    return plot_->plottableCount() > 0;
}

// A bar of one value is drawn a few pixels wide from its value (every other bar within what
// it covers): the keys reach far enough past the last such value for that width (a pixel
// more) within the axes' width.
QCPRange GraphView::withBarWidths(QCPRange keys) const {
    const double width = plot_->axisRect()->width(), needed = HistcBars::kValueWidth + 1;
    if (width <= 2 * needed) return keys;
    std::optional<double> last;
    for (int k = 0; k < plot_->plottableCount(); ++k)
        if (auto* b = qobject_cast<HistcBars*>(plot_->plottable(k)))
            for (size_t i = 0; i < b->barCount(); ++i)
                if (b->oneValue(i) && std::isfinite(b->left(i)))
                    last = std::max(last.value_or(b->left(i)), b->left(i));
    if (last) keys.upper = std::max(keys.upper, keys.lower + (*last - keys.lower) * width / (width - needed));
    return keys;
}

void GraphView::setGrid(bool minor, bool major) {
    minorGrid_ = minor;
    majorGrid_ = major;
    for (QCPAxis* a : {plot_->xAxis, plot_->yAxis}) {
        QCPGrid* g = a->grid();
        g->setVisible(minor || major);
        g->setPen(major ? QPen(QColor(160, 160, 160), 0, Qt::DotLine) : QPen(Qt::NoPen));
        g->setZeroLinePen(major ? QPen(QColor(160, 160, 160), 0, Qt::DotLine) : QPen(Qt::NoPen));
        g->setSubGridVisible(minor);
        g->setSubGridPen(QPen(QColor(210, 210, 210), 0, Qt::DotLine));
    }
    touch();
}

void GraphView::setZoom(bool on) {
    zoom_ = on;
    plot_->setInteraction(QCP::iRangeZoom, on);
    plot_->setSelectionRectMode(on ? QCP::srmZoom : QCP::srmNone);
}

void GraphView::showLegend() {
    legendGraphs_.clear();
    for (QCPAbstractPlottable* p : slots_)
        if (p) legendGraphs_.push_back(p);
    fillLegend(legendGraphs_.size());
    placeLegend(!legendGraphs_.empty());
    touch();
}

void GraphView::hideLegend() {
    placeLegend(false);
    touch();
}

bool GraphView::legendShown() const { return plot_->legend->visible(); }

int GraphView::legendHidden() const {
    if (!plot_->legend->visible()) return 0;
    return static_cast<int>(legendGraphs().size() - std::min(legendShownCount_, legendGraphs().size()));
}

std::vector<std::string> GraphView::legendEntries() const {
    std::vector<std::string> out;
    if (!plot_->legend->visible()) return out;
    for (int k = 0; k < plot_->legend->itemCount(); ++k)
        if (auto* item = qobject_cast<QCPPlottableLegendItem*>(plot_->legend->item(k)))
            out.push_back(item->plottable()->name().toStdString());
    return out;
}

void GraphView::setXLabel(const std::string& t) {
    xlabel_ = shown(t);
    plot_->xAxis->setLabel(q(xlabel_));
    bars3d_->setXLabel(xlabel_);
    touch();
    emit labelsChanged();
}

void GraphView::setYLabel(const std::string& t) {
    ylabel_ = shown(t);
    plot_->yAxis->setLabel(q(ylabel_));
    bars3d_->setYLabel(ylabel_);
    touch();
    emit labelsChanged();
}

// An axis label longer than its axis (the axes get short above a legend of many rows) is
// set on more lines, so that it shows whole; the label boxes keep the text as given.
void GraphView::fitLabels() {
    QCPAxisRect* axes = plot_->axisRect();
    auto fit = [](QCPAxis* axis, const std::string& text, int room) {
        const QString shown = wrapped(q(text), QFontMetrics(axis->labelFont()), room);
        if (shown == axis->label()) return false;
        axis->setLabel(shown);
        return true;
    };
    // a label on more lines takes room from the other axis: a second pass fits that one again
    for (int pass = 0; pass < 2; ++pass) {
        bool changed = fit(plot_->xAxis, xlabel_, axes->rect().width());
        changed = fit(plot_->yAxis, ylabel_, axes->rect().height()) || changed;
        if (!changed) return;
        relayout();   // the margins follow the labels' new heights
    }
}

void GraphView::setZLabel(const std::string& t) {
    zlabel_ = shown(t);
    bars3d_->setZLabel(zlabel_);
    emit labelsChanged();
}

void GraphView::setTitle(const std::string& text) {
    title_ = shown(text);
    const std::string& t = title_;
    bars3d_->setTitle(t);
    if (t.empty()) {
        if (titleElement_) {
            plot_->plotLayout()->remove(titleElement_);
            plot_->plotLayout()->simplify();
            titleElement_ = nullptr;
        }
    } else {
        if (!titleElement_) {
            plot_->plotLayout()->insertRow(0);
            // the view's font (its family, its hinting), a point larger, bold
            QFont bold = font();
            bold.setPointSize(bold.pointSize() + 1);
            bold.setBold(true);
            titleElement_ = new QCPTextElement(plot_, q(t), bold);
            plot_->plotLayout()->addElement(0, 0, titleElement_);
        }
        titleElement_->setText(q(t));
    }
    touch();
    emit labelsChanged();
}

void GraphView::show3D(const Matrix& m) {
    if (!hold_) replaceContent();
    bars3d_->setMatrix(m);
    stack_->setCurrentWidget(bars3d_);
}

void GraphView::set3DTickLabels(const std::vector<std::string>& x, const std::vector<std::string>& y) {
    bars3d_->setTickLabels(x, y);
}

void GraphView::setRotation(bool on) { bars3d_->setRotation(on); }
bool GraphView::rotation() const { return bars3d_->rotation(); }

void GraphView::replot() {
    plot_->replot(QCustomPlot::rpImmediateRefresh);
    bars3d_->update();
}

void GraphView::touch() { plot_->replot(QCustomPlot::rpQueuedReplot); }

GraphView* graphView(const Handles& handles) {
    Control* axes = handles.find("axes1");
    if (!axes) return nullptr;
    auto* area = qobject_cast<QWidget*>(axes->object());
    if (!area) return nullptr;
    if (auto* v = area->findChild<GraphView*>("zk_graphview", Qt::FindDirectChildrenOnly)) return v;
    auto* v = new GraphView(area);
    // the label boxes follow the view
    QObject::connect(v, &GraphView::labelsChanged, v, [&handles, v] {
        const std::pair<const char*, const std::string*> boxes[] = {
            {"xlabel", &v->xLabel()}, {"ylabel", &v->yLabel()}, {"zlabel", &v->zLabel()}, {"tytul", &v->title()}};
        for (const auto& [tag, text] : boxes)
            if (Control* box = handles.find(tag)) box->setString(*text);
    });
    QLayout* layout = area->layout();
    if (!layout) {
        layout = new QVBoxLayout(area);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(v);
    v->show();
    return v;
}

} // namespace zk
