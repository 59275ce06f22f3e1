// Information files: names with their titles and option tags, contents, and failures.
#include "world.h"

#include "platform/error.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

using namespace zk;
using namespace zk::test;
namespace fs = std::filesystem;

namespace {

// Each test gets a fresh World with every row selected, its own temporary folder as the
// information-file folder and the trace name out.tr, so everything the panels write lands in dir,
// where files() and read() look for it.
struct Files : ::testing::Test {
    World w;
    fs::path dir;
    void SetUp() override {
        w.selectAll();
        dir = zktest::makeTempDir();
        // The folder ends in a slash because infoFileName's result starts with katalog and name()
        // cuts exactly katalog.size() characters, which leaves the bare file name that the tests
        // compare.
        w.s.katalog = dir.string() + "/";
        w.s.plik = "out.tr";
        // A single wired reception row, so the trace the panels select from is not empty.
        Trace(w.s.cols).wired('r', 1.0, 0, 1, "tcp", 40, 1, 0, 1, 1);
        w.s.TRACEFORMAT = 1;
        w.s.MAC = 0;
        // Saving starts on, so toggles and zapisz_info write files.
        // NothingIsWrittenWhileSavingIsOff turns it off again.
        w.stats["zapisuj_info"].setChecked(true);
        w.oneSampleMeasures();
    }
    // A set, so comparisons hold whatever order the directory lists its entries in.
    std::set<std::string> files() const {
        std::set<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
        return out;
    }
    std::string read(const std::string& name) const {
        std::ifstream f(dir / name);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
    // Maps a panel's menu item to its file name through panelByItem and infoFileName, without the
    // folder.
    std::string name(const std::string& item) {
        std::string full = infoFileName(w.s, panelByItem(item));
        return full.substr(w.s.katalog.size());
    }
    void on(const std::string& item) { w.stats[item].setChecked(true); }
};

// ST_ and ET_ carry TSTART and TEND while timeint is checked. ON_5 (STARTWEZ) appears with the
// start-node filter only on the panels whose title names a single node, since the pair titles
// already name node 5.
TEST_F(Files, TitlesAndTagsOfEveryPanel) {
    w.s.AKTWEZ = 3;
    w.s.STARTWEZ = 5;
    w.s.CHECK.set(Switch::StartNodeFilter, 1);
    w.main["timeint"].setChecked(true);
    w.s.TSTART = 0;
    w.s.TEND = 12.5;
    EXPECT_EQ(name("syminfo"), "out.tr-Simulation info ST_0 ET_12.5.zkn");
    EXPECT_EQ(name("wezinfo"), "out.tr-node 3 info ON_5 ST_0 ET_12.5.zkn");
    EXPECT_EQ(name("nodedelays"), "out.tr-Delays between node 3 and node 5 ST_0 ET_12.5.zkn");
    // This title ends in a space, so its tags follow two spaces, and an untagged name keeps a
    // space before .zkn, as net_rtt's name below shows.
    EXPECT_EQ(name("hopnetnr"), "out.tr-Average number of intermediate nodes for the whole network  ST_0 ET_12.5.zkn");
    EXPECT_EQ(name("proc"), "out.tr-Processing times at node 3 ON_5 ST_0 ET_12.5.zkn");
    // With the interval box and the start-node filter both off, the names get no tags.
    w.main["timeint"].setChecked(false);
    w.s.CHECK.set(Switch::StartNodeFilter, 0);
    EXPECT_EQ(name("net_rtt"), "out.tr-Simulation RTT .zkn");
    EXPECT_EQ(name("hopnr"), "out.tr-Average number of intermediate nodes between node 3 and node 5.zkn");
    EXPECT_EQ(name("netproc"), "out.tr-Simulation processing times at intermediate nodes.zkn");
    EXPECT_EQ(name("simdelays"), "out.tr-Simulation end2end delays.zkn");
    EXPECT_EQ(name("wez_rtt"), "out.tr-RTT between node 3 and node 5.zkn");
}

TEST_F(Files, OptionTagsInTheirOrder) {
    // Packet types are padded entries. pole marks each with + (selected) or - and separates them
    // with |. The PT_ tag lists only the + entries, trimmed and space-separated ("tcp ack"), and
    // rozpak does the same for the sizes in PS_.
    w.s.PAKIETY = {"tcp            ", "tcpack         ", "ack            "};
    w.s.pole = "+tcp            |-tcpack         |+ack            ";
    w.s.PAKROZ = {40, 400, 1040};
    w.s.rozpak = "+40|-400|+1040";
    w.s.CHECK = zktest::switchesOn({Switch::PacketTypeFilter, Switch::PacketSizeFilter, Switch::Turbo});
    w.s.FLOWID = 2;
    w.main["flowidoption"].setChecked(true);
    w.main["liczpakietraz"].setChecked(true);
    w.main["directcon"].setChecked(true);
    w.s.AKTWEZ = 1;
    // With PREC 3, TSTART 1.23456 shows as 1.23 and TEND 20 as 20.
    w.s.PREC = 3;
    w.main["timeint"].setChecked(true);
    w.s.TSTART = 1.23456;
    w.s.TEND = 20;
    // The tags come in a fixed order: PT_, ST_, ET_, DC, FID_, then IDx1 or TM, then PS_. DC shows
    // only on the node panel, and the delay panel shows TM where the information panels show IDx1.
    EXPECT_EQ(name("syminfo"), "out.tr-Simulation info PT_tcp ack ST_1.23 ET_20 FID_2 IDx1 PS_40 1040.zkn");
    EXPECT_EQ(name("wezinfo"), "out.tr-node 1 info PT_tcp ack ST_1.23 ET_20 DC FID_2 IDx1 PS_40 1040.zkn");
    EXPECT_EQ(name("simdelays"), "out.tr-Simulation end2end delays PT_tcp ack ST_1.23 ET_20 FID_2 TM PS_40 1040.zkn");
    // nothing selected
    w.s.pole = "-tcp            |-tcpack         |-ack            ";
    w.s.rozpak = "-40|-400|-1040";
    w.main["timeint"].setChecked(false);
    EXPECT_EQ(name("syminfo"), "out.tr-Simulation info PT_empty FID_2 IDx1 PS_empty.zkn");
    // a wireless trace never has the flow-id tag
    w.s.TRACEFORMAT = 2;
    EXPECT_EQ(name("syminfo"), "out.tr-Simulation info PT_empty IDx1 PS_empty.zkn");
}

// A packet type taken from the trace may hold path separators. Its slashes become underscores, so
// the file is still created inside katalog.
TEST_F(Files, NamesFromTheTraceStayInTheTracesFolder) {
    w.s.PAKIETY = {"../../x        "};
    w.s.pole = "+../../x        ";
    w.s.CHECK.set(Switch::PacketTypeFilter, 1);
    EXPECT_EQ(name("syminfo"), "out.tr-Simulation info PT_.._.._x.zkn");
}

// STL_ and DTL_ take TRACELEVEL entries by the stracelevel and dtracelevel values (1 gives AGT, 2
// gives RTR). SPAK_ and ACK_ take trimmed PAKIETY entries by sentpkt and ackpkt. These tags appear
// only while the panel's own computation runs.
TEST_F(Files, LevelAndRttTagsOnlyWhileTheirComputationRuns) {
    w.s.TRACEFORMAT = 2;
    w.s.TRACELEVEL = {"AGT", "RTR"};
    w.s.PAKIETY = {"tcp            ", "ack            "};
    w.main["stracelevel"].setValue(1);
    w.main["dtracelevel"].setValue(2);
    w.main["sentpkt"].setValue(1);
    w.main["ackpkt"].setValue(2);
    // Switching a panel on through togglePanel computes it and, with saving on, writes its file.
    // The second toggle adds a file and leaves the first.
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_EQ(files(), (std::set<std::string>{"out.tr-Simulation end2end delays STL_AGT DTL_RTR.zkn"}));
    togglePanel(w.s, panelByItem("net_rtt"), w.stats);
    EXPECT_EQ(files(), (std::set<std::string>{
                           "out.tr-Simulation end2end delays STL_AGT DTL_RTR.zkn",
                           "out.tr-Simulation RTT  STL_AGT DTL_RTR SPAK_tcp ACK_ack.zkn"}));
    // the save item's own writing: no mode flag, the shorter names
    fs::remove_all(dir);
    fs::create_directories(dir);
    // zapisz_info writes each checked panel without running its computation mode, so the level and
    // RTT tags are absent.
    zapisz_info(w.s, &w.stats);
    EXPECT_EQ(files(), (std::set<std::string>{"out.tr-Simulation end2end delays.zkn",
                                              "out.tr-Simulation RTT .zkn"}));
    // a wired trace never gets the level tags
    w.s.TRACEFORMAT = 1;
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Even a direct call of the delay computation adds no level tags for TRACEFORMAT 1.
    sym_delay(w.s, w.stats);
    EXPECT_TRUE(files().count("out.tr-Simulation end2end delays.zkn"));
}

// Each line is the label widget's text, then the value. Where no label text was set, the label's
// tag shows instead, as with avgnethoprtxt.
TEST_F(Files, OneLinePerFieldWithTheLabelTexts) {
    w.s.PREC = 4;
    w.stats["mind"].setString("Minimal delay [s]:");
    w.stats["maxd"].setString("Maximal delay [s]:");
    w.stats["avgd"].setString("Average delay [s]:");
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_EQ(read("out.tr-Simulation end2end delays.zkn"),
              "Minimal delay [s]: 0.5 (0,1,1)\nMaximal delay [s]: 0.5 (0,1,1)\nAverage delay [s]: 0.5\n");
    togglePanel(w.s, panelByItem("hopnetnr"), w.stats);
    EXPECT_EQ(read("out.tr-Average number of intermediate nodes for the whole network .zkn"),
              "avgnethoprtxt: 1\navgnethopftxt: 1\n");
    // the simulation panel writes its sixteen lines in the file order
    togglePanel(w.s, panelByItem("syminfo"), w.stats);
    std::string sim = read("out.tr-Simulation info.zkn");
    EXPECT_EQ(std::count(sim.begin(), sim.end(), '\n'), 16);
    // rfind with position 0 is a prefix test: the first three lines must be exactly these,
    // including text2's empty value.
    EXPECT_EQ(sim.rfind("text1: 0\ntext2: \ntext3: 1\n", 0), 0u) << sim;
}

TEST_F(Files, NothingIsWrittenWhileSavingIsOff) {
    w.stats["zapisuj_info"].setChecked(false);
    // With saving off, this toggle switches simdelays on and the save call runs, yet neither
    // writes a file.
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    on("syminfo");
    zapisz_info(w.s, &w.stats);
    EXPECT_TRUE(files().empty());
    // switching a panel off writes nothing either
    w.stats["zapisuj_info"].setChecked(true);
    // This toggle switches simdelays off again, which never writes.
    togglePanel(w.s, panelByItem("simdelays"), w.stats);
    EXPECT_TRUE(files().empty());
}

TEST_F(Files, EveryCallWritesEveryPanelOnShowAndOverwrites) {
    on("syminfo");
    on("hopnetnr");
    // A leftover file under the same name is replaced, not appended to.
    std::ofstream(dir / "out.tr-Simulation info.zkn") << "stale\n";
    zapisz_info(w.s, &w.stats);
    EXPECT_EQ(files().size(), 2u);
    EXPECT_EQ(read("out.tr-Simulation info.zkn").find("stale"), std::string::npos);
}

// Panels are written in panel order, and the first failing write throws at once: the file before
// it stays, the panel after it gets no file.
TEST_F(Files, UnwritableFileStopsTheCallAfterTheEarlierPanels) {
    on("syminfo");
    on("wezinfo");
    on("simdelays");
    // a directory in the way of the node panel's file
    fs::create_directory(dir / "out.tr-node 0 info.zkn");
    EXPECT_THROW(zapisz_info(w.s, &w.stats), Error);
    EXPECT_TRUE(files().count("out.tr-Simulation info.zkn"));
    EXPECT_FALSE(files().count("out.tr-Simulation end2end delays.zkn"));
    // the delay panel's computation fails the same way and leaves DELAY at 0
    EXPECT_THROW(sym_delay(w.s, w.stats), Error);
    EXPECT_EQ(val(w.s.DELAY), 0);
}

// The error text starts with the full path and ends with ": " plus the system's text for the
// failure and a full stop.
TEST_F(Files, WriteErrorsNameTheSystemsReason) {
    on("syminfo");
    struct Case {
        const char* what;
        std::string katalog, plik;
        const char* reason;
    };
    // Made before the cases so the third case's file name already exists as a folder.
    fs::create_directory(dir / "in the way.tr-Simulation info.zkn");
    const Case cases[] = {
        {.what = "a folder that does not exist", .katalog = (dir / "gone").string() + "/", .plik = "out.tr",
         .reason = "No such file or directory"},
        {.what = "a name longer than the file system takes", .katalog = dir.string() + "/",
         .plik = std::string(300, 'n') + ".tr", .reason = "File name too long"},
        {.what = "a folder in the way", .katalog = dir.string() + "/", .plik = "in the way.tr",
         .reason = "Is a directory"},
    };
    for (const Case& c : cases) {
        w.s.katalog = c.katalog;
        w.s.plik = c.plik;
        try {
            zapisz_info(w.s, &w.stats);
            // ADD_FAILURE records the failure without stopping, so the remaining cases still run.
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            const std::string text = e.what();
            EXPECT_TRUE(text.starts_with("Cannot write the information file " + c.katalog + c.plik)) << text;
            EXPECT_TRUE(text.ends_with(std::string(": ") + c.reason + ".")) << c.what << ": " << text;
        }
    }
}

} // namespace
