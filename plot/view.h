#pragma once
// The drawing area of the graph window (the axes `axes1`): a 2-D view on QCustomPlot and
// the 3-D bar view share the one area; the graph shown decides which of the two is up.
//
// The graph-window callbacks use it directly:
//   GraphView* v = graphView(handles);        // nullptr when axes1 has no widget
//   v->setHold(true);                          // several-graphs mode switched on
//   v->setGrid(minor, major);                  // grid menu items
//   v->showLegend(); v->hideLegend();
//   v->setZoom(on);                            // zoom menu item
//   v->setXLabel(text); v->setYLabel(text); v->setZLabel(text); v->setTitle(text);
//   v->reset();                                // clear with every property reset (after a load)
// Labels and the title belong to the area, whichever view is up. Every text the area shows
// (labels, title, legend names) shows as shownLines (platform/message.h) makes it: what the
// view holds is what its pictures show.
#include "plot/bars.h"
#include "plot/matrix.h"

#include <QPointer>
#include <QWidget>

#include <string>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAbstractPlottable;
class QCPCurve;
class QCPRange;
class QCPTextElement;
class QStackedLayout;

namespace zk {

class Bar3DView;
class Handles;
class HistcBars;
class PlotArea;

// What the points of a line are, as their maker tells.
struct LineKind {
    bool onePoint = false;        // one data point (alone, or over and over)
    bool probabilities = false;   // y is a probability: its axis stays within 0..1
};

class GraphView : public QWidget {
    Q_OBJECT
public:
    explicit GraphView(QWidget* parent = nullptr);

    // The 2-D plot; the view redraws it (replot, touch) so that a redraw an error ended is put right.
    QCustomPlot* plot() const;
    Bar3DView* bars3d() const { return bars3d_; }
    bool showing3D() const;

    // Clears the area with every property reset: no graph, legend, labels, title or grid,
    // hold off, rotation off, the 2-D view up.
    void reset();

    // Hold: while on, a new 2-D graph is added to those on show; while off it replaces them.
    void setHold(bool on) { hold_ = on; }
    bool hold() const { return hold_; }

    // New 2-D graphs (the 2-D view comes up): a line through the points in their order, or
    // histc bars. Points with ascending x make a graph drawn by pixel column (adaptive
    // sampling, fast on millions of points); others a curve that keeps the data order. What
    // the points are comes from their maker (LineKind): a line of one data point has no
    // length to show, so its point is marked with a disc whatever the point-mark option says.
    // Values past the plot library's range (about 1e250) are drawn at a power-of-ten scale
    // of the axis, whose tick labels show the values themselves.
    QCPAbstractPlottable* addCurve(const std::vector<double>& x, const std::vector<double>& y, LineKind kind = {});
    HistcBars* addBars(const Bars& bars);
    int graphCount() const;

    // The graph that stands in a slot of the graph list (1-based), and its name in the legend:
    // a graph that held the slot before goes from the view, so that an eighth graph in
    // several-graphs mode takes the place of the first one. slotGraph is nullptr for a slot
    // without a graph.
    void setSlot(QCPAbstractPlottable* graph, int slot, const std::string& name);
    QCPAbstractPlottable* slotGraph(int slot) const;

    // A graph's colour from its colour letter (b m c r g k y): face colour of bars, line
    // colour otherwise.
    static void setColour(QCPAbstractPlottable* graph, char letter, bool face);
    // Circle markers on the points of a line (a line of one point keeps its disc).
    static void setMarkers(QCPAbstractPlottable* graph);

    // The digits numbers are shown and written with (PREC): on an axis, data that differ
    // only below the last of them have no span (10 until set).
    void setDigits(int digits) { digits_ = digits; }
    // Axis limits fitted to the data. Data that the digits cannot tell apart (processing
    // times that all show as 0.0000250000), and equal data, have no span: the axis shows a
    // range around their value, a tenth of it each side (within 0..1 for probabilities); a
    // value of 0 gets 0 to 1 when no value is below 0 (a delay, a count: no negative part),
    // else -1 to 1. While a line is on show, both axes reach a little past the data, so that
    // the ends of every line lie inside the frame; bars alone fill the axes, and the x axis
    // takes in the drawn width of every bar (a value's bar at its end).
    void axisTight();
    void setGrid(bool minor, bool major);
    bool minorGrid() const { return minorGrid_; }
    bool majorGrid() const { return majorGrid_; }

