// The steps of a load called on their own: the normalised copy of a wired trace, the cut to
// the interval and the own-format records read into the columns. What each writes, read back,
// gives the columns the load reads.
#include "load/commands.h"
#include "load/derive.h"
#include "load/open.h"
#include "load/ownformat.h"
#include "load/steps.h"
#include "load/wired.h"
#include "load_support.h"
#include "same_columns.h"
#include "tests/support/error_of.h"
#include "tests/support/normalised_wired.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

using namespace zk;
using zktest::errorOf;
using zktest::expectSameColumns;
using zktest::FakeWindows;
namespace fs = std::filesystem;

namespace {

// Hand-written wired lines for what the normalisation does with each kind of line.
const char* const kHandWritten =
    "+ 0.5 0 1 tcp 1000 ------- 1 0.0 3.1 0 0\r\n"                // 11 blanks: its own line end stays
    "v 0.6 eval {set sim_annotation}\n"                           // no event
    "+x 0.7 0 1 tcp 40 ------- 1 0.0 3.1 0 1\n"                   // no blank second: no event
    "r 0.8 1 2 abcdefghijklmno 1000 ------- 1 0.0 3.1 0 0\n"      // a type of 15 characters
    "d 0.9 1 2 tcp 1000 ------- 1 0.0 3.1 0 0 1 2 3 4\n"          // 16 fields: cut after the twelfth
    "- 1.0 1 2 ack 40 ------- 1 3.1 0.0 0 2";                     // the last line, no line feed
const char* const kHandWrittenNormalised =
    "+ 0.5 0 1 tcp            1000 ------- 1 0.0 3.1 0 0\r\n"
    "r 0.8 1 2 abcdefghijklmno 1000 ------- 1 0.0 3.1 0 0\n"
    "d 0.9 1 2 tcp            1000 ------- 1 0.0 3.1 0 0\n"
    "- 1.0 1 2 ack            40 ------- 1 3.1 0.0 0 2";

// The columns of the rows read back from a normalised file, texts in order of first
// appearance as the wired reader keeps them.
TraceColumns columnsOf(const std::vector<zktest::NormalisedRow>& rows) {
    auto index = [](std::vector<std::string>& table, const std::string& text) {
        const auto it = std::find(table.begin(), table.end(), text);
        if (it != table.end()) return static_cast<size_t>(it - table.begin());
        table.push_back(text);
        return table.size() - 1;
    };
    TraceColumns c;
    for (const zktest::NormalisedRow& r : rows) {
        c.C1.push_back(r.event);
        c.C2.push_back(r.time);
        c.C3.push_back(static_cast<int32_t>(r.from));
        c.C4.push_back(static_cast<int32_t>(r.to));
        c.C5.push_back(static_cast<uint16_t>(index(c.types, r.type)));
        c.C6.push_back(static_cast<int32_t>(r.size));
        c.C7.push_back(static_cast<int32_t>(index(c.flags, r.flags)));
        c.C8.push_back(static_cast<int32_t>(r.flow));
        c.C9.push_back(r.source);
        c.C10.push_back(r.destination);
        c.C11.push_back(static_cast<int32_t>(r.sequence));
        c.C12.push_back(static_cast<int32_t>(r.id));
    }
    return c;
}

struct LoadSteps : zktest::LoadingIn<::testing::Test> {
    void SetUp() override {
        LoadingIn::SetUp();
        s.AUTOFORMAT = 1;
    }

    void copy(const std::string& fixture, const std::string& name) {
        fs::copy_file(zktest::fixture(fixture), dir + name, fs::copy_options::overwrite_existing);
    }
    // The normalised copy of katalog + name read back and finished as a wired load finishes
    // its columns; fid takes the flow ids.
    TraceColumns readBack(const std::string& name, std::vector<double>& fid) {
        usun_linie_wired(s, name, dir, "norm.tr");
        TraceColumns c = columnsOf(zktest::readNormalisedWired(zktest::readFile(dir + "norm.tr")));
        fid = deriveWired(c);
        return c;
    }
    // The wired load's columns of the trace, with an interval when given.
    TraceColumns loaded(const std::string& name, std::vector<double>& fid, std::optional<Interval> cut = {}) {
        TraceColumns c = readWiredFile(dir + name, cut);
        fid = deriveWired(c);
        return c;
    }
};

} // namespace

