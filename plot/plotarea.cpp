#include "plot/plotarea.h"

namespace zk {

bool PlotArea::event(QEvent* e) {
    try {
        return QCustomPlot::event(e);
    } catch (...) {
        mPaintBuffers.clear();
        mReplotting = false;
        throw;
    }
}

} // namespace zk
