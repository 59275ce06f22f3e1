/*
 * Tests how zapisz_wykres and the writer functions write graph files and their statistics, and how
 * laduj_wyk loads them back. GraphFiles checks both saving items, so each save writes a data file
 * trace.tr-<stem>.zkn and a statistics file trace.tr-STATS-<stem>.zkn into the fixture's
 * directory, which the tests read back whole. LoadGraph answers the load dialog through a queue
 * filled before each call, then inspects the shared state and the graph window's plot. Failures
 * are judged by what is printed on standard output, as captured by Console.
 */
#include "fixture.h"

#include "plot/bars3d.h"
#include "plot/draw.h"
#include "plot/files.h"
#include "plot/histc.h"
#include "plot/view.h"
#include "platform/dialogs.h"
#include "platform/error.h"
#include "tests/support/run.h"

#include <qcustomplot.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

using namespace zk;
using zktest::GraphFixture;
using zktest::GraphWindowFixture;

namespace {

// Reads the whole file as bytes; a file that cannot be opened reads as an empty string, which the
// comparisons then report as a mismatch.
std::string slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Writes the text byte for byte, so hand-made graph files keep their line feeds exactly.
void spit(const std::filesystem::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

// Captures what is printed on standard output while it lives.
class Console {
public:
    // Capture starts on construction and ends at the first text() call, whose result is kept.
    // Later calls and the destructor return that result rather than ending the capture twice, and
    // the destructor ends it even if the test never asked, so the next Console can capture.
    Console() { testing::internal::CaptureStdout(); }
    std::string text() { return done_ ? out_ : (done_ = true, out_ = testing::internal::GetCapturedStdout()); }
    ~Console() { text(); }
private:
    bool done_ = false;
    std::string out_;
};

class GraphFiles : public GraphFixture {
protected:
    // Both saving items are checked, so every save writes both files.
    GraphFiles() {
        check("zapisuj_wyk");
        check("zapisz_stat_wyk");
    }
    std::string data(const std::string& stem) { return slurp(dir / ("trace.tr-" + stem + ".zkn")); }
    std::string stats(const std::string& stem) { return slurp(dir / ("trace.tr-STATS-" + stem + ".zkn")); }
};

} // namespace

// An empty graph's data is a lone 0, and its statistics give 0 for each measure of the X axis
// only.
TEST_F(GraphFiles, EmptyGraph) {
    s.PREC = 3;
    zapisz_wykres(s, GraphData::empty(), "sent X:time CN:3", graph);
    EXPECT_EQ(data("sent X_time CN_3"), "0\n");
    EXPECT_EQ(stats("sent X_time CN_3"),
              "X AXIS VALUES STATISTICS:\nMinimum: 0.000\nAverage: 0.000\nMaximum: 0.000\n"
              "Standard deviation: 0.000\nMedian: 0.000\n");
}

TEST_F(GraphFiles, TwoDGraphWithPrecisionThreeAndTen) {
    s.PREC = 3;
    // The standard deviation is the sample one. The x values 1/3, 2 and 4 average 2.111, their
    // squared deviations sum to 6.741, and 6.741 / (n - 1) = 3.370, whose root is 1.836. The y
    // values 1, 2 and 6 give 14 / 2 = 7, whose root is 2.646. The description's trailing space
    // does not reach the file name.
    zapisz_wykres(s, GraphData::points({1.0 / 3, 2, 4}, {1, 2, 6}), "sent X:time CN:3 ", graph);
    EXPECT_EQ(data("sent X_time CN_3"), "0.333 1.000\n2.000 2.000\n4.000 6.000\n");
    EXPECT_EQ(stats("sent X_time CN_3"),
              "X AXIS VALUES STATISTICS:\nMinimum: 0.333\nAverage: 2.111\nMaximum: 4.000\n"
              "Standard deviation: 1.836\nMedian: 2.000\n"
              "Y AXIS VALUES STATISTICS:\nMinimum: 1.000\nAverage: 3.000\nMaximum: 6.000\n"
              "Standard deviation: 2.646\nMedian: 2.000\n");
    // With one point at precision 10, every number has ten decimals and the standard deviation is
    // 0 rather than no number.
    s.PREC = 10;
    zapisz_wykres(s, GraphData::points({2.5}, {1}), "sent X:time CN:3", graph);
    EXPECT_EQ(data("sent X_time CN_3"), "2.5000000000 1.0000000000\n");
    EXPECT_NE(stats("sent X_time CN_3").find("Standard deviation: 0.0000000000\n"), std::string::npos);
}

TEST_F(GraphFiles, PointsAllDroppedByALogAxis) {
    s.PREC = 3;
    // With no points at all, the data file is empty rather than the lone 0 of an empty graph, and
    // every statistic of both axes reads N/A.
    zapisz_wykres(s, GraphData::points({}, {}), "sent X:time CN:3 LSX", graph);
    EXPECT_EQ(data("sent X_time CN_3 LSX"), "");
    EXPECT_EQ(stats("sent X_time CN_3 LSX"),
              "X AXIS VALUES STATISTICS:\nMinimum: N/A\nAverage: N/A\nMaximum: N/A\nStandard deviation: N/A\nMedian: N/A\n"
              "Y AXIS VALUES STATISTICS:\nMinimum: N/A\nAverage: N/A\nMaximum: N/A\nStandard deviation: N/A\nMedian: N/A\n");
}

TEST_F(GraphFiles, ThreeDGraphAllCellsInRowOrderAndTitleWithoutLineFeed) {
    s.PREC = 3;
    s.CZY3D = 1;
    Matrix m = Matrix::zeros(4);
    m(0, 1) = 5;
    m(3, 2) = 1;
    zapisz_wykres(s, GraphData::matrix(m), "sent X:a Y:b\n STL:AGT", graph);
    EXPECT_EQ(graph["tytul"].string(), "sent X:a Y:b STL:AGT");
    std::string d = data("sent X_a Y_b STL_AGT");
    std::istringstream lines(d);
    std::vector<std::string> all;
    for (std::string l; std::getline(lines, l);) all.push_back(l);
    ASSERT_EQ(all.size(), 16u);
    EXPECT_EQ(all[0], "0.000 0.000 0.000");
    EXPECT_EQ(all[1], "0.000 1.000 5.000");
    EXPECT_EQ(all[14], "3.000 2.000 1.000");
    std::string st = stats("sent X_a Y_b STL_AGT");
    EXPECT_NE(st.find("X AXIS VALUES STATISTICS:\nMinimum: 0.000\nAverage: 1.500\nMaximum: 3.000\n"), std::string::npos);
    EXPECT_NE(st.find("Z AXIS VALUES STATISTICS:\nMinimum: 0.000\nAverage: 0.375\nMaximum: 5.000\n"), std::string::npos);

    // both items unchecked: no file, the title box still gets the description
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    check("zapisuj_wyk", false);
    check("zapisz_stat_wyk", false);
    zapisz_wykres(s, GraphData::matrix(m), "other X:a Y:b", graph);
    EXPECT_EQ(graph["tytul"].string(), "other X:a Y:b");
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}

TEST_F(GraphFiles, FailuresPrintMessageFourteenAndTheCallerGoesOn) {
    // katalog names a directory that does not exist, so both writes fail. Each failure prints its
    // file's name and the error, and zapisz_wykres returns rather than throwing.
    s.katalog = (dir / "missing").string() + "/";
    Console console;
    EXPECT_NO_THROW(zapisz_wykres(s, GraphData::points({1}, {2}), "sent X:time", graph));
    std::string out = console.text();
    EXPECT_NE(out.find("trace.tr-sent X_time.zkn"), std::string::npos) << out;
    EXPECT_NE(out.find("trace.tr-STATS-sent X_time.zkn"), std::string::npos) << out;
    size_t first = out.find("ERROR: Cannot save graph data!");
    ASSERT_NE(first, std::string::npos);
    // This search starts after the first message, so it shows the message was printed once per
    // file.
    EXPECT_NE(out.find("ERROR: Cannot save graph data!", first + 1), std::string::npos);
}

TEST_F(GraphFiles, AFullDiskIsAFailureNotASuccess) {
    // /dev/full opens but fails every write for want of space, so the throws show the writers
    // catch a failed write even after a successful open; the test is skipped where the device is
    // absent.
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    EXPECT_THROW(writeGraphData("/dev/full", GraphData::points({1, 2}, {3, 4}), 10), Error);
    EXPECT_THROW(writeGraphStats("/dev/full", GraphData::empty(), 10), Error);
    // a device is never replaced by the file that could not be written to it
    struct stat st {};
    // Afterwards the device must still be a character device, written to rather than replaced by a
    // new file.
    ASSERT_EQ(::stat("/dev/full", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

TEST_F(GraphFiles, NamesNeverLeaveTheTraceDirectory) {
    // ../x in a code becomes .._x inside the one name, so the file lands in the trace directory
    // itself.
    zapisz_wykres(s, GraphData::empty(), "sent PT:../x X:time", graph);
    EXPECT_TRUE(std::filesystem::exists(dir / "trace.tr-sent PT_.._x X_time.zkn"));
}

namespace {

class LoadGraph : public GraphWindowFixture {
protected:
    LoadGraph() {
        // The dialog answers are cleared on construction and on destruction, so an answer one test
        // leaves unused cannot feed the next test's dialog.
        clearDialogAnswers();
        check("zapisuj_wyk");
        check("zapisz_stat_wyk");
    }
    ~LoadGraph() override { clearDialogAnswers(); }
    void load(const std::string& name) {
        // The queued answer is the file picked in the load dialog: its name and the fixture's
        // directory with a trailing slash.
        queueDialogAnswer(ChosenFile{name, dir.string() + "/"});
        laduj_wyk(s, &menuItem("Load graph", "laduj_wyk"), Value{}, graph);
    }
    GraphView* view() { return graphView(graph); }
};

} // namespace

TEST_F(LoadGraph, RoundTripOfATwoDGraph) {
    zapisz_wykres(s, GraphData::points({0, 1, 2}, {1, 2, 3}), "received X:time CN:3", graph);
    std::string name = "trace.tr-received X_time CN_3.zkn";
    ASSERT_TRUE(std::filesystem::exists(dir / name));
    Console console;
    load(name);
    EXPECT_EQ(console.text(), "");
    // The description comes back from the file name, with underscores turned into colons and .zkn
    // dropped. HIST 0 means a plain line, so the one plottable is a QCPGraph holding the three
    // points.
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{"trace.tr-received X:time CN:3"}));
    EXPECT_EQ(s.WYKRESTAG, (std::vector<std::string>{"laduj_wyk"}));
    EXPECT_EQ(*s.HIST, 0);
    ASSERT_EQ(view()->plot()->plottableCount(), 1);
    auto* line = qobject_cast<QCPGraph*>(view()->plot()->plottable(0));   // x ascending
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->data()->size(), 3);
    EXPECT_EQ(line->data()->at(2)->key, 2);
    EXPECT_EQ(line->data()->at(2)->value, 3);
}

TEST_F(LoadGraph, AFrequencyDistributionIsDrawnAsBars) {
    // "frequency distribution" in the name sets HIST to 1, so the rows load as bars, each reaching
    // the next row's x: 0 to 0.5 and 0.5 to 2.
    zapisz_wykres(s, GraphData::points({0, 0.5, 2}, {4, 1, 0}), "delay frequency distribution X:delay", graph);
    load("trace.tr-delay frequency distribution X_delay.zkn");
    EXPECT_EQ(*s.HIST, 1);
    auto* bars = qobject_cast<HistcBars*>(view()->plot()->plottable(0));
    ASSERT_NE(bars, nullptr);
    EXPECT_EQ(bars->barCount(), 3u);
    EXPECT_EQ(bars->right(0), 0.5);
    EXPECT_EQ(bars->right(1), 2);
}

// A histogram's file holds its rows alone, and its bars show what the rows tell: each bar
// reaches the next row, a single row is a value's narrow bar, and rows that the digits shown
// cannot tell apart (ten bins of 1e-17 s written as 0.0420000000) are one value's bar holding
// their total.
TEST_F(LoadGraph, AFrequencyDistributionFileShowsWhatItsRowsTell) {
    struct Case {
        const char* what;
        std::string rows;
        std::vector<double> left, height;
        size_t narrow;   // bars that are a value's narrow bar, counted from the last
    };
    const std::vector<Case> cases = {
        {.what = "ten rows of one value",
         .rows = "0.0420000000 5.0000000000\n0.0420000000 0.0000000000\n0.0420000000 2.0000000000\n"
                 "0.0420000000 0.0000000000\n0.0420000000 0.0000000000\n0.0420000000 11.0000000000\n"
                 "0.0420000000 0.0000000000\n0.0420000000 0.0000000000\n0.0420000000 0.0000000000\n"
                 "0.0420000000 2.0000000000\n",
         .left = {0.042},
         .height = {20},
         .narrow = 1},
        {.what = "a single row", .rows = "0.0409600000 536.0000000000\n", .left = {0.04096}, .height = {536}, .narrow = 1},
        {.what = "bins of one width", .rows = "0.1000000000 3.0000000000\n0.2000000000 1.0000000000\n",
         .left = {0.1, 0.2}, .height = {3, 1}, .narrow = 0},
    };
    for (const Case& c : cases) {
        spit(dir / "trace.tr-delay frequency distribution X_delay.zkn", c.rows);
        load("trace.tr-delay frequency distribution X_delay.zkn");
        // The replot makes the axis range, and so the pixel widths measured below, those of the
        // finished drawing.
        view()->replot();
        ASSERT_EQ(view()->plot()->plottableCount(), 1) << c.what;
        auto* bars = qobject_cast<HistcBars*>(view()->plot()->plottable(0));
        ASSERT_NE(bars, nullptr) << c.what;
        ASSERT_EQ(bars->barCount(), c.left.size()) << c.what;
        QCPAxis* x = view()->plot()->xAxis;
        for (size_t i = 0; i < c.left.size(); ++i) {
            EXPECT_DOUBLE_EQ(bars->left(i), c.left[i]) << c.what << ", bar " << i;
            EXPECT_EQ(bars->height(i), c.height[i]) << c.what << ", bar " << i;
            const double pixels = x->coordToPixel(bars->right(i)) - x->coordToPixel(bars->left(i));
            // The last narrow bars must be at least 3 pixels wide, so they show, and at most 2% of
            // the axis rect, so they read as one value. Every other bar reaches the next row's x,
            // and the last one reaches one bin width past its own: 0.2 to 0.3 in the third case.
            if (i + c.narrow >= c.left.size()) {
                EXPECT_GE(pixels, 3) << c.what << ", bar " << i;
                EXPECT_LE(pixels, 0.02 * x->axisRect()->width()) << c.what << ", bar " << i;
            } else {
                EXPECT_DOUBLE_EQ(bars->right(i), i + 1 < c.left.size() ? c.left[i + 1] : 0.3) << c.what << ", bar " << i;
            }
        }
        // the graph file is read, not rewritten
        EXPECT_EQ(slurp(dir / "trace.tr-delay frequency distribution X_delay.zkn"), c.rows) << c.what;
    }
}

// A cumulative distribution of one value loaded from its file keeps its probability axis
// within 0..1, as when it was drawn.
TEST_F(LoadGraph, AOneValueDistributionFileKeepsItsProbabilitiesWithinOne) {
    spit(dir / "trace.tr-delay cumulative distribution X_delay.zkn", "0.0409600000 1.0000000000\n");
    load("trace.tr-delay cumulative distribution X_delay.zkn");
    const QCPRange y = view()->plot()->yAxis->range();
    EXPECT_LE(y.upper, 1);
    EXPECT_GE(y.lower, 0);
    EXPECT_LT(y.lower, 1);
}

// A graph file of values past 1e250 (written in full, as the program writes every value) is
// drawn on a range that holds them.
TEST_F(LoadGraph, AFileOfValuesPastTheLibrarysRangeIsDrawnOnARangeThatHoldsThem) {
    // A 1 followed by 300 zeros is 1e300, and putting a 3 in front of the same zeros gives 3e300.
    // The tick labels must reach down to 1.5e300 and up to 2.5e300, so both values lie on the
    // drawn range.
    const std::string huge = "1" + std::string(300, '0') + ".0000000000";
    spit(dir / "huge.zkn", "0.0000000000 " + huge + "\n1.0000000000 3" + huge.substr(1) + "\n");
    Console console;
    load("huge.zkn");
    EXPECT_EQ(console.text(), "");
    view()->replot();
    std::vector<double> shown;
    for (const QString& label : view()->plot()->yAxis->tickVectorLabels()) shown.push_back(label.toDouble());
    ASSERT_GE(shown.size(), 2u);
    EXPECT_LE(*std::min_element(shown.begin(), shown.end()), 1.5e300);
    EXPECT_GE(*std::max_element(shown.begin(), shown.end()), 2.5e300);
}

TEST_F(LoadGraph, RoundTripOfAThreeDGraph) {
    s.CZY3D = 1;
    Matrix m = Matrix::zeros(4);
    m(1, 2) = 7;   // row node 1, column node 2
    zapisz_wykres(s, GraphData::matrix(m), "sent X:source node Y:destination node", graph);
    // The state is reset to 2-D before loading, so only the file's contents can make the loaded
    // graph 3-D.
    s.CZY3D = 0;
    load("trace.tr-sent X_source node Y_destination node.zkn");
    EXPECT_EQ(*s.CZY3D, 1);
    EXPECT_EQ(graph["tytul"].string(), "trace.tr-sent X:source node Y:destination node");
    ASSERT_TRUE(view()->showing3D());
    // drawn transposed: row node along x (the column of the drawn matrix)
    EXPECT_EQ(view()->bars3d()->matrix()(2, 1), 7);
    EXPECT_TRUE(view()->rotation());
    EXPECT_FALSE(view()->zoom());
}

TEST_F(LoadGraph, EmptyGraphFileAndCancelDoNothing) {
    spit(dir / "empty.zkn", "0\n");
    Console console;
    load("empty.zkn");
    // A cancelled dialog with no menu item given; neither the empty file nor the cancel prints
    // anything or lists a description.
    queueDialogAnswer(std::nullopt);
    laduj_wyk(s, nullptr, Value{}, graph);
    EXPECT_EQ(console.text(), "");
    EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{""}));
}