    // Rubber-band and wheel zoom of the 2-D view.
    void setZoom(bool on);
    bool zoom() const { return zoom_; }

    // The legend: an entry for the graph of each slot, by the name it stands there with
    // (setSlot); slots without a graph have no entry. Below the axes, which keep their own
    // minimum height, it shows the entries that fit: where the first ones only fit, its last
    // row says how many of the graphs are not in it. legendEntries are the entries it shows,
    // legendHidden the number of graphs it leaves out.
    void showLegend();
    void hideLegend();
    bool legendShown() const;
    std::vector<std::string> legendEntries() const;
    int legendHidden() const;

    void setXLabel(const std::string& t);
    void setYLabel(const std::string& t);
    void setZLabel(const std::string& t);
    void setTitle(const std::string& t);
    const std::string& xLabel() const { return xlabel_; }
    const std::string& yLabel() const { return ylabel_; }
    const std::string& zLabel() const { return zlabel_; }
    const std::string& title() const { return title_; }

    // The 3-D view (it comes up): the bars of m, element (i, j) at x = j, y = i.
    void show3D(const Matrix& m);
    void set3DTickLabels(const std::vector<std::string>& x, const std::vector<std::string>& y);
    void setRotation(bool on);
    bool rotation() const;

    // Redraws the 2-D view now (after a change made through plot()).
    void replot();

signals:
    // An axis label or the title changed (also to empty, by a new graph or a reset).
    void labelsChanged();

private:
    void touch();   // redraw at the next turn of the event loop
    void show2D();
    void clear2D();
    // Puts the legend in its own row below the axes while it is shown, back out of the
    // plot's layout while it is hidden.
    void placeLegend(bool shown);
    void fillLegend(size_t shown);
    std::vector<QCPAbstractPlottable*> legendGraphs() const;   // those of legendGraphs_ still drawn
    std::pair<std::vector<int>, int> legendRowHeights() const;
    void fitLegend();
    void fitLabels();
    void relayout();
    bool showsLines() const;   // a 2-D graph on show is no bars
    bool showsProbabilitiesOnly() const;   // every graph on show is a line of probabilities
    QCPRange withBarWidths(QCPRange keys) const;   // keys that hold every bar as drawn
    // The scale of axis k (0 x, 1 y) grows to a power of ten under which `largest` (in size)
    // lies within the plot library's range; the graphs on show are scaled along.
    void takeScale(int k, double largest);
    void replaceContent();   // a new graph without hold: graphs, grid, labels and title go
    PlotArea* plot_ = nullptr;
    Bar3DView* bars3d_ = nullptr;
    QStackedLayout* stack_ = nullptr;
    QCPTextElement* titleElement_ = nullptr;
    QSize axesMinimum_;   // the axes' own minimum (inner) size
    std::vector<QPointer<QCPAbstractPlottable>> legendGraphs_;   // the graphs of the legend, shown or not
    size_t legendShownCount_ = 0;   // of them, those with an entry in the legend
    std::vector<QPointer<QCPAbstractPlottable>> slots_;   // the graph of each slot, from slot 1
    int digits_ = 10;
    double scale_[2] = {1, 1};   // x and y values are handed to the plot divided by these
    bool hold_ = false;
    bool zoom_ = false;
    bool minorGrid_ = false, majorGrid_ = false;
    std::string xlabel_, ylabel_, zlabel_, title_;
};

// The view inside the record's axes1 widget, made on first use; nullptr when the record has
// no axes1 or its axes1 has no widget (the model-only records of tests and batch runs).
// The record's label boxes xlabel, ylabel, zlabel and tytul then always show the labels and
// the title of the graph on show (empty where it has none).
GraphView* graphView(const Handles& handles);

} // namespace zk
