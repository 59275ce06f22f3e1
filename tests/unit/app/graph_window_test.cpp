// The graph framework in the program's own graph window (the real layout, started
// in-process offscreen): menu items reach the commands through the window function, graphs
// loaded from files are drawn in axes1, and the pictures are pictures of that window.
#include "app/zelkorn.h"
#include "plot/bars3d.h"
#include "plot/commands.h"
#include "plot/draw.h"
#include "plot/export.h"
#include "plot/files.h"
#include "plot/view.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "platform/text.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/stand_ins.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QImageWriter>
#include <QLineEdit>
#include <QMainWindow>
#include <qcustomplot.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>

using namespace zk;

namespace {

class GraphWindow : public ::testing::Test {
protected:
    GraphWindow() {
        testApp();
        shared() = SharedState{};
        registry().clear();
        registerWindowFunctions(registry());
        registerGraphCommands(registry());
        zktest::addQuietStandIns(registry());
        testing::internal::CaptureStdout();
        windowedStart({});
        testing::internal::GetCapturedStdout();
        dir = std::filesystem::temp_directory_path() /
              ("zk_graphwin_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        SharedState& s = shared();
        s.katalog = dir.string() + "/";
        s.plik = "trace.tr";
        s.gfig->resize(900, 650);
        clearDialogAnswers();
    }
    ~GraphWindow() override {
        clearDialogAnswers();
        if (shared().fig) shared().fig->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        registry().clear();
        shared() = SharedState{};
        std::filesystem::remove_all(dir);
    }

    Handles& g() { return *shared().ghandles; }
    GraphView* view() { return graphView(g()); }
    void trigger(const char* tag) { qobject_cast<QAction*>(g()[tag].object())->trigger(); }
    // a menu item run with the next dialog answered
    void triggerWith(const char* tag, const std::string& name) {
        queueDialogAnswer(ChosenFile{name, dir.string() + "/"});
        trigger(tag);
    }
    void write(const std::string& name, const GraphData& d, bool threeD = false) {
        shared().CZY3D = threeD ? 1 : 0;
        writeGraphData((dir / name).string(), d, 4);
    }
    QImage picture(const std::string& name) { return QImage(QString::fromStdString((dir / name).string())); }
    void expectWindowPicture(const QImage& image) {
        ASSERT_FALSE(image.isNull());
        auto* window = qobject_cast<QMainWindow*>(shared().gfig);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(image.size(), window->centralWidget()->size());
        size_t white = 0, total = 0;
        for (int y = 0; y < image.height(); y += 3)
            for (int x = 0; x < image.width(); x += 3, ++total)
                if (qGray(image.pixel(x, y)) > 240) ++white;
        EXPECT_GT(total - white, total / 50) << "a blank picture";
        EXPECT_GT(white, total / 4) << "no plot area";
    }

    std::filesystem::path dir;
};

} // namespace

TEST_F(GraphWindow, LoadedCurvesExportAsJpegAndTiff) {
    std::vector<double> t, y;
    for (int i = 0; i < 40; ++i) {
        t.push_back(i * 0.25);
        y.push_back(i * (i % 5));
    }
    write("trace.tr-jitter X_time CN_1.zkn", GraphData::points(t, y));
    triggerWith("laduj_wyk", "trace.tr-jitter X_time CN_1.zkn");
    ASSERT_EQ(view()->plot()->plottableCount(), 1);
    EXPECT_EQ(shared().WYKRESY, (std::vector<std::string>{"trace.tr-jitter X:time CN:1"}));
    EXPECT_TRUE(g()["legenda"].checked());

    // the graph window's own items act on the drawing area
    trigger("addmajorgrid");
    EXPECT_TRUE(view()->majorGrid());
    trigger("legenda");
    EXPECT_FALSE(view()->legendShown());
    trigger("legenda");
    EXPECT_TRUE(view()->legendShown());

    // a label typed into the graph window's box
    auto* box = qobject_cast<QLineEdit*>(g()["xlabel"].object());
    ASSERT_NE(box, nullptr);
    box->setText("time [s]");
    emit box->editingFinished();
    EXPECT_EQ(view()->xLabel(), "time [s]");
    EXPECT_EQ(view()->plot()->xAxis->label().toStdString(), "time [s]");

    triggerWith("nagraj_jpeg", "curve.jpg");
    expectWindowPicture(picture("curve.jpg"));
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        triggerWith("nagraj_tiff", "curve.tif");
        expectWindowPicture(picture("curve.tif"));
    }
    for (const char* box : {"xlabel", "ylabel", "zlabel", "tytul", "xlabeltxt", "tytultxt"})
        EXPECT_TRUE(g()[box].visible()) << box;
}

