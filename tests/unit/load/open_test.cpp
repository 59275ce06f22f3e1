#include "load/convert_load.h"
#include "load/open.h"
#include "load/source.h"
#include "load/ownformat.h"
#include "load_support.h"
#include "platform/dialogs.h"
#include "platform/parallel.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <unistd.h>

using namespace zk;
using zktest::FakeWindows;

namespace {

struct Loader : ::testing::Test {
    SharedState s;
    FakeWindows w{s};
    std::string dir = zktest::makeTempDir() + "/";

    void SetUp() override {
        zktest::startState(s);
        clearDialogAnswers();
        setTraceConverter(nullptr);
        std::filesystem::copy_file(zktest::fixture("wired_drops.tr"), dir + "wired_drops.tr");
    }
    void TearDown() override { setTraceConverter(nullptr); }

    // Runs the open command; returns what it printed.
    std::string open(const std::string& name) {
        testing::internal::CaptureStdout();
        otworz_plik(s, w.main, name);
        return testing::internal::GetCapturedStdout();
    }
    std::string openFromDialog(const std::string& name) {
        s.OPLIK = 0;
        queueDialogAnswer(ChosenFile{name, dir});
        return open("");
    }
};

} // namespace

TEST_F(Loader, WiredTraceFromTheCommandLine) {
    s.PLIKSKRYPT = "run.zks";
    EXPECT_EQ(open(dir + "wired_drops.tr"), "");
    EXPECT_EQ(s.TRACEFORMAT, 1);
    EXPECT_EQ(s.MAC, 0);
    EXPECT_EQ(s.cols.rows(), 534u);
    EXPECT_EQ(s.LNOD, 4);
    EXPECT_EQ(s.PAKIETY, (std::vector<std::string>{"cbr            ", "tcp            ", "ack            "}));
    EXPECT_EQ(s.rozpak, "-40|-500|-1040");
    EXPECT_EQ(s.katalog, dir);
    EXPECT_EQ(s.plik, "wired_drops.tr");
    EXPECT_EQ(s.TSTART, 0.1);
    EXPECT_DOUBLE_EQ(*s.TEND, s.cols.C2.back());
    EXPECT_EQ(s.PLIKINT, 0);
    EXPECT_EQ(s.FLOWID, 1);
    EXPECT_EQ(s.TRACELEVEL, (std::vector<std::string>{""}));
    EXPECT_EQ(s.PKTLIST, (std::vector<std::string>{"cbr            ", "tcp            ", "ack            "}));
    // the windows
    EXPECT_EQ(w.graph["figure1"].string(), "Graphs  " + dir + "wired_drops.tr");
    EXPECT_EQ(w.stats["figure1"].string(), "Network information  " + dir + "wired_drops.tr");
    EXPECT_EQ(w.stats["lnod"].string(), "4");
    EXPECT_EQ(w.main["nodran"].string(), "0-3");
    EXPECT_EQ(w.main["fidtxt"].string(), "1-2");
    EXPECT_EQ(w.main["flowid"].string(), "1");
    EXPECT_TRUE(w.main["flowid"].enabled());
    EXPECT_FALSE(w.main["stracelevel"].enabled());
    EXPECT_EQ(w.main["listapak"].string(), s.pole);
    EXPECT_EQ(w.main["czasmin"].string(), ">=0.1");
    EXPECT_EQ(w.main["starttime"].string(), "0.1");
    EXPECT_EQ(w.main["bandinterval"].string(), "1");
    EXPECT_TRUE(w.graph["wykresy2d"].enabled());
    EXPECT_TRUE(w.stats["info"].enabled());
    EXPECT_EQ(w.calls, (std::vector<std::string>{"check_info 2", "skrypt"}));
}

// The path on show in the titles and the file label is shown as a message shows it: a line
// feed in the name breaks no title, an override turns no name around; the trace's own name
// stays as it is, for the files named from it.
TEST_F(Loader, APathWithControlsShowsEscapedInTheTitlesAndTheFileLabel) {
    const std::string name = "e\x1b[31mred\xe2\x80\xae\nx.tr";
    std::filesystem::copy_file(dir + "wired_drops.tr", dir + name);
    EXPECT_EQ(open(dir + name), "");
    const std::string shown = dir + "e\\x1b[31mred\\xe2\\x80\\xae\\x0ax.tr";
    EXPECT_EQ(w.graph["figure1"].string(), "Graphs  " + shown);
    EXPECT_EQ(w.stats["figure1"].string(), "Network information  " + shown);
    EXPECT_EQ(w.main["nazwa_pliku"].string(), shown);
    EXPECT_EQ(s.plik, name);
    EXPECT_EQ(s.katalog, dir);
}

