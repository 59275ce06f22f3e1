#pragma once
// A graph framework that records what a command asks of it (by the names of the framework's
// functions, plot/graph.h), with the mode flags at the moment of each call, and describes a
// graph by its axis part alone.
#include "graphs/services.h"
#include "state/state.h"

#include <cmath>
#include <string>
#include <vector>

namespace zktest {

class FakeGraph : public zk::GraphOps {
public:
    explicit FakeGraph(zk::SharedState& st) : st_(st) {}

    std::vector<std::string> calls;   // names in call order
    bool sameGraph = false;           // describe answers "already drawn"
    bool logY = false;                // draw drops y <= 0 and takes logarithms
    std::string descriptionGiven;
    double histAtDescribe = -1, dcAtCompute = -1;
    double histAtPlotInfo = -1, rttAtImage = -1;
    zk::Axis axis;
    zk::GraphData saved;
    std::string xl, yl, titled;
    size_t ticks = 0;
    zk::Matrix drawn3d;

    void clear3D() override { calls.push_back("czyscosie"); st_.CZY3D = 0; }
    zk::Description describe(const zk::Axis& x, const zk::CommandCall& call) override {
        calls.push_back("czyopis");
        histAtDescribe = zk::val(st_.HIST, -1);
        axis = x;
        std::string description = "label X:" + x.x + (x.y ? " Y:" + *x.y : "");
        descriptionGiven = description;
        zk::Description d;
        d.alreadyShown = sameGraph;
        d.text = description;
        return d;
    }
    zk::Drawn draw(std::vector<double> x, std::vector<double> y, const zk::Meaning&, zk::Handles*) override {
        calls.push_back("rysuj");
        zk::Drawn d;
        d.plot = handle(7);
        for (size_t k = 0; k < x.size(); ++k) {
            if (logY && y[k] <= 0) continue;
            d.x.push_back(x[k]);
            d.y.push_back(logY ? std::log(y[k]) : y[k]);
        }
        return d;
    }
    zk::Matrix draw3D(const zk::Matrix& m, zk::Handles*) override {
        calls.push_back("rysuj3d");
        drawn3d = m;
        return m;
    }
    zk::PlotHandle drawEmpty(zk::Handles*) override { calls.push_back("wykrespusty"); return handle(9); }
    void writeFiles(const zk::GraphData& d, const std::string&, zk::Handles*) override {
        calls.push_back("zapisz_wykres");
        saved = d;
    }
    void finish(const std::string&, const zk::Value&, zk::PlotHandle h, zk::Handles*) override {
        calls.push_back("plot_info:" + std::to_string(reinterpret_cast<uintptr_t>(h)));
        histAtPlotInfo = zk::val(st_.HIST, -1);
    }
    void setLabels(const std::string& x, const std::string& y, zk::Handles*) override {
        calls.push_back("xylabel");
        xl = x;
        yl = y;
    }
    void saveImage(const std::string&, zk::Handles*) override {
        calls.push_back("jpg DC=" + flag(st_.DC) + " IDCOUNT=" + flag(st_.IDCOUNT));
        rttAtImage = zk::val(st_.RTT, -1);
    }
    void holdOff() override { calls.push_back("hold off"); }
    void finish3D(const std::string& t, size_t n, zk::Handles*) override {
        calls.push_back("finish3d");
        titled = t;
        ticks = n;
    }

    // A handle told apart by its number; never dereferenced.
    static zk::PlotHandle handle(uintptr_t n) { return reinterpret_cast<zk::PlotHandle>(n); }
    static std::string flag(const zk::Opt& o) { return o ? std::to_string(static_cast<int>(*o)) : "-"; }

private:
    zk::SharedState& st_;
};

} // namespace zktest
