/*
 * Runs graph commands in a fixed order around a caller's computation. Flags in the shared state
 * are set through ScopedFlag guards held in RunFlags or in an optional, so they revert when their
 * scope ends, including on exceptions. In run2D, the gate is checked first; then the flags are
 * set, the description is built with HIST briefly 3, and the values are computed or the empty
 * graph is drawn. Files are written, then finish runs and labels are set. The inner guards reset
 * before saveImage. run3D bounds the node count, picks axis names by the direct-connection mark,
 * and then describes, computes, draws and writes the matrix.
 */
#include "graphs/frame.h"

#include "platform/controls.h"
#include "platform/error.h"
#include "platform/text.h"
#include "state/flags.h"
#include "state/state.h"

#include <cmath>
#include <memory>
#include <optional>

namespace zk {

std::string nodeLabel(const std::string& text, const SharedState& st) {
    // For example, "{S} to {N}" with STARTWEZ 1 and AKTWEZ 4 becomes "1 to 4", as far as num2str
    // prints them so.
    return replaceAll(replaceAll(text, "{N}", num2str(val(st.AKTWEZ))), "{S}", num2str(val(st.STARTWEZ)));
}

bool directConnection(const SharedState& st) {
    // Without the main window's handles, or without a "directcon" control, the result is false.
    if (!st.fhandles) return false;
    const Control* c = st.fhandles->find("directcon");
    return c && c->checked();
}

namespace {

// The flags a command sets for its run: each set to 1 now and to 0 when the run ends, on
// every exit path.
class RunFlags {
public:
    void set(Opt& flag, bool on) {
        // When off, no guard is added, so the flag is untouched both during the run and after it.
        if (on) guards_.push_back(std::make_unique<ScopedFlag>(flag, 1, 0));
    }
    // Set to 1 when on, left as it is otherwise; 0 afterwards in both cases.
    void setAndClear(Opt& flag, bool on) {
        // When off, the guard sets the flag to its current value, so it is unchanged during the
        // run, then sets it to 0 at the end.
        guards_.push_back(std::make_unique<ScopedFlag>(flag, on ? 1 : val(flag), 0));
    }
private:
    std::vector<std::unique_ptr<ScopedFlag>> guards_;
};

} // namespace

bool sameNode(const SharedState& st) {
    // Both values must be set; if either is unset, the result is false.
    return st.AKTWEZ && st.STARTWEZ && *st.AKTWEZ == *st.STARTWEZ;
}

void run2D(SharedState& st, GraphOps& g, const CommandCall& call, const Frame2D& f,
           const std::function<Series()>& compute) {
    if (f.gate && !f.gate()) return;
    std::optional<ScopedFlag> noDc;
    // noDc lives until the function returns, so DC gets its old value back only after saveImage.
    if (f.flags.noDc) noDc.emplace(st.DC, 0, val(st.DC, 0));
    std::string description;
    // afterImage sits outside the inner block, so RTT stays 1 through saveImage.
    RunFlags afterImage;
    if (f.flags.rttAfterImage) afterImage.set(st.RTT, true);
    {
        // HIST and NET have no guard and keep these values after the run.
        st.HIST = f.flags.hist;
        st.NET = f.flags.net;
        RunFlags run;
        run.set(st.DC, f.flags.dc);
        run.set(st.DCONLY, f.flags.dconly);
        run.set(st.DELAY, f.flags.delay);
        run.set(st.RTT, f.flags.rtt);
        if (f.flags.idcount) run.setAndClear(st.IDCOUNT, st.CHECK.on(Switch::CountOnce));

        g.clear3D();
        // HIST is 3 only while describe runs, then goes back to the command's value.
        if (f.flags.nodePair) st.HIST = 3;
        const Description d = g.describe(f.axis, call);
        st.HIST = f.flags.hist;
        description = d.text;

        // For a graph already shown, nothing is computed, drawn or labelled, but saveImage still
        // runs.
        if (!d.alreadyShown) {
            const bool same = f.emptyWhenSameNode && sameNode(st);
            // In the same-node case, compute is never called.
            Series values = same ? Series{} : compute();
            PlotHandle plot;
            GraphData data;
            std::string xl = nodeLabel(f.xlabel, st), yl = nodeLabel(f.ylabel, st);
            if (values.empty()) {
                plot = g.drawEmpty(call.handles);
                const std::optional<double>& hist = same ? f.histWhenSameNode : f.histWhenNoValues;
                g.writeFiles(data, description, call.handles);
                // The HIST chosen for the empty graph is set after the files are written.
                if (hist) st.HIST = *hist;
            } else {
                // The x and y values written to the files are the ones draw returns, not the
                // computed ones.
                Drawn drawn = g.draw(std::move(values.x), std::move(values.y), values.meaning, call.handles);
                plot = drawn.plot;
                // a logarithmic axis holds natural logarithms, and its label says so
                if (drawn.lnX) xl = lnLabel(xl);
                if (drawn.lnY) yl = lnLabel(yl);
                data = GraphData::points(std::move(drawn.x), std::move(drawn.y));
                g.writeFiles(data, description, call.handles);
            }
            g.finish(description, call.event, plot, call.handles);
            g.setLabels(xl, yl, call.handles);
        }
    }
    // By this point the inner block's guards have reset DC, DCONLY, DELAY, RTT and IDCOUNT.
    g.saveImage(description, call.handles);
}

void run3D(SharedState& st, GraphOps& g, const CommandCall& call, const Frame3D& f,
           const std::function<Matrix(size_t lnod, bool directcon)>& compute) {
    // the node count is compared before it becomes a size: one past the sizes (1e300, say)
    // has no size
    const double lnodValue = val(st.LNOD);
    // A value that is not above 0, NaN included, counts as 0 nodes; 2000.7 floors to 2000.
    const double nodes = lnodValue > 0 ? std::floor(lnodValue) : 0;
    // The test is negated so that an infinite square is refused. For example, 2000 nodes give
    // 4,000,000 cells and pass, while 2001 nodes give 4,004,001 and are refused.
    if (!(nodes * nodes <= kMaxPairCells))
        throw Error(message("ERROR: {} nodes are too many for a node-pair matrix (at most {} nodes)!",
                            num2str(lnodValue), num2str(std::sqrt(kMaxPairCells))));
    // nodes is at most 2000 here, so the cast keeps its value.
    const size_t lnod = static_cast<size_t>(nodes);

    std::optional<ScopedFlag> noDc;
    if (f.noDc) noDc.emplace(st.DC, 0, val(st.DC, 0));
    const bool direct = directConnection(st);
    // The mark is read once; the same value picks the axis names and is passed to compute.
    const std::string xname = direct ? f.xOn : f.xOff;
    const std::string yname = direct ? f.yOn : f.yOff;
    std::string description;
    {
        RunFlags run;
        if (f.idcount) run.setAndClear(st.IDCOUNT, st.CHECK.on(Switch::CountOnce));
        // HIST, NET and CZY3D are set without a guard and keep their values after the run.
        st.HIST = 0;
        st.NET = 0;
        run.set(st.DC, f.dc);
        st.CZY3D = 1;
        g.holdOff();
        description = g.describe(Axis::pair(xname, yname), call).text;

        Matrix matrix = compute(lnod, direct);
        // draw3D receives the transpose, and its result is transposed back, so compute and the
        // files see rows as row nodes.
        matrix = g.draw3D(matrix.transposed(), call.handles).transposed();
        g.finish3D(description, lnod, call.handles);
        g.writeFiles(GraphData::matrix(std::move(matrix)), description, call.handles);
    }
    // Labels and the image come after the inner guards have reset IDCOUNT and DC.
    g.setLabels(xname, yname, call.handles);
    g.saveImage(description, call.handles);
}

} // namespace zk