TEST_F(LoadSteps, NormalisedWiredTraceReadsBackAsTheLoadsColumns) {
    struct Case {
        const char* what;
        std::function<void()> make;
        size_t rows;
    };
    const Case cases[] = {
        {"an ns-2 trace with drops", [&] { copy("wired_drops.tr", "t.tr"); }, 534},
        {"the bundled sample", [&] { fs::copy_file(ZK_SOURCE_DIR "/examples/sample.tr", dir + "t.tr"); }, 5079},
        {"hand-written lines of every kind", [&] { zktest::writeFile(dir + "t.tr", kHandWritten); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(dir + "t.tr");
        c.make();
        std::vector<double> fidBack, fidLoaded;
        const TraceColumns back = readBack("t.tr", fidBack);
        const TraceColumns load = loaded("t.tr", fidLoaded);
        EXPECT_EQ(back.rows(), c.rows);
        expectSameColumns(back, load, c.what);
        EXPECT_EQ(fidBack, fidLoaded);
    }
    // the drops of the ns-2 trace are marked alike
    copy("wired_drops.tr", "t.tr");
    std::vector<double> fid;
    const TraceColumns back = readBack("t.tr", fid);
    EXPECT_EQ(std::count(back.C1.begin(), back.C1.end(), 'd'), 22);
    EXPECT_NE(back.C8, std::vector<int32_t>(fid.begin(), fid.end()));
    // line by line as the normalisation gives it
    zktest::writeFile(dir + "t.tr", kHandWritten);
    usun_linie_wired(s, "t.tr", dir, "norm.tr");
    EXPECT_EQ(zktest::readFile(dir + "norm.tr"), kHandWrittenNormalised);
}

TEST_F(LoadSteps, IntervalCutReadsBackAsTheLoadsCut) {
    copy("wired_drops.tr", "t.tr");
    // an own-format file: records of a converted wireless trace after the marker line
    s.DELTEMP = 0;
    copy("wireless/aodv_old_mac.tr", "w.tr");
    open("w.tr");
    zktest::writeFile(dir + "own.zk", "zelkornfmt\n" + zktest::readFile(dir + "temp"));
    s.DELTEMP = 1;
    struct Case {
        const char* what;
        double start, end;
        size_t wiredRows;
    };
    const Case cases[] = {
        {"events at both ends of the interval are kept", 0.107, 0.5, 312},
        {"an interval past the last event", 50, 60, 0},
        {"an interval before the first event", 0, 0.05, 0},
        {"an interval past the end of the trace", 0.8034, 1000, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        s.TSTART = c.start;
        s.TEND = c.end;
        // wired: the cut, normalised, read back
        usun_czas(s, dir + "t.tr", dir);
        std::vector<double> fidBack, fidLoaded;
        const TraceColumns back = readBack("temp", fidBack);
        const TraceColumns load = loaded("t.tr", fidLoaded, Interval{c.start, c.end});
        EXPECT_EQ(back.rows(), c.wiredRows);
        if (c.wiredRows > 0) {
            EXPECT_EQ(back.C2.front(), c.start);
        }
        expectSameColumns(back, load, c.what);
        EXPECT_EQ(fidBack, fidLoaded);
        // own format: the cut read into the columns as records without a marker line
        usun_czas(s, dir + "own.zk", dir);
        s.USUNPLIK = 1;
        s.TRACEFORMAT = 2;
        zmien_kolumny(s, "temp", dir);
        TraceColumns own = readOwnFile(dir + "own.zk", Interval{c.start, c.end});
        deriveWireless(own);
        expectSameColumns(s.cols, own, c.what);
        EXPECT_FALSE(fs::exists(dir + "temp")) << "read and deleted";
    }
    // the records of the whole file
    s.TSTART = 0;
    s.TEND = 1000;
    usun_czas(s, dir + "own.zk", dir);
    EXPECT_EQ(zktest::readFile(dir + "temp"), zktest::readFile(dir + "own.zk").substr(11));
}

TEST_F(LoadSteps, AFirstRecordIsTheFirstRowOnEveryPath) {
    // An own-format file whose first line is a record, as a converted trace kept without a
    // marker line begins, gives that record as its first row on every path that finds where
    // the records begin, whatever the format detection's test for a record (one ".", no "_")
    // says of the line; a marker line is passed over.
    const std::string rest = "s 1.5 0 AGT 1 cbr            512 0 0 2 0 1\n"
                             "r 2.5 2 AGT 1 cbr            512 1 0 2 0 1\n"
                             "s 3.5 0 AGT 2 cbr            512 0 0 2 0 2\n";
    struct Case {
        const char* what;
        std::string first;            // the first line; the three records follow it
        std::vector<double> times;    // of the rows of the whole file
        std::string type;             // of its first row
    };
    const Case cases[] = {
        {.what = "a packet type with an underscore", .first = "s 0.5 0 AGT 0 tfrc_ack       40 0 0 2 0 0\n",
         .times = {0.5, 1.5, 2.5, 3.5}, .type = "tfrc_ack"},
        {.what = "a time without a point", .first = "r 1 2 AGT 0 cbr            512 1 0 2 0 0\n",
         .times = {1, 1.5, 2.5, 3.5}, .type = "cbr"},
        {.what = "a record of neither", .first = "s 0.5 0 AGT 0 ack            40 0 0 2 0 0\n",
         .times = {0.5, 1.5, 2.5, 3.5}, .type = "ack"},
        {.what = "the marker line", .first = "zelkornfmt\n", .times = {1.5, 2.5, 3.5}, .type = "cbr"},
    };
    struct Path {
        const char* what;
        std::function<void()> read;   // into s.cols
        bool cut;                     // to the interval 0 .. 3 s
    };
    auto interval = [&](double start, double end) {
        s.TSTART = start;
        s.TEND = end;
        s.PLIKINT = start == -1 ? 0 : 1;
    };
    const Path paths[] = {
        {"the load of the whole file", [&] { interval(-1, -1); open("own.tr"); }, false},
        {"the load cut to an interval", [&] { interval(0, 3); open("own.tr"); }, true},
        {"usun_czas, and its cut read by zmien_kolumny",
         [&] {
             interval(0, 3);
             usun_czas(s, dir + "own.tr", dir);
             zmien_kolumny(s, "temp", dir);
         },
         true},
        {"zmien_kolumny", [&] { zmien_kolumny(s, "own.tr", dir); }, false},
    };
    for (const Case& c : cases) {
        for (const Path& p : paths) {
            SCOPED_TRACE(std::string(c.what) + ", " + p.what);
            zktest::writeFile(dir + "own.tr", c.first + rest);
            s.cols = TraceColumns{};
            s.TRACEFORMAT = 2;
            EXPECT_EQ(errorOf(p.read), "");
            std::vector<double> times = c.times;
            if (p.cut) times.pop_back();
            EXPECT_EQ(s.cols.C2, times);
            if (!s.cols.empty()) {
                EXPECT_EQ(s.cols.type(0), c.type + std::string(15 - c.type.size(), ' '));
            }
        }
    }
}

TEST_F(LoadSteps, ConvertedTraceReadsBackAsTheLoadsColumns) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        double usunplik;   // as the load leaves it: 0 when "temp" begins with the marker line
    };
    const Case cases[] = {
        {"a wireless trace with MAC-level rows", {"aodv_old_mac.tr"}, 1},
        {"a mixed trace through its node-number copy", {"mixed_old.tr", "mixed_old.tr.ip"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& f : c.files) copy("wireless/" + f, f);
        s.DELTEMP = 0;
        open(c.files.front());
        ASSERT_FALSE(s.cols.empty());
        EXPECT_EQ(s.USUNPLIK, c.usunplik);
        const TraceColumns load = s.cols;
        const double mac = *s.MAC;
        const std::string kept = zktest::readFile(dir + "temp");
        // read again from the kept file: the same columns; "temp" is deleted after the read
        s.cols = TraceColumns{};
        s.MAC = -1;
        s.DELTEMP = 1;
        zmien_kolumny(s, "temp", dir);
        expectSameColumns(s.cols, load, c.what);
        EXPECT_EQ(s.MAC, mac);
        EXPECT_FALSE(fs::exists(dir + "temp"));
        // under another name the file is kept; a first line that is a marker line is passed
        // over, one that is a record is read
        for (const std::string& marker : {std::string(), std::string("zelkornfmt\n")}) {
            zktest::writeFile(dir + "kept.zk", c.usunplik == 0 ? kept : marker + kept);
            s.cols = TraceColumns{};
            zmien_kolumny(s, "kept.zk", dir);
            expectSameColumns(s.cols, load, c.what);
            EXPECT_TRUE(fs::exists(dir + "kept.zk"));
        }
    }
    // with a wired trace loaded its columns are finished: nothing is read or changed
    copy("wired_drops.tr", "t.tr");
    open("t.tr");
    const TraceColumns wired = s.cols;
    const std::vector<double> fid = s.FID;
    zmien_kolumny(s, "kept.zk", dir);
    expectSameColumns(s.cols, wired, "wired");
    EXPECT_EQ(s.FID, fid);
}

TEST_F(LoadSteps, WhatTheStepsRefuse) {
    zktest::writeFile(dir + "t.tr", kHandWritten);
    const std::string trace = kHandWritten;
    s.TSTART = 0;
    s.TEND = 5;
    struct Case {
        const char* what;
        std::function<void()> make;   // the files of the case, besides t.tr
        std::function<void()> step;
        std::string error;
    };
    const Case cases[] = {
        {"the normalised copy under the trace's own name", [] {},
         [&] { usun_linie_wired(s, "t.tr", dir, "t.tr"); },
         "Cannot write " + dir + "t.tr: it is the same file as the trace " + dir +
             "t.tr, which is being read; the trace is left as it is."},
        {"the cut of a trace named temp", [&] { fs::copy_file(dir + "t.tr", dir + "temp"); },
         [&] { usun_czas(s, dir + "temp", dir); },
         "Cannot write " + dir + "temp: it is the same file as the trace " + dir +
             "temp, which is being read; the trace is left as it is."},
        {"a folder whose name does not end in /", [] {}, [&] { usun_linie_wired(s, "t.tr", dir + ".", "n.tr"); },
         "The folder name " + dir +
             ". does not end in \"/\", as a folder's name must here (./ for the current folder)."},
        {"an event line of too few blanks",
         [&] { zktest::writeFile(dir + "b.tr", "+ 0.1 0 1 tcp 40 -------\nr 1 2\n"); },
         [&] { usun_linie_wired(s, "b.tr", dir, "n.tr"); },
         dir + "b.tr, line 1: the line holds 6 blanks, where a wired event line holds 11 (twelve fields) or 12 and "
               "more (the fields after the twelfth are left out)"},
        {"an event line whose time is no number",
         [&] {
             zktest::writeFile(dir + "b.tr", "+ 0.1 0 1 tcp 40 ------- 1 0.0 3.1 0 0\n"
                                             "- nan 0 1 tcp 40 ------- 1 0.0 3.1 0 0\n");
         },
         [&] { usun_czas(s, dir + "b.tr", dir); }, dir + "b.tr, line 2: the time field \"nan\" is not a number"},
        {"no interval", [&] { s.TEND = -1; }, [&] { usun_czas(s, dir + "t.tr", dir); },
         "No time interval is set for usun_czas to cut the trace to."},
        {"a wireless trace, which its conversion cuts", [&] { copy("wireless/aodv_old.tr", "w.tr"); },
         [&] { usun_czas(s, dir + "w.tr", dir); },
         dir + "w.tr is no wired trace and no own-format file (whose first line holds \"zelkornfmt\" or is a record): a "
               "load of its format applies the interval as it converts it."},
        {"records that do not read", [&] { zktest::writeFile(dir + "b.zk", "zelkornfmt\ns 1 0 AGT 0 cbr\n"); },
         [&] { zmien_kolumny(s, "b.zk", dir); }, dir + "b.zk, line 2: the line ends inside the packet type field"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(errorOf(c.step), c.error);
        EXPECT_EQ(zktest::readFile(dir + "t.tr"), trace);
        s.TEND = 5;
    }
    // a link to the trace is a name only: the copy replaces the link, the trace stays
    fs::create_symlink("t.tr", dir + "n.tr");
    usun_linie_wired(s, "t.tr", dir, "n.tr");
    EXPECT_FALSE(fs::is_symlink(dir + "n.tr"));
    EXPECT_EQ(zktest::readFile(dir + "n.tr"), kHandWrittenNormalised);
    EXPECT_EQ(zktest::readFile(dir + "t.tr"), trace);
    // nothing but the trace, the files made, and no file half written
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"b.tr", "b.zk", "n.tr", "t.tr", "temp", "w.tr"}));
}
