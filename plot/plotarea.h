#pragma once
// The 2-D plot of the graph view: QCustomPlot, whole again after a redraw that an error ended.
#include <qcustomplot.h>

namespace zk {

// A redraw that an error ends (memory that runs out while a graph is drawn, which the window
// event loop reports) would leave QCustomPlot drawing nothing ever after: its redraw marked as
// running, its paint buffers held by the painters the error left. This plot then takes fresh
// buffers and lets the error go on: it shows nothing of the failed picture, and the next
// change (a new graph, a zoom, a resize) draws it whole.
class PlotArea : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

protected:
    bool event(QEvent* e) override;
};

} // namespace zk
