/*
 * Both ways a redraw can start, replot and event, run through guarded, which drops the paint
 * buffers and the running mark on any exception, then rethrows.
 */
#include "plot/plotarea.h"

namespace zk {

template <class Step>
auto PlotArea::guarded(const Step& step) -> decltype(step()) {
    try {
        return step();
    } catch (...) {
        mPaintBuffers.clear();
        mReplotting = false;
        throw;
    }
}

void PlotArea::replot(RefreshPriority priority) {
    guarded([&] { QCustomPlot::replot(priority); });
}

bool PlotArea::event(QEvent* e) {
    return guarded([&] { return QCustomPlot::event(e); });
}

} // namespace zk
