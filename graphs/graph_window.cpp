// The graph framework on the program's graph window: the GraphOps the registered graph
// commands use, bound to the graph subsystem's functions.
#include "graphs/services.h"

#include "platform/controls.h"
#include "platform/error.h"
#include "state/state.h"

namespace zk {

namespace {

// The graph framework on the program's graph window.
class GraphWindow : public GraphOps {
public:
    // The object keeps a reference to the shared state, which must outlive it.
    explicit GraphWindow(SharedState& s) : s_(s) {}
    void czyscosie() override { zk::czyscosie(s_); }
    std::pair<bool, std::string> czyopis(const Axis& x, const CommandCall& call) override {
        // call.h is passed as given rather than resolved through window, and only czy and opis are
        // returned.
        Description d = zk::czyopis(s_, x, call.h, call.event);
        return {d.czy, d.opis};
    }
    Drawn rysuj(std::vector<double> x, std::vector<double> y, Handles* h) override {
        // Every drawing and file method resolves its handles through window.
        return zk::rysuj(s_, std::move(x), std::move(y), window(h));
    }
    Matrix rysuj3d(const Matrix& m, Handles* h) override { return zk::rysuj3d(s_, m, window(h)); }
    PlotHandle wykrespusty(Handles* h) override { return zk::wykrespusty(s_, window(h)); }
    void zapiszWykres(const GraphData& d, const std::string& opis, Handles* h) override {
        zk::zapisz_wykres(s_, d, opis, window(h));
    }
    void plotInfo(const std::string& opis, const Value& event, PlotHandle p, Handles* h) override {
        zk::plot_info(s_, opis, event, p, window(h));
    }
    void xylabel(const std::string& xl, const std::string& yl, Handles* h) override { zk::xylabel(xl, yl, window(h)); }
    void zapiszWykresJpg(const std::string& opis, Handles* h) override { zk::zapisz_wykres_jpg(s_, opis, window(h)); }
    // Without graph-window handles this does nothing, whereas window would throw.
    void holdOff() override {
        if (s_.ghandles) hold(*s_.ghandles, false);
    }
    void finish3d(const std::string& title, size_t n, Handles* h) override { zk::finish3d(title, n, window(h)); }

private:
    // Explicit handles take priority, then the graph window's handles; with neither, it throws
    // Error.
    Handles& window(Handles* h) {
        if (h) return *h;
        if (s_.ghandles) return *s_.ghandles;
        throw Error("ERROR: The graph window is not available!");
    }
    SharedState& s_;
};

} // namespace

GraphOps& graphWindowOps() {
    // The object is built on the first call from shared(), and later calls return that same
    // object.
    static GraphWindow g(shared());
    return g;
}

} // namespace zk