TEST_F(LoadGraph, RefusalsPrintMessageFifteen) {
    struct Bad {
        const char* name;
        std::string text;
    };
    s.PREC = 3;
    // This save serves only to get a real statistics file, which the first bad case feeds back as
    // a graph file.
    zapisz_wykres(s, GraphData::points({1}, {2}), "stats X:time", graph);
    // The 3-D cases read row, column and value from each line. A node count that is not whole, is
    // too large, or has an index below 0 is refused, and so is a matrix with three lines where
    // indices up to 1 need 2 x 2 = 4.
    const std::vector<Bad> bad = {
        {"statistics file", slurp(dir / "trace.tr-STATS-stats X_time.zkn")},
        {"text in a 2-D file", "1 2\n3 x\n"},
        {"3-D file with too few lines", "0 0 1\n0 1 2\n1 0 3\n"},
        {"3-D node count not whole", "0 0 1\n0.5 0 1\n"},
        {"3-D node count too large", "0 0 1\n2000 0 1\n"},
        {"3-D negative indices", "-1 0 1\n"},
        {"a line with too few numbers", "1 2\n3\n"},
    };
    for (const Bad& b : bad) {
        spit(dir / "bad.zkn", b.text);
        Console console;
        load("bad.zkn");
        std::string out = console.text();
        EXPECT_NE(out.find("ERROR: Cannot load the graph!"), std::string::npos) << b.name << ": " << out;
    }
    Console console;
    load("no such file.zkn");
    EXPECT_NE(console.text().find("ERROR: Cannot load the graph!"), std::string::npos);
}

