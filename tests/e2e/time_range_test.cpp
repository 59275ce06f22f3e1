// Times at the edge of the range of a double (docs/traces.md). A trace whose times are too
// large for their differences (delays, jitter) to be numbers is refused at load, naming the
// file and the line, whatever its format and with an interval too; times up to that bound
// load, and every graph data, graph statistics and information file written of them holds
// numbers only.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <limits>
#include <regex>
#include <sstream>

using namespace zktest;

namespace {

// The largest time a trace may hold either way, and a number as a trace writes it.
const double kBound = std::numeric_limits<double>::max() / 4;
std::string text(double x) {
    char buf[32];
    return std::string(buf, std::to_chars(buf, buf + sizeof buf, x).ptr);
}

std::string wiredLine(char event, double t, int from, int to, int id) {
    return std::string(1, event) + " " + text(t) + " " + std::to_string(from) + " " + std::to_string(to) +
           " cbr 500 ------- 1 " + std::to_string(from) + ".0 " + std::to_string(to) + ".0 " + std::to_string(id) +
           " " + std::to_string(id) + "\n";
}
std::string newLine(char event, double t, int node, const char* level, int id, const char* mac = "0") {
    return std::string(1, event) + " -t " + text(t) + " -Hs " + std::to_string(node) + " -Hd 2 -Ni " +
           std::to_string(node) + " -Nl " + level + " -Nw --- -Ma 0 -Md 0 -Ms " + mac +
           " -Mt 800 -Is 0.0 -Id 2.0 -It cbr -Il 512 -If 0 -Ii " + std::to_string(id) + " -Iv 32 -Pn cbr -Pi " +
           std::to_string(id) + " -Pf 0 -Po 2 \n";
}
std::string oldLine(double t, int id) {
    return "s " + text(t) + " _0_ AGT  --- " + std::to_string(id) + " cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [" +
           std::to_string(id) + "] 0 0\n";
}
std::string ownLine(double t, int id) {
    return "s " + text(t) + " 0 AGT " + std::to_string(id) + " cbr            512 0 0 1 0 0\n";
}

// The labels of every graph command and information panel (ui/menus.tsv).
struct Commands {
    std::vector<std::string> graphs, panels;
};
Commands commands() {
    Commands c;
    std::istringstream in(readFile(sourcePath("ui/menus.tsv")));
    std::string line;
    std::getline(in, line);   // the column names
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string tag, label, window, menu;
        std::getline(row, tag, '\t');
        std::getline(row, label, '\t');
        std::getline(row, window, '\t');
        std::getline(row, menu, '\t');
        const std::string top = menu.substr(0, menu.find('/'));
        if (window == "graphs" && (top == "wykresy2d" || top == "wykresy3d" || top == "histograms"))
            c.graphs.push_back(label);
        if (window == "stats" && menu == "info" && !label.starts_with("Save") && !label.starts_with("Automatic"))
            c.panels.push_back(label);
    }
    return c;
}

} // namespace

TEST(TimeRange, TimesWhoseDifferencesOverflowAreRefusedNamingTheLine) {
    // a packet sent at -1.7e308 and received at 1.7e308 would be delayed by more than the
    // largest double
    const double far = 1.7e308, past = 5e307;   // past: beyond the bound, inside an interval to 1e308
    struct Case {
        const char* what;
        std::string trace;
        std::vector<std::string> interval = {};
        long line;
        double time;
    };
    const Case cases[] = {
        {.what = "wired", .trace = wiredLine('+', -far, 0, 1, 0) + wiredLine('r', far, 0, 1, 0), .line = 1,
         .time = -far},
        {.what = "wired, an interval", .trace = wiredLine('+', 0.1, 0, 1, 0) + wiredLine('r', past, 0, 1, 0),
         .interval = {"0", "1e308"}, .line = 2, .time = past},
        {.what = "new wireless", .trace = newLine('s', 0.1, 0, "AGT", 0) + newLine('r', far, 2, "AGT", 0, "1"),
         .line = 2, .time = far},
        {.what = "new wireless, an interval",
         .trace = newLine('s', 0.1, 0, "AGT", 0) + newLine('r', past, 2, "AGT", 0, "1"), .interval = {"0", "1e308"},
         .line = 2, .time = past},
        {.what = "old wireless", .trace = oldLine(0.1, 0) + oldLine(-far, 1), .line = 2, .time = -far},
        {.what = "own format", .trace = "zelkornfmt\n" + ownLine(far, 0) + ownLine(0.1, 1), .line = 2, .time = far},
        {.what = "own format, an interval", .trace = "zelkornfmt\n" + ownLine(0.1, 0) + ownLine(past, 1),
         .interval = {"0", "1e308"}, .line = 3, .time = past},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}};
        o.config = "PRECISION=10\n";
        o.inputs["t.tr"] = c.trace;
        std::vector<std::string> words = {"t.tr"};
        words.insert(words.end(), c.interval.begin(), c.interval.end());
        const RunResult r = runZelkorn(words, o);
        EXPECT_EQ(r.exitCode, 0) << c.what;
        char time[32];
        std::snprintf(time, sizeof time, "%.6g", c.time);
        EXPECT_TRUE(r.out.ends_with("ERROR: Cannot read the file!\n" + r.dir + "/t.tr, line " + std::to_string(c.line) +
                                    ": the time " + time + " lies outside the times read, -4.49423e+307 to "
                                    "4.49423e+307 s: a delay or a jitter of such times would be no number\n"))
            << c.what << "\n" << r.out;
    }
}

