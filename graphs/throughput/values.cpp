/*
 * Counts a throughput command's selected rows per interval: their times set the grid with BANDI as
 * step, then bits, rows or distinct ids are summed per interval.
 */
#include "graphs/throughput/values.h"

#include "core/rows.h"
#include "graphs/intervals.h"
#include "state/state.h"

#include <cmath>

namespace zk {

namespace {

// Packets counted once per id in each interval: the count-once option on, for the events
// that allow it.
bool countOnce(const SharedState& st, const ThroughputCommand& row) {
    return row.packets && countsOnce(row.event) && st.CHECK.on(Switch::CountOnce);
}

} // namespace

double intervalLength(const SharedState& st) { return val(st.BANDI, std::nan("")); }

Series throughputValues(SharedState& st, CoreOps& core, const ThroughputCommand& row, Handles* handles) {
    const TraceColumns& c = st.cols;
    const Mask rows = eventRows(c, EventOptions::from(st), core, handles, row.event, row.scope);
    const std::vector<double> times = pickWhere(c.C2, rows);
    // Returning here, before the grid is built, leaves BANDI unchecked when nothing is selected.
    if (times.empty()) return {};
    const IntervalGrid grid = IntervalGrid::over(times, intervalLength(st));
    Series s;
    s.x = grid.points();
    // Packet rows count distinct ids per interval only when countOnce holds, otherwise every
    // selected row.
    if (!row.packets) s.y = bitsPerInterval(grid, times, pickWhere(c.C6, rows));
    else if (countOnce(st, row)) s.y = idsPerInterval(grid.size(), intervalsOf(grid, times), pickWhere<int32_t>(c.C12, rows));
    else s.y = rowsPerInterval(grid.size(), intervalsOf(grid, times));
    return s;
}

} // namespace zk