TEST_F(GraphWindow, LoadedMatrixReplacesTheCurvesAndBack) {
    write("trace.tr-curve X_time.zkn", GraphData::points({0, 1, 2}, {0, 1, 4}));
    triggerWith("laduj_wyk", "trace.tr-curve X_time.zkn");
    Matrix m = Matrix::zeros(6);
    for (size_t r = 0; r < 6; ++r)
        for (size_t c = 0; c < 6; ++c) m(r, c) = r == c ? 0 : static_cast<double>((r + 2 * c) % 7);
    write("trace.tr-sent X_source node Y_destination node.zkn", GraphData::matrix(m), true);
    triggerWith("laduj_wyk", "trace.tr-sent X_source node Y_destination node.zkn");
    ASSERT_TRUE(view()->showing3D());
    EXPECT_EQ(view()->bars3d()->matrix(), m.transposed());
    EXPECT_EQ(g()["tytul"].string(), "trace.tr-sent X:source node Y:destination node");
    // zoom and legend stay off while a 3-D graph is on show
    g()["zoomon"].setChecked(false);
    trigger("zoomon");
    EXPECT_FALSE(g()["zoomon"].checked());
    triggerWith("nagraj_jpeg", "matrix.jpg");
    expectWindowPicture(picture("matrix.jpg"));

    // the next 2-D graph clears the 3-D graph away
    triggerWith("laduj_wyk", "trace.tr-curve X_time.zkn");
    EXPECT_FALSE(view()->showing3D());
    EXPECT_EQ(shared().CZY3D, 0);
    EXPECT_EQ(view()->plot()->plottableCount(), 1);
}

TEST_F(GraphWindow, ALoadErrorIsReportedAndTheWindowStaysUsable) {
    std::filesystem::path bad = dir / "bad.zkn";
    std::ofstream(bad) << "1 2\nnot numbers\n";
    testing::internal::CaptureStdout();
    triggerWith("laduj_wyk", "bad.zkn");
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Cannot load the graph!"), std::string::npos) << out;
    write("trace.tr-ok X_time.zkn", GraphData::points({0, 1}, {1, 2}));
    triggerWith("laduj_wyk", "trace.tr-ok X_time.zkn");
    EXPECT_EQ(view()->plot()->plottableCount(), 1);
}

TEST_F(GraphWindow, ALoadClearsTheDrawingAreaThroughCla) {
    write("trace.tr-a X_time.zkn", GraphData::points({0, 1}, {1, 2}));
    triggerWith("laduj_wyk", "trace.tr-a X_time.zkn");
    view()->setXLabel("time");
    shared().CHECK.set(Switch::SeveralGraphs, 1);
    registry().call("cla", Args{&g()}, 0);
    EXPECT_EQ(view()->plot()->plottableCount(), 0);
    EXPECT_EQ(view()->xLabel(), "");
    EXPECT_TRUE(view()->hold());
    EXPECT_TRUE(view()->zoom());
    shared().CHECK.set(Switch::SeveralGraphs, 0);
    registry().call("cla", Args{&g()}, 0);
    EXPECT_FALSE(view()->hold());
}

namespace {

// The y values of the first graph drawn, as the 2-D view holds them.
std::vector<double> drawnY(GraphView& v) {
    std::vector<double> y;
    auto* g = v.plot()->plottableCount() ? qobject_cast<QCPGraph*>(v.plot()->plottable(0)) : nullptr;
    if (g)
        for (auto it = g->data()->constBegin(); it != g->data()->constEnd(); ++it) y.push_back(it->value);
    return y;
}

} // namespace