TEST_F(Loader, IntervalRules) {
    // a start with two times: cut whatever timeint shows; PLIKINT stays 1
    s.TSTART = 0.2;
    s.TEND = 0.3;
    s.PLIKINT = 1;
    open(dir + "wired_drops.tr");
    ASSERT_FALSE(s.cols.empty());
    EXPECT_GE(s.cols.C2.front(), 0.2);
    EXPECT_LE(s.cols.C2.back(), 0.3);
    EXPECT_EQ(s.PLIKINT, 1);
    EXPECT_EQ(s.TSTART, s.cols.C2.front());   // clipped to the kept events
    const size_t cutRows = s.cols.rows();

    // Open with timeint unchecked: the whole trace, PLIKINT 0
    openFromDialog("wired_drops.tr");
    EXPECT_EQ(s.cols.rows(), 534u);
    EXPECT_EQ(s.PLIKINT, 0);

    // Open with timeint checked: the interval in force cuts the new trace, PLIKINT 1
    w.main["timeint"].setChecked(true);
    s.TSTART = 0.2;
    s.TEND = 0.3;
    openFromDialog("wired_drops.tr");
    EXPECT_EQ(s.cols.rows(), cutRows);
    EXPECT_EQ(s.PLIKINT, 1);
}

TEST_F(Loader, FailedLoadsChangeNothing) {
    open(dir + "wired_drops.tr");
    const TraceColumns before = s.cols;
    const std::string title = w.graph["figure1"].string();
    w.calls.clear();
    auto unchanged = [&](const char* what) {
        EXPECT_EQ(s.cols.C2, before.C2) << what;
        EXPECT_EQ(s.cols.C8, before.C8) << what;
        EXPECT_EQ(s.TRACEFORMAT, 1) << what;
        EXPECT_EQ(s.plik, "wired_drops.tr") << what;
        EXPECT_EQ(w.graph["figure1"].string(), title) << what;
        EXPECT_TRUE(w.calls.empty()) << what;
    };

    EXPECT_EQ(open(dir + "missing.tr"),
              "ERROR: Cannot open the file!\nCannot open " + dir + "missing.tr: No such file or directory.\n");
    unchanged("missing file");

    s.OPLIK = 0;
    queueDialogAnswer(std::nullopt);
    EXPECT_EQ(open(""), "");
    unchanged("cancelled dialog");

    // no event in the interval
    s.OPLIK = 1;
    s.PLIKINT = 1;
    s.TSTART = 50;
    s.TEND = 60;
    zktest::writeFile(dir + "other.tr", "+ 1 0 1 cbr 1 ------- 1 0.0 1.0 0 0\n");
    EXPECT_EQ(open(dir + "other.tr"), "ERROR: No data! Choose another time interval.\n");
    unchanged("no data");
    EXPECT_EQ(s.TSTART, 50);

    // a misfit line: message 7 and the error text naming the file and the line
    s.PLIKINT = 0;
    s.TSTART = s.TEND = -1;
    zktest::writeFile(dir + "bad.tr", "+ 1 0 1 cbr 1 ------- 1 0.0 1.0 0 0\n- 1 0 1 cbr 1 ------- x 0.0 1.0 0 0\n");
    EXPECT_EQ(open(dir + "bad.tr"),
              "ERROR: Cannot read the file!\n" + dir + "bad.tr, line 2: the flow id field \"x\" is not a number\n");
    unchanged("misfit line");

    // a format no reader knows yet: unreadable
    zktest::writeFile(dir + "wireless.tr", "s 1.0 _0_ AGT --- 0 cbr 512 [0 0 0 0] ------- [0:0 1:0 32 0] [0] 0 0\n");
    EXPECT_EQ(open(dir + "wireless.tr").substr(0, 29), "ERROR: Cannot read the file!\n");
    unchanged("unknown format");

    // an empty file
    zktest::writeFile(dir + "empty.tr", "");
    EXPECT_EQ(open(dir + "empty.tr").substr(0, 29), "ERROR: Cannot read the file!\n");
    unchanged("empty file");
}