TEST(LoadedDescription, UnderscoresBecomeColons) {
    // Every underscore becomes a colon, including the one in the trace's own name, and .zkn is
    // dropped.
    EXPECT_EQ(loadedDescription("my_trace.tr-sent X_time CN_3.zkn"), "my:trace.tr-sent X:time CN:3");
}

TEST_F(LoadGraph, NanInfinityAndNumbersPastTheRangeAreRefusedNamingTheLine) {
    // a graph file holds the values as drawn, all of them finite; a file that holds others
    // was not written by the program, and would draw axes that mean nothing
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    // Bytes that do not print appear as \x escapes, and a field longer than 100 bytes is cut there
    // and followed by an ellipsis.
    const Case cases[] = {
        {.what = "nan", .text = "0 1\n1 nan\n", .message = "Line 2 of the graph file holds \"nan\", which is not a number."},
        {.what = "NaN written as the program writes no number", .text = "NaN 1\n",
         .message = "Line 1 of the graph file holds \"NaN\", which is not a number."},
        {.what = "inf", .text = "0 1\n1 2\n2 inf\n", .message = "Line 3 of the graph file holds \"inf\", which is not a number."},
        {.what = "negative infinity", .text = "-Infinity 2\n", .message = "Line 1 of the graph file holds \"-Infinity\", which is not a number."},
        {.what = "a number past the range", .text = "0 1\n1 1e309\n",
         .message = "Line 2 of the graph file holds \"1e309\", which is not a number."},
        {.what = "a matrix cell", .text = "0 0 1\n0 1 inf\n1 0 3\n1 1 4\n",
         .message = "Line 2 of the graph file holds \"inf\", which is not a number."},
        // what the line holds is shown as every message shows a value of outside input
        {.what = "an escape sequence and a right-to-left override", .text = "0 1\n1 2\x1b[2J\xe2\x80\xae" "3\n",
         .message = "Line 2 of the graph file holds \"2\\x1b[2J\\xe2\\x80\\xae3\", which is not a number."},
        {.what = "a field of megabytes, by its first 100 bytes", .text = "0 1\n1 " + std::string(4 << 20, '7') + "x\n",
         .message = "Line 2 of the graph file holds \"7777777777777777777777777777777777777777777777777777777777777777777777"
                    "777777777777777777777777777777\"..., which is not a number."},
    };
    for (const Case& c : cases) {
        // Each case first loads a valid two-point graph, so the checks after the refusal show that
        // it stays on show untouched.
        zapisz_wykres(s, GraphData::points({0, 100}, {-50, 50}), "wide X:time", graph);
        load("trace.tr-wide X_time.zkn");
        spit(dir / "odd.zkn", c.text);
        Console console;
        load("odd.zkn");
        // Exactly two lines are printed: the reason, naming the line and its field, then the
        // general load error.
        EXPECT_EQ(console.text(), std::string(c.message) + "\nERROR: Cannot load the graph!\n") << c.what;
        // the graph on show stays
        EXPECT_EQ(s.WYKRESY, (std::vector<std::string>{"trace.tr-wide X:time"})) << c.what;
        EXPECT_EQ(view()->plot()->plottable(0)->interface1D()->dataCount(), 2) << c.what;
    }
    // a value too small for a number is the 0 it rounds to
    spit(dir / "tiny.zkn", "0 1e-400\n1 2\n");
    Console console;
    load("tiny.zkn");
    EXPECT_EQ(console.text(), "");
    // 1e-400 underflows to 0 and is accepted silently, unlike 1e309, which overflows and is
    // refused above.
    EXPECT_EQ(view()->plot()->plottable(0)->interface1D()->dataMainValue(0), 0);
}

