// Graph data files and drawing on millions of points, each timed beside the way it was done
// before (printf forms with a string per number and per line; a curve holding a second copy
// of the points), in pairs of runs, old and new in turn. Medians of the pairs are printed.
#include "plot/files.h"
#include "plot/view.h"
#include "platform/numeric.h"
#include "platform/text.h"
#include "tests/support/temp_dirs.h"

#include <QApplication>
#include <qcustomplot.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double since(Clock::time_point a) { return std::chrono::duration<double>(Clock::now() - a).count(); }

using zk::median;

// The writer as it was: each number through snprintf into its own string, each line a string.
std::string printedFixed(double x, int prec) {
    char buf[512];
    int n = std::snprintf(buf, sizeof buf, "%.*f", prec, x);
    return std::string(buf, static_cast<size_t>(n));
}
void oldWrite(const std::string& path, const std::vector<double>& x, const std::vector<double>& y, int prec) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::string buf;
    buf.reserve(1 << 16);
    for (size_t i = 0; i < x.size(); ++i) {
        buf += printedFixed(x[i], prec) + " " + printedFixed(y[i], prec);
        buf += '\n';
        if (buf.size() >= (1 << 16)) {
            std::fwrite(buf.data(), 1, buf.size(), f);
            buf.clear();
        }
    }
    std::fwrite(buf.data(), 1, buf.size(), f);
    std::fclose(f);
}

// The points of a cumulative count over time: ascending times, counts 1, 2, 3 ...
void countPoints(size_t n, std::vector<double>& x, std::vector<double>& y) {
    std::mt19937_64 rng(7);
    std::exponential_distribution<double> gap(n / 250.0);
    x.resize(n);
    y.resize(n);
    double t = 0;
    for (size_t i = 0; i < n; ++i) {
        t += gap(rng);
        x[i] = std::round(t * 1e6) / 1e6;   // times as a trace gives them
        y[i] = static_cast<double>(i + 1);
    }
}

struct Pair {
    double before = 0, after = 0;
};

template <class Old, class New>
Pair paired(int pairs, Old old, New now) {
    std::vector<double> a, b;
    for (int k = 0; k < pairs; ++k) {
        auto t = Clock::now();
        old();
        a.push_back(since(t));
        t = Clock::now();
        now();
        b.push_back(since(t));
    }
    return {median(a), median(b)};
}

void row(const char* what, Pair p) {
    std::printf("%-52s %9.4f s %9.4f s   %6.1f x\n", what, p.before, p.after, p.before / p.after);
}

} // namespace

int main(int argc, char** argv) {
    const double millions = argc > 1 ? std::atof(argv[1]) : 3.6;
    const int pairs = argc > 2 ? std::atoi(argv[2]) : 7;
    zktest::giveOwnFolders();
    QApplication app(argc, argv);
    std::printf("%-52s %11s %11s %8s\n", "", "before", "after", "ratio");

    // ---- writing: 1 M points and the full set, PREC 10
    const std::string dir = zktest::tempDirRemovedAtExit("zk_bench_graph");
    for (size_t n : {size_t{1000000}, static_cast<size_t>(millions * 1e6)}) {
        std::vector<double> x, y;
        countPoints(n, x, y);
        const zk::GraphData d = zk::GraphData::points(x, y);
        Pair p = paired(pairs, [&] { oldWrite(dir + "/old.zkn", x, y, 10); },
                        [&] { zk::writeGraphData(dir + "/new.zkn", d, 10); });
        const std::string what = "graph data file, " + std::to_string(n) + " points";
        row(what.c_str(), p);
        const auto same = std::filesystem::file_size(dir + "/old.zkn") == std::filesystem::file_size(dir + "/new.zkn") &&
                          std::system(("cmp -s " + dir + "/old.zkn " + dir + "/new.zkn").c_str()) == 0;
        if (!same) std::printf("  the two files differ!\n");
    }

    // ---- drawing: full-view redraws of the whole set, lines, then lines with point marks
    std::vector<double> x, y;
    countPoints(static_cast<size_t>(millions * 1e6), x, y);
    zk::GraphView view;
    view.resize(1000, 700);
    view.show();
    QCustomPlot* plot = view.plot();
    auto oldCurve = [&] {
        plot->clearPlottables();
        auto* c = new QCPCurve(plot->xAxis, plot->yAxis);
        c->setData(QVector<double>(x.begin(), x.end()), QVector<double>(y.begin(), y.end()));
        return static_cast<QCPAbstractPlottable*>(c);
    };
    auto newLine = [&] {
        plot->clearPlottables();
        return view.addCurve(x, y);
    };
    auto redraw = [&] {
        plot->rescaleAxes();
        plot->replot(QCustomPlot::rpImmediateRefresh);
    };
    const std::string pts = std::to_string(x.size()) + " points";
    row(("handing " + pts + " to the plot").c_str(), paired(3, oldCurve, newLine));
    for (bool marks : {false, true}) {
        std::vector<double> a, b;
        for (int k = 0; k < 3; ++k) {
            QCPAbstractPlottable* p = oldCurve();
            if (marks) zk::GraphView::setMarkers(p);
            a.push_back(paired(1, redraw, [] {}).before);
            p = newLine();
            if (marks) zk::GraphView::setMarkers(p);
            b.push_back(paired(1, redraw, [] {}).before);
        }
        const std::string what = "full-view redraw of " + pts + (marks ? ", point marks" : "");
        row(what.c_str(), {median(a), median(b)});
    }
    // the picture of the new way, to look at
    if (const char* png = std::getenv("ZK_BENCH_PNG")) {
        zk::GraphView::setMarkers(newLine());
        redraw();
        plot->savePng(png);
    }
    return 0;
}