TEST_F(Loader, OwnFormatAndConvertedTraces) {
    std::string records =
        "s 1.5 0 AGT 1 cbr            512 0 0 2 0 1\n"
        "r 1.6 2 MAC 1 cbr            532 0 0 2 0 1\n";
    zktest::writeFile(dir + "own.tr", "zelkornfmt ip\n" + records);
    open(dir + "own.tr");
    EXPECT_EQ(s.TRACEFORMAT, 2);
    EXPECT_EQ(s.MAC, 1);
    EXPECT_EQ(s.cols.rows(), 2u);
    EXPECT_EQ(s.TRACELEVEL, (std::vector<std::string>{"AGT", "MAC"}));
    EXPECT_EQ(w.main["stracelevel"].string(), "AGT|MAC");
    EXPECT_TRUE(w.main["stracelevel"].enabled());
    EXPECT_EQ(w.main["fidtxt"].string(), "N/A");
    EXPECT_FALSE(w.main["flowid"].enabled());
    EXPECT_EQ(s.FID, (std::vector<double>{-1}));
    EXPECT_EQ(s.FLOWID, -1);

    // other formats go to the converter, with the format their marker line tells
    std::vector<TraceFormat> asked;
    setTraceConverter([&](SharedState&, const ConvertJob& job) {
        asked.push_back(job.format);
        return parseOwnRecords(records.data(), records.data() + records.size());
    });
    struct Case { const char* first; TraceFormat format; };
    const Case cases[] = {
        {"mixed12\n", TraceFormat::mixedOld},
        {"mixed13\n", TraceFormat::mixedNew},
        {"r -t 1.0 -Hs 0 -Hd -2 -Ni 0\n", TraceFormat::newWireless},
        {"s 1.0 _0_ AGT --- 0 cbr 512 [0 0 0 0]\n", TraceFormat::oldWireless},
    };
    for (const Case& k : cases) {
        zktest::writeFile(dir + "conv.tr", k.first);
        open(dir + "conv.tr");
        ASSERT_EQ(asked.size(), static_cast<size_t>(&k - cases + 1));
        EXPECT_EQ(asked.back(), k.format) << k.first;
        EXPECT_EQ(s.plik, "conv.tr");
    }
    // a converter that finds no data, without an interval: the file holds no trace events
    setTraceConverter([](SharedState&, const ConvertJob&) { return TraceColumns{}; });
    EXPECT_EQ(open(dir + "conv.tr"), "ERROR: The file " + dir + "conv.tr holds no trace events!\n");
}

// A trace of several megabytes is read in chunks on several threads. When it gets shorter
// while they read it, the error of a reading thread ends the load like any other: message 7
// and its text, and the trace loaded before stays.
TEST_F(Loader, ATraceThatShrinksWhileItIsReadFailsTheLoadAndKeepsTheTraceBefore) {
    if (coreCount() < 2) GTEST_SKIP() << "one core: the trace is read on one thread";
    open(dir + "wired_drops.tr");
    const TraceColumns before = s.cols;
    auto grow = [](const std::string& head, const std::string& body) {
        std::string text = head;
        while (text.size() < (size_t{4} << 20)) text += body;
        return text;
    };
    struct Case {
        const char* what;
        std::string name, text;
        bool converted;
    };
    const Case cases[] = {
        {.what = "a wired trace", .name = "wired.tr",
         .text = grow("", zktest::readFile(zktest::fixture("wired_drops.tr"))), .converted = false},
        {.what = "an own-format file", .name = "own.tr",
         .text = grow("zelkornfmt\n", "s 1.5 0 AGT 1 cbr            512 0 0 2 0 1\n"), .converted = false},
        {.what = "an old-format wireless trace", .name = "wireless.tr",
         .text = grow("", zktest::readFile(zktest::fixture("wireless/dsr_old.tr"))), .converted = true},
    };
    for (const Case& c : cases) {
        const std::string path = dir + c.name;
        zktest::writeFile(path, c.text);
        setTraceConverter(c.converted ? TraceConverter(convertForLoad) : TraceConverter(nullptr));
        // the first read past the middle, on whichever thread takes that part, cuts the file to
        // a quarter (a busy machine may leave every part to the calling thread)
        std::atomic<bool> cut{false};
        setReadSeam([&](const std::string& p, size_t offset) {
            if (p != path || offset < c.text.size() / 2) return;
            if (!cut.exchange(true)) (void)::truncate(path.c_str(), static_cast<off_t>(c.text.size() / 4));
        });
        const std::string out = open(path);
        setReadSeam(nullptr);
        EXPECT_TRUE(cut) << c.what;
        EXPECT_EQ(std::filesystem::file_size(path), c.text.size() / 4) << c.what;
        EXPECT_TRUE(out.starts_with("ERROR: Cannot read the file!\nCannot read " + path + ": the file got shorter"))
            << c.what << "\n" << out;
        EXPECT_EQ(s.cols.C2, before.C2) << c.what;
        EXPECT_EQ(s.plik, "wired_drops.tr") << c.what;
    }
}