TEST(TimeRange, EveryOutputOfTimesUpToTheBoundHoldsNumbersOnly) {
    // Packets sent at one end of the range and received at the other, either way, so that
    // delays reach half the largest double and a jitter the largest double itself; sums of
    // them, their squares and the mean of two of them would overflow.
    std::string wired;
    const std::pair<double, double> ends[] = {{-kBound, kBound}, {kBound, -kBound}, {-kBound, kBound},
                                              {0.2, 1e200}, {kBound, -kBound}};
    int id = 0;
    for (const auto& [sent, received] : ends) {
        wired += wiredLine('+', sent, 0, 1, id) + wiredLine('-', sent, 0, 1, id) + wiredLine('r', received, 0, 1, id);
        wired += wiredLine('+', received, 1, 0, id + 10) + wiredLine('-', received, 1, 0, id + 10) +
                 wiredLine('r', sent, 1, 0, id + 10);
        ++id;
    }
    // the same in a wireless network of three nodes, node 1 forwarding
    std::string wireless = "new format\n";
    const double forward[][3] = {{-kBound, -kBound / 2, kBound}, {kBound, kBound / 2, -kBound},
                                 {0.2, 0.5, 1e200}, {-kBound, 0, kBound}};
    id = 0;
    for (const auto& t : forward) {
        wireless += newLine('s', t[0], 0, "AGT", id) + newLine('r', t[1], 1, "RTR", id) +
                    newLine('f', t[1], 1, "RTR", id) + newLine('r', t[2], 2, "AGT", id, "1");
        ++id;
    }
    const Commands all = commands();
    const std::string options = ",CN: 1,ON: 0,TIL: 1e307,SPAK: cbr,ACK: cbr";
    std::string script = "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE GRAPHS STATISTICS: ON\n%\n%\n%\n%\nGRAPHS\n";
    for (const std::string& g : all.graphs) script += g + options + "\n";
    script += "NETWORK INFORMATION\n";
    for (const std::string& p : all.panels) script += p + options + "\n";
    const std::regex noNumber("(^|[^a-z])(inf|nan)([^a-z]|$)", std::regex::icase);
    for (const auto& [what, trace] : {std::pair{"wired", wired}, std::pair{"new wireless", wireless}}) {
        RunOptions o;
        o.config = "PRECISION=10\n";
        o.inputs = {{"t.tr", trace}, {"all.zks", script}};
        o.timeout = std::chrono::seconds(120);
        const RunResult r = runZelkorn({"t.tr", "-script", "all.zks"}, o);
        ASSERT_EQ(r.exitCode, 0) << what << "\n" << r.out;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << what << "\n" << r.out;
        size_t written = 0;
        for (const std::string& f : r.files()) {
            if (!f.ends_with(".zkn")) continue;
            ++written;
            EXPECT_FALSE(std::regex_search(r.file(f), noNumber)) << what << ": " << f << "\n" << r.file(f);
        }
        // a data and a statistics file per graph, and the information files
        EXPECT_GE(written, 2 * all.graphs.size()) << what;
    }
}

TEST(TimeRange, StatisticsOfValuesWhoseSquaresOverflowAreTheirTrueValues) {
    // receive times 0.2 and 1e200: the deviations from their mean, 5e199, square past the
    // largest double; the standard deviation is 1e200 / sqrt(2)
    RunOptions o;
    o.config = "PRECISION=10\n";
    o.inputs["t.tr"] = wiredLine('+', 0.1, 0, 1, 0) + wiredLine('r', 0.2, 0, 1, 0) + wiredLine('+', 0.1, 0, 1, 1) +
                       wiredLine('r', 1e200, 0, 1, 1);
    o.inputs["s.zks"] = "CLOSE PROGRAM WHEN FINISHED: ON\nSAVE GRAPHS STATISTICS: ON\n%\n%\n%\n%\nGRAPHS\n"
                        "Cumulative count of received packets in network,\n";
    const RunResult r = runZelkorn({"t.tr", "-script", "s.zks"}, o);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string stats = r.file("t.tr-STATS-Cumulative count of received packets in network X_time.zkn");
    auto value = [&](const std::string& label) {
        const size_t at = stats.find(label);
        return at == std::string::npos ? 0.0 : std::stod(stats.substr(at + label.size()));
    };
    EXPECT_DOUBLE_EQ(value("Standard deviation: "), 1e200 / std::sqrt(2.0)) << stats;
    EXPECT_DOUBLE_EQ(value("Average: "), 5e199) << stats;
    EXPECT_DOUBLE_EQ(value("Median: "), 5e199) << stats;
}