TEST_F(GraphWindow, ARedrawDrawsLoadedGraphsAgainFromTheirValuesWithoutAsking) {
    write("trace.tr-a X_time.zkn", GraphData::points({0, 1, 2}, {1, 2, 3}));
    write("trace.tr-b X_time.zkn", GraphData::points({0, 1, 2}, {7, 8, 9}));
    write("trace.tr-other X_time.zkn", GraphData::points({0, 1}, {5, 5}));
    trigger("autozmwyk");
    triggerWith("laduj_wyk", "trace.tr-a X_time.zkn");
    ASSERT_EQ(drawnY(*view()), (std::vector<double>{1, 2, 3}));

    // an option change redraws: the loaded graph comes back from its values; the dialog's
    // next answer (another file) stays unasked
    queueDialogAnswer(ChosenFile{"trace.tr-other X_time.zkn", dir.string() + "/"});
    trigger("usehistint");
    EXPECT_EQ(drawnY(*view()), (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(shared().WYKRESY, (std::vector<std::string>{"trace.tr-a X:time"}));
    EXPECT_EQ(shared().WYKRESTAG, (std::vector<std::string>{"laduj_wyk"}));
    auto next = openFileDialog("", {});
    ASSERT_TRUE(next.has_value()) << "the redraw asked for a file";
    EXPECT_EQ(next->name, "trace.tr-other X_time.zkn");

    // several loaded graphs are redrawn each from its own values, in their slots
    trigger("nwykresy");
    triggerWith("laduj_wyk", "trace.tr-b X_time.zkn");
    ASSERT_EQ(view()->graphCount(), 2);
    trigger("usehistint");
    EXPECT_EQ(view()->graphCount(), 2);
    EXPECT_EQ(shared().WYKRESY, (std::vector<std::string>{"trace.tr-a X:time", "trace.tr-b X:time"}));
    EXPECT_EQ(view()->legendEntries(), shared().WYKRESY);

    // Cancel in the dialog of the menu item leaves what is on show
    queueDialogAnswer(std::nullopt);
    trigger("laduj_wyk");
    EXPECT_EQ(view()->graphCount(), 2);
    EXPECT_EQ(shared().WYKRESY, (std::vector<std::string>{"trace.tr-a X:time", "trace.tr-b X:time"}));
}

TEST_F(GraphWindow, LoadedValuesAreDrawnAsStoredWhateverTheLogarithmicAxes) {
    // a file saved under a logarithmic y axis holds the logarithms: 13.8155 is ln(1000000)
    write("trace.tr-count X_time LSY.zkn", GraphData::points({1, 2, 3}, {13.8155, 12.2061, 11.5129}));
    trigger("logscaley");
    triggerWith("laduj_wyk", "trace.tr-count X_time LSY.zkn");
    EXPECT_EQ(drawnY(*view()), (std::vector<double>{13.8155, 12.2061, 11.5129}));
    trigger("autozmwyk");
    trigger("logscalex");   // a redraw under both axes
    EXPECT_EQ(drawnY(*view()), (std::vector<double>{13.8155, 12.2061, 11.5129}));
    EXPECT_EQ(shared().WYKRESY, (std::vector<std::string>{"trace.tr-count X:time LSY"}));

    Matrix m = Matrix::zeros(3);
    m(0, 1) = 4;
    m(2, 0) = 0.5;
    write("trace.tr-sent X_source node Y_destination node LSZ.zkn", GraphData::matrix(m), true);
    trigger("logscalez");
    triggerWith("laduj_wyk", "trace.tr-sent X_source node Y_destination node LSZ.zkn");
    EXPECT_EQ(view()->bars3d()->matrix(), m.transposed());
}

TEST_F(GraphWindow, LabelAndTitleBoxesShowWhatTheGraphOnShowHas) {
    Matrix m = Matrix::zeros(3);
    m(0, 1) = 2;
    write("trace.tr-sent X_source node Y_destination node.zkn", GraphData::matrix(m), true);
    write("trace.tr-curve X_time.zkn", GraphData::points({0, 1, 2}, {0, 1, 4}));
    triggerWith("laduj_wyk", "trace.tr-sent X_source node Y_destination node.zkn");
    EXPECT_EQ(g()["tytul"].string(), "trace.tr-sent X:source node Y:destination node");
    view()->setXLabel("source node");   // as a 3-D command labels its axes
    view()->setZLabel("packets");
    EXPECT_EQ(g()["xlabel"].string(), "source node");

    // a 2-D graph after the 3-D graph: no title, and a graph from a file has no axis labels
    triggerWith("laduj_wyk", "trace.tr-curve X_time.zkn");
    EXPECT_EQ(view()->title(), "");
    for (const char* tag : {"tytul", "xlabel", "ylabel", "zlabel"}) EXPECT_EQ(g()[tag].string(), "") << tag;

    // labels of a computed graph, then a load of a trace clears the drawing area: the boxes too
    xylabel("time [s]", "packets", g());
    view()->setTitle("my title");
    EXPECT_EQ(g()["tytul"].string(), "my title");
    registry().call("cla", Args{&g()}, 0);
    for (const char* tag : {"tytul", "xlabel", "ylabel", "zlabel"}) EXPECT_EQ(g()[tag].string(), "") << tag;
}

TEST_F(GraphWindow, AnImageNamedWithoutAnExtensionGetsTheFiltersOwn) {
    write("trace.tr-curve X_time.zkn", GraphData::points({0, 1, 2}, {0, 1, 4}));
    triggerWith("laduj_wyk", "trace.tr-curve X_time.zkn");
    triggerWith("nagraj_jpeg", "myplot");
    EXPECT_TRUE(std::filesystem::exists(dir / "myplot.jpg"));
    EXPECT_FALSE(std::filesystem::exists(dir / "myplot"));
    triggerWith("nagraj_jpeg", "named.jpeg");   // a name with an extension is kept
    EXPECT_TRUE(std::filesystem::exists(dir / "named.jpeg"));
    if (QImageWriter::supportedImageFormats().contains("tiff")) {
        triggerWith("nagraj_tiff", "myplot");
        EXPECT_TRUE(std::filesystem::exists(dir / "myplot.tif"));
        expectWindowPicture(picture("myplot.tif"));
    }
    expectWindowPicture(picture("myplot.jpg"));
}

// A graph file's name is outside text. The description rebuilt from it stays as the name
// gives it (the graph list, the values a redraw finds, the files named after it); the legend,
// the 3-D title and the title box show it escaped as messages show it, its line feeds too,
// and so do the pictures taken of the window: each is the picture of the same values loaded
// from a file named with the escaped text itself.
TEST_F(GraphWindow, AGraphFileNamedWithOutsideTextShowsItEscapedInTheWindowAndItsPictures) {
    struct Case {
        const char* what;
        std::string name;    // what the file's name begins with
        std::string shown;   // how the window shows it
    };
    const Case cases[] = {
        {.what = "a right-to-left override", .name = "q\xe2\x80\xae" "abc", .shown = "q\\xe2\\x80\\xaeabc"},
        {.what = "a line feed", .name = "q\nabc", .shown = "q\\x0aabc"},
        {.what = "an escape sequence", .name = "q\x1b[31mabc", .shown = "q\\x1b[31mabc"},
        {.what = "bytes of no character", .name = "q\xff\xfe" "abc", .shown = "q\\xff\\xfeabc"},
        {.what = "a C1 control", .name = "q\xc2\x9b" "31mabc", .shown = "q\\xc2\\x9b31mabc"},
        {.what = "an isolate and a paragraph separator", .name = "q\xe2\x81\xa7" "abc\xe2\x80\xa9",
         .shown = "q\\xe2\\x81\\xa7abc\\xe2\\x80\\xa9"},
    };
    struct Shape {
        const char* what;
        std::string rest, restShown;   // the file's name after the case's part, its description
        GraphData data;
        bool threeD;
    };
    Matrix m = Matrix::zeros(3);
    m(0, 1) = 4;
    m(2, 0) = 1;
    const Shape shapes[] = {
        {"2-D", "-Throughput of received bits in network X_time TIL_1",
         "-Throughput of received bits in network X:time TIL:1", GraphData::points({0, 1, 2, 3}, {5, 1, 4, 2}), false},
        {"3-D", "-sent X_source node Y_destination node", "-sent X:source node Y:destination node",
         GraphData::matrix(m), true},
    };
    // the graph of a file loaded, and the picture an export takes of the window
    auto loaded = [&](const std::string& stem, const Shape& shape, const std::string& image) {
        write(stem + ".zkn", shape.data, shape.threeD);
        triggerWith("laduj_wyk", stem + ".zkn");
        triggerWith("nagraj_jpeg", image);
        return picture(image);
    };
    auto* titleBox = qobject_cast<QLineEdit*>(g()["tytul"].object());
    ASSERT_NE(titleBox, nullptr);
    for (const Case& c : cases)
        for (const Shape& shape : shapes) {
            const std::string what = std::string(c.what) + ", " + shape.what;
            const std::string description = c.name + replaceAll(shape.rest, "_", ":");
            const std::string shown = c.shown + shape.restShown;
            const QImage picture = loaded(c.name + shape.rest, shape, "outside.jpg");
            ASSERT_FALSE(picture.isNull()) << what;
            if (shape.threeD) {
                EXPECT_EQ(view()->title(), shown) << what;
                EXPECT_EQ(titleBox->text().toStdString(), shown) << what;
            } else {
                EXPECT_EQ(shared().WYKRESY, std::vector<std::string>{description}) << what;
                EXPECT_EQ(view()->legendEntries(), std::vector<std::string>{shown}) << what;
            }
            EXPECT_EQ(shared().WYKRESLAB, std::vector<std::string>{description}) << what;
            EXPECT_EQ(shared().loadedGraphs.count(description), 1u) << what;
            // the same values from a file named with the escaped text: the same picture
            EXPECT_TRUE(loaded(c.shown + shape.rest, shape, "escaped.jpg") == picture) << what << ": the pictures differ";
        }
}

// A description the program builds holds values of the trace (a packet type) and line breaks
// of its own: the legend shows those breaks and escapes the rest. Labels and the title typed
// into the boxes show escaped on the axes and in the title, as the boxes then show them.
TEST_F(GraphWindow, BuiltDescriptionsAndTypedLabelsShowEscapedWithTheProgramsOwnLineBreaks) {
    SharedState& s = shared();
    s.CZY3D = 0;
    const std::string description = "sent packets X:time PT:c\x1b[2Jbr t\xe2\x80\xae" "cp\n PS:1040";
    Drawn drawn = rysuj(s, {0, 1, 2}, {1, 3, 2}, g());
    plot_info(s, description, Value{}, drawn.plot, g());
    EXPECT_EQ(s.WYKRESY, std::vector<std::string>{description});
    EXPECT_EQ(view()->legendEntries(),
              std::vector<std::string>{"sent packets X:time PT:c\\x1b[2Jbr t\\xe2\\x80\\xaecp\n PS:1040"});

    struct Case {
        const char* box;
        std::string typed, shown;
        std::function<std::string()> onShow;   // what the area shows
    };
    const Case cases[] = {
        {"xlabel", "time \xe2\x80\xae[s]", "time \\xe2\\x80\\xae[s]",
         [&] { return view()->plot()->xAxis->label().toStdString(); }},
        {"ylabel", "bits\xc2\x9b" "2J", "bits\\xc2\\x9b2J", [&] { return view()->plot()->yAxis->label().toStdString(); }},
        {"zlabel", "z\x1b[2J", "z\\x1b[2J", [&] { return view()->zLabel(); }},
        {"tytul", "my \xe2\x81\xa6title\xe2\x80\xa8", "my \\xe2\\x81\\xa6title\\xe2\\x80\\xa8",
         [&] { return view()->title(); }},
    };
    for (const Case& c : cases) {
        auto* box = qobject_cast<QLineEdit*>(g()[c.box].object());
        ASSERT_NE(box, nullptr) << c.box;
        box->setText(QString::fromStdString(c.typed));
        emit box->editingFinished();
        EXPECT_EQ(c.onShow(), c.shown) << c.box;
        EXPECT_EQ(box->text().toStdString(), c.shown) << c.box;
    }
}
