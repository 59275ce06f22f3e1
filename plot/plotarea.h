#pragma once
// The 2-D plot of the graph view: QCustomPlot, whole again after a redraw that an error ended.
#include <qcustomplot.h>

namespace zk {

// A redraw that an error ends (memory that runs out while a graph is drawn) would leave
// QCustomPlot drawing nothing ever after: its redraw marked as running, its paint buffers held
// by the painters the error left. Every redraw of this plot runs through one guard, whatever
// started it: the window event loop (a queued redraw, a resize, a zoom: event) or a command
// that draws now (replot, as the graph commands and the image export do). A redraw that an
// error ended is put right there: the plot takes fresh buffers, so that it shows nothing of the
// failed picture, and the error goes on to whoever reports it (the event loop, the command's
// handler). The next change (a new graph, a zoom, a resize) draws the plot whole.
class PlotArea : public QCustomPlot {
public:
    using QCustomPlot::QCustomPlot;

    // QCustomPlot::replot, through the guard.
    void replot(RefreshPriority priority = rpRefreshHint);

protected:
    bool event(QEvent* e) override;

private:
    // Runs a step that may redraw the plot, putting the plot right when an error ends it.
    template <class Step>
    auto guarded(const Step& step) -> decltype(step());
};

} // namespace zk
