#pragma once
// The shared test world with the main window's and the graph window's records as the graph
// framework reads them; optionally a real (offscreen) graph window whose axes1 is a widget.
#include "platform/controls.h"
#include "state/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/world.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <unistd.h>

#include <deque>
#include <filesystem>
#include <memory>
#include <string>

namespace zktest {

inline const char* graphMenuTags[] = {"logscalex", "logscaley", "logscalez", "markgraph", "addminorgrid",
                                      "addmajorgrid", "zoomon", "legenda", "zapisuj_wyk", "zapisz_stat_wyk",
                                      "nwykresy", "autozmwyk", "usehistint", "kopiuj_do_clip"};
inline const char* graphBoxTags[] = {"xlabel", "ylabel", "zlabel", "tytul"};
inline const char* graphCaptionTags[] = {"xlabeltxt", "ylabeltxt", "zlabeltxt", "tytultxt"};

class GraphFixture : public ::testing::Test, public World {
public:
    // withWindow: a real graph window (offscreen) whose axes1 is a QWidget
    explicit GraphFixture(bool withWindow = false) {
        addSelectionOptions(main);
        for (const char* t : graphMenuTags) graph.add(t, zk::Kind::Item);
        if (withWindow) {
            // the graph window: the drawing area over a row of captions and label boxes
            testApp();
            window = std::make_unique<QWidget>();
            window->resize(800, 600);
            auto* layout = new QVBoxLayout(window.get());
            auto* axes = new QWidget(window.get());
            axes->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            layout->addWidget(axes, 1);
            auto* row = new QHBoxLayout;
            layout->addLayout(row);
            const char* captions[] = {"x label", "y label", "z label", "Title"};
            for (size_t k = 0; k < 4; ++k) {
                auto* caption = new QLabel(captions[k], window.get());
                auto* box = new QLineEdit(window.get());
                row->addWidget(caption);
                row->addWidget(box);
                graph.add(graphCaptionTags[k], zk::Kind::Text, caption);
                graph.add(graphBoxTags[k], zk::Kind::Edit, box);
            }
            graph.add("axes1", zk::Kind::Axes, axes);
            window->show();
        } else {
            for (const char* t : graphBoxTags) graph.add(t, zk::Kind::Edit);
            for (const char* t : graphCaptionTags) graph.add(t, zk::Kind::Text);
            graph.add("axes1", zk::Kind::Axes);
        }
        zk::setInitialState(s);
        s.COL = 1;
        s.HIST = 0;
        s.NET = 0;
        s.AKTWEZ = 3;
        s.STARTWEZ = 1;
        s.TSTART = -1;
        s.TEND = -1;
        s.TRACEFORMAT = 1;
        s.PREC = 10;
        dir = std::filesystem::temp_directory_path() /
              ("zk_graph_" + std::to_string(::getpid()) + "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        s.katalog = dir.string() + "/";
        s.plik = "trace.tr";
    }
    ~GraphFixture() override { std::filesystem::remove_all(dir); }

    zk::Control& menuItem(const std::string& label, const std::string& tag) {
        zk::Control& c = items.emplace_back(tag, zk::Kind::Item);
        c.setLabel(label);
        return c;
    }
    void check(const char* tag, bool on = true) { graph[tag].setChecked(on); }

    std::deque<zk::Control> items;   // menu items of graph commands
    std::unique_ptr<QWidget> window;
    std::filesystem::path dir;
};

// An axis of lines shows the data from lo to hi with both ends inside its frame, and little
// more: at most a tenth of their span (the span of 0 to 1 for a single value).
inline void expectShowsWithin(double lower, double upper, double lo, double hi, const std::string& what) {
    EXPECT_LT(lower, lo) << what;
    EXPECT_GT(upper, hi) << what;
    EXPECT_LE(upper - lower, 1.1 * (hi > lo ? hi - lo : 1)) << what << ": " << lower << ".." << upper;
}

class GraphWindowFixture : public GraphFixture {
protected:
    GraphWindowFixture() : GraphFixture(true) {}
};

} // namespace zktest
