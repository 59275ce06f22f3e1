#pragma once
// A graph framework that records what a command asks of it, with the mode flags at the
// moment of each call, and answers czyopis with a description built from the axis part.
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
    bool sameGraph = false;           // czyopis answers "already drawn"
    bool logY = false;                // rysuj drops y <= 0 and takes logarithms
    std::string opisGiven;
    double histAtCzyopis = -1, dcAtCompute = -1;
    double histAtPlotInfo = -1, rttAtImage = -1;
    zk::Axis axis;
    zk::GraphData saved;
    std::string xl, yl, titled;
    size_t ticks = 0;
    zk::Matrix drawn3d;

    void czyscosie() override { calls.push_back("czyscosie"); st_.CZY3D = 0; }
    std::pair<bool, std::string> czyopis(const zk::Axis& x, const zk::CommandCall& call) override {
        calls.push_back("czyopis");
        histAtCzyopis = zk::val(st_.HIST, -1);
        axis = x;
        std::string opis = "label X:" + x.x + (x.y ? " Y:" + *x.y : "");
        opisGiven = opis;
        return {sameGraph, opis};
    }
    zk::Drawn rysuj(std::vector<double> x, std::vector<double> y, zk::Handles*) override {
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
    zk::Matrix rysuj3d(const zk::Matrix& m, zk::Handles*) override {
        calls.push_back("rysuj3d");
        drawn3d = m;
        return m;
    }
    zk::PlotHandle wykrespusty(zk::Handles*) override { calls.push_back("wykrespusty"); return handle(9); }
    void zapiszWykres(const zk::GraphData& d, const std::string&, zk::Handles*) override {
        calls.push_back("zapisz_wykres");
        saved = d;
    }
    void plotInfo(const std::string&, const zk::Value&, zk::PlotHandle h, zk::Handles*) override {
        calls.push_back("plot_info:" + std::to_string(reinterpret_cast<uintptr_t>(h)));
        histAtPlotInfo = zk::val(st_.HIST, -1);
    }
    void xylabel(const std::string& x, const std::string& y, zk::Handles*) override {
        calls.push_back("xylabel");
        xl = x;
        yl = y;
    }
    void zapiszWykresJpg(const std::string&, zk::Handles*) override {
        calls.push_back("jpg DC=" + flag(st_.DC) + " IDCOUNT=" + flag(st_.IDCOUNT));
        rttAtImage = zk::val(st_.RTT, -1);
    }
    void holdOff() override { calls.push_back("hold off"); }
    void finish3d(const std::string& t, size_t n, zk::Handles*) override {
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