TEST_F(LoadGraph, NonFinitePointsAreNotDrawnAndTheAxesFitTheOthers) {
    // values drawn as they are, as a loaded graph is drawn
    struct Case {
        const char* what;
        std::vector<double> x, y;
        int drawn;                        // points the plot holds
        double xlo, xhi, ylo, yhi;        // what the axes show afterwards (with a margin)
    };
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    // In the first case only (0, 1) and (3, 4) have both coordinates finite, so 2 points are drawn
    // and the axes fit 0..3 and 1..4. With no finite point the axes fall back to 0..1.
    const Case cases[] = {
        {.what = "inf and nan among finite points", .x = {0, 1, 2, 3, inf, -inf}, .y = {1, inf, nan, 4, 5, 2},
         .drawn = 2, .xlo = 0, .xhi = 3, .ylo = 1, .yhi = 4},
        {.what = "negative infinity", .x = {1, 2, 4}, .y = {-inf, 2, 3}, .drawn = 2, .xlo = 2, .xhi = 4, .ylo = 2, .yhi = 3},
        {.what = "no finite point", .x = {0, nan}, .y = {inf, 1}, .drawn = 0, .xlo = 0, .xhi = 1, .ylo = 0, .yhi = 1},
    };
    for (const Case& c : cases) {
        // a graph with wide axes is on show first
        zapisz_wykres(s, GraphData::points({0, 100}, {-50, 50}), "wide X:time", graph);
        load("trace.tr-wide X_time.zkn");
        // drawValues draws the raw values, and plot_info shows them in place of the wide graph
        // loaded above.
        Drawn drawn = drawValues(s, c.x, c.y, graph);
        plot_info(s, c.what, Value{}, drawn.plot, graph);
        ASSERT_EQ(view()->plot()->plottableCount(), 1) << c.what;
        EXPECT_EQ(view()->plot()->plottable(0)->interface1D()->dataCount(), c.drawn) << c.what;
        const QCPRange x = view()->plot()->xAxis->range(), y = view()->plot()->yAxis->range();
        zktest::expectShowsWithin(x.lower, x.upper, c.xlo, c.xhi, std::string(c.what) + ", x");
        zktest::expectShowsWithin(y.lower, y.upper, c.ylo, c.yhi, std::string(c.what) + ", y");
    }
}

