// The graph framework on the program's graph window: the GraphOps the registered graph
// commands use, bound to the functions of this folder.
#include "plot/graph.h"

#include "platform/controls.h"
#include "platform/error.h"
#include "state/state.h"

namespace zk {

namespace {

// Each override passes the shared state and the record chosen by window() to the free drawing
// function of the same step; the object holds no state of its own beyond that reference.
class GraphWindow : public GraphOps {
public:
    explicit GraphWindow(SharedState& s) : s_(s) {}
    void clear3D() override { czyscosie(s_); }
    Description describe(const Axis& x, const CommandCall& call) override { return czyopis(s_, x, call.h, call.event); }
    Drawn draw(std::vector<double> x, std::vector<double> y, const Meaning& meaning, Handles* h) override {
        return rysuj(s_, std::move(x), std::move(y), window(h), meaning);
    }
    Matrix draw3D(const Matrix& m, Handles* h) override { return rysuj3d(s_, m, window(h)); }
    PlotHandle drawEmpty(Handles* h) override { return wykrespusty(s_, window(h)); }
    void writeFiles(const GraphData& data, const std::string& description, Handles* h) override {
        zapisz_wykres(s_, data, description, window(h));
    }
    void finish(const std::string& description, const Value& event, PlotHandle plot, Handles* h) override {
        plot_info(s_, description, event, plot, window(h));
    }
    void setLabels(const std::string& xlabel, const std::string& ylabel, Handles* h) override {
        xylabel(xlabel, ylabel, window(h));
    }
    void saveImage(const std::string& description, Handles* h) override {
        zapisz_wykres_jpg(s_, description, window(h));
    }
    void holdOff() override {
        // Unlike the others it never takes a command's record: with no graph window registered it
        // does nothing rather than raising.
        if (s_.ghandles) hold(*s_.ghandles, false);
    }
    void finish3D(const std::string& title, size_t n, Handles* h) override { finish3d(title, n, window(h)); }

private:
    // The record a command was given, else the program's graph window.
    Handles& window(Handles* h) {
        // A command's own record wins; only without one is the registered window used, and with
        // neither the call raises before anything is drawn.
        if (h) return *h;
        if (s_.ghandles) return *s_.ghandles;
        throw Error("ERROR: The graph window is not available!");
    }
    SharedState& s_;
};

} // namespace

GraphOps& graphWindowOps() {
    // Made on the first call and bound to shared() as it is then; every later call returns this
    // same object.
    static GraphWindow g(shared());
    return g;
}

} // namespace zk