// A FIFO or a device chosen as a graph file is refused before it is opened: it would block
// the read for ever or never end it. Run in a child with a time limit, so that a read that
// waits fails the test instead of stopping the suite.
TEST(GraphFileKinds, AFifoOrADeviceIsNoGraphFile) {
    // A fresh temporary directory holds a FIFO and a symbolic link to /dev/zero; the link is
    // refused too, so the check looks at what a link points to.
    const std::filesystem::path dir = zktest::makeTempDir();
    ASSERT_EQ(::mkfifo((dir / "fifo.zkn").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir / "zero.zkn");
    // EXPECT_EQ's sibling EXPECT_EXIT runs each read in a child process. If the read blocks, alarm
    // ends the child with SIGALRM after 10 seconds, which is not exit code 0. A refusal prints the
    // Error's message, matched against "not a regular file", then exits with 0. A read that
    // returns normally exits with 1.
    for (const char* name : {"fifo.zkn", "zero.zkn"})
        EXPECT_EXIT(
            {
                ::alarm(10);
                try {
                    readGraphFile(dir.string() + "/", name);
                } catch (const Error& e) {
                    std::fprintf(stderr, "%s\n", e.what());
                    std::_Exit(0);
                }
                std::_Exit(1);
            },
            ::testing::ExitedWithCode(0), std::string(name) + ": not a regular file")
            << name;
}
