// A saved state is restored whole or not at all: a file that is incomplete or whose parts
// disagree ends in message 7 with the fault named, and the loaded trace stays as it was.
// Each case changes one thing in a sound saved state of tests/fixtures/hostile/wired12.tr.
#include "load/open.h"
#include "load/savedstate.h"
#include "load_support.h"
#include "platform/dialogs.h"
#include "platform/matfile.h"
#include "tests/support/mat_bytes.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <limits>
#include <map>

using namespace zk;
using zktest::FakeWindows;

namespace {

// The variables of a saved state, in the order writeAll writes them, which is the order the
// ordering test of savedstate_test expects from the program's own writer; readAll also passes them
// to readMatFile as the names wanted.
const char* const kOrder[] = {"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11",
                              "C12", "C13", "LNOD", "PAKIETY", "TRACEFORMAT", "pole", "MAC", "PLIKINT",
                              "FID", "PAKROZ", "rozpak"};

using Vars = std::map<std::string, MatArray>;

// Reads a saved state into a map keyed by variable name, so a case can change, replace or erase
// one variable by its name before writing the file back.
Vars readAll(const std::string& path) {
    Vars v;
    for (MatArray& a : readMatFile(path, std::set<std::string>(std::begin(kOrder), std::end(kOrder))))
        v[a.name] = std::move(a);
    return v;
}

// Writes the map back as a MAT-file in kOrder, skipping any name the map lacks, so erasing a key
// gives a file without that variable while the others keep their relative order.
void writeAll(const std::string& path, const Vars& vars) {
    MatWriter m(path);
    for (const char* name : kOrder) {
        auto it = vars.find(name);
        if (it == vars.end()) continue;
        const MatArray& a = it->second;
        // Each variable is written with the rows and cols it holds when the loop reaches it, so a
        // case that changes only those gives a file whose dimensions differ from the fixture's;
        // char arrays go out as characters, every other kind from numbers.
        if (a.kind == MatArray::Kind::Char) m.chars(name, a.rows, a.cols, a.chars.data());
        else m.numbers(name, a.rows, a.cols, a.numbers.data());
    }
    m.close();
}

// Makes a variable one column of v: rows is v's length, cols 1, or 0 by 0 when v is empty; e.g.
// {500, 40} gives a 2-by-1 array. The kind is left as it was, so it suits numeric variables.
void column(MatArray& a, std::vector<double> v) {
    a.rows = v.size();
    a.cols = v.empty() ? 0 : 1;
    a.numbers = std::move(v);
}

namespace mat = zktest::mat;

// A variable as another writer lays it out, byte by byte, of the dimensions given (by default
// its own).
std::string laidOut(const char* name, const MatArray& a, std::vector<int32_t> dims = {}) {
    // Without dims the array's own rows and cols are used; a caller passes a longer list such as
    // {12, 1, 1} to lay out the same data with trailing dimensions of 1.
    if (dims.empty()) dims = {int32_t(a.rows), int32_t(a.cols)};
    return a.kind == MatArray::Kind::Char ? mat::chars(name, dims, a.chars) : mat::numbers(name, dims, a.numbers);
}

// A MAT-file of the saved state's variables, each laid out as variable(name) gives it, packed
// or not; before and after them (packed alike) variables of another writer.
std::string fileOf(const std::function<std::string(const char*)>& variable, bool packed, const std::string& before = {},
                   const std::string& after = {}) {
    // An empty before or after stays empty even when packed, so a case that gives none adds no
    // bytes; any other piece goes through mat::packed on its own.
    auto pack = [&](const std::string& v) { return packed && !v.empty() ? mat::packed(v) : v; };
    // The header, then before, then one variable per name of kOrder, then after: variable is
    // called once for each name and must return its laid-out bytes.
    std::string file = mat::header() + pack(before);
    for (const char* name : kOrder) file += pack(variable(name));
    return file + pack(after);
}

// Fixture shared by the tests below: s is the state the loader changes, w the fake windows built
// on it, dir a fresh temporary directory that open resolves names in.
struct SavedStateChecks : ::testing::Test {
    SharedState s;
    FakeWindows w{s};
    std::string dir = zktest::makeTempDir() + "/";
    // The variables of a sound saved state of wired12.tr, read back from what writeSavedState
    // wrote; every case starts from a copy of it.
    Vars good;

    // The order matters: wired12.tr is opened and saved first so good exists, then wired_drops.tr
    // is opened last, so each test begins with it loaded and can check that a refused file leaves
    // s.plik as "wired_drops.tr".
    void SetUp() override {
        zktest::startState(s);
        clearDialogAnswers();
        std::filesystem::copy_file(zktest::fixture("hostile/wired12.tr"), dir + "wired12.tr");
        std::filesystem::copy_file(zktest::fixture("wired_drops.tr"), dir + "wired_drops.tr");
        EXPECT_EQ(open("wired12.tr"), "");
        writeSavedState(s, dir + "good.mat");
        good = readAll(dir + "good.mat");
        EXPECT_EQ(open("wired_drops.tr"), "");   // the trace a failed restore must keep
    }
    // Opens a file of dir as the open command does and returns what it printed to standard output:
    // "" when the load succeeds, the error text otherwise.
    std::string open(const std::string& name) {
        testing::internal::CaptureStdout();
        otworz_plik(s, w.main, dir + name);
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(SavedStateChecks, IncompleteOrInconsistentFilesChangeNothing) {
    struct Case {
        const char* what;
        std::function<void(Vars&)> change;
        // The text the refusal must end with, after "is no saved state of a trace: "; row numbers
        // in it count from 1, so numbers[3] of C2 is reported as row 4.
        const char* fault;
    };
    // Builds a change that erases one variable, so writeAll leaves it out of the file entirely.
    auto drop = [](const char* name) { return [name](Vars& v) { v.erase(name); }; };
    const Case cases[] = {
        {.what = "no packet-type list", .change = drop("PAKIETY"), .fault = "PAKIETY is missing"},
        {.what = "no packet-type item text", .change = drop("pole"), .fault = "pole is missing"},
        {.what = "no packet-size list", .change = drop("PAKROZ"), .fault = "PAKROZ is missing"},
        {.what = "no packet-size item text", .change = drop("rozpak"), .fault = "rozpak is missing"},
        {.what = "no flow ids", .change = drop("FID"), .fault = "FID is missing"},
        {.what = "no node count", .change = drop("LNOD"), .fault = "LNOD is missing"},
        {.what = "no layout", .change = drop("TRACEFORMAT"), .fault = "TRACEFORMAT is missing"},
        {.what = "a flow-id column one short",
         .change = [](Vars& v) { column(v["FID"], std::vector<double>(11, 2)); },
         .fault = "FID is not a column of 12 flow ids"},
        {.what = "a flow-id column of one number",
         .change = [](Vars& v) { column(v["FID"], {-1}); }, .fault = "FID is not a column of 12 flow ids"},
        {.what = "a column one row short",
         .change = [](Vars& v) { v["C9"].numbers.pop_back(); v["C9"].rows = 11; },
         .fault = "C9 is not a numeric column of 12 rows"},
        {.what = "a time that is no number",
         .change = [](Vars& v) { v["C2"].numbers[3] = NAN; }, .fault = "C2 holds a value that is not finite"},
        {.what = "a time whose differences overflow",
         .change = [](Vars& v) { v["C2"].numbers[3] = 1.7e308; },
         .fault = "C2, row 4: the time 1.7e+308 lies outside the times read, -4.49423e+307 to 4.49423e+307 s: a "
                  "delay or a jitter of such times would be no number"},
        {.what = "an infinite address",
         .change = [](Vars& v) { v["C10"].numbers[0] = INFINITY; },
         .fault = "C10, row 1: the destination Inf is no number"},
        {.what = "an infinite source address",
         .change = [](Vars& v) { v["C9"].numbers[0] = -INFINITY; }, .fault = "C9, row 1: the source -Inf is no number"},
        {.what = "a size of infinity",
         .change = [](Vars& v) { v["C6"].numbers[0] = INFINITY; }, .fault = "C6 holds a value that is no whole number"},
        {.what = "a packet id that is no number",
         .change = [](Vars& v) { v["C12"].numbers[0] = NAN; }, .fault = "C12 holds a value that is no whole number"},
        {.what = "a flow id of infinity",
         .change = [](Vars& v) { v["FID"].numbers[0] = INFINITY; }, .fault = "FID holds a value that is no whole number"},
        {.what = "a drop mark of -1 stored as 32 bits without a sign, as SciPy's uint32 keeps it",
         .change = [](Vars& v) { v["C8"].numbers[2] = 4294967295.0; },
         .fault = "C8, row 3: the value 4294967295 is a whole number, but outside -2147483648 to 2147483647, the "
                  "numbers the column holds"},
        {.what = "a flow id one past the largest of 32 bits",
         .change = [](Vars& v) { v["FID"].numbers[11] = 2147483648.0; },
         .fault = "FID, row 12: the value 2147483648 is a whole number, but outside -2147483648 to 2147483647, the "
                  "numbers the column holds"},
        {.what = "a packet id of -1e300, whole but far outside 32 bits",
         .change = [](Vars& v) { v["C12"].numbers[4] = -1e300; },
         .fault = "C12, row 5: the value -1e+300 is a whole number, but outside -2147483648 to 2147483647, the "
                  "numbers the column holds"},
        {.what = "a node count of infinity",
         .change = [](Vars& v) { v["LNOD"].numbers[0] = INFINITY; },
         .fault = "LNOD is not one more than the largest node number"},
        {.what = "a size list that holds no number",
         .change = [](Vars& v) { v["PAKROZ"].numbers.back() = NAN; },
         .fault = "PAKROZ is not the list of the packet sizes of C6"},
        {.what = "a node number with a fraction",
         .change = [](Vars& v) { v["C3"].numbers[0] = 1.5; },
         .fault = "C3, row 1: the node 1.5 is no whole number from -2147483648 to 2147483647"},
        {.what = "a node number beyond the node count",
         .change = [](Vars& v) { v["C4"].numbers[0] = 9; },
         .fault = "LNOD is not one more than the largest node number"},
        {.what = "a node count far above the nodes",
         .change = [](Vars& v) { v["LNOD"].numbers[0] = 1e9; },
         .fault = "LNOD is not one more than the largest node number"},
        {.what = "a packet type the column does not hold",
         .change = [](Vars& v) { v["PAKIETY"].chars[0] = 't'; },
         .fault = "PAKIETY is not the list of the packet types of C5"},
        {.what = "an item text naming another type",
         .change = [](Vars& v) { v["pole"].chars[1] = 'x'; }, .fault = "pole does not list its items"},
        {.what = "an item text with an item more",
         .change = [](Vars& v) { v["pole"].chars += "|-x"; v["pole"].cols += 3; },
         .fault = "pole does not list its items"},
        {.what = "a size list out of order",
         .change = [](Vars& v) { column(v["PAKROZ"], {500, 40}); },
         .fault = "PAKROZ is not the list of the packet sizes of C6"},
        {.what = "a size item text with a size more",
         .change = [](Vars& v) { v["rozpak"].chars += "|-7"; v["rozpak"].cols += 3; },
         .fault = "rozpak does not list its items"},
        {.what = "a layout of 3",
         .change = [](Vars& v) { v["TRACEFORMAT"].numbers[0] = 3; }, .fault = "TRACEFORMAT is not one of its values"},
        {.what = "a packet-type list of 16-character texts",
         .change = [](Vars& v) { v["PAKIETY"].cols = 16; v["PAKIETY"].chars += ' '; },
         .fault = "PAKIETY is not a list of 15-character texts"},
        {.what = "an item text of two rows",
         .change = [](Vars& v) { v["pole"].rows = 2; v["pole"].cols = 8; },
         .fault = "pole is not a text"},
        {.what = "a MAC mark of 2",
         .change = [](Vars& v) { v["MAC"].numbers[0] = 2; }, .fault = "MAC is not one of its values"},
    };
    // A snapshot of the loaded wired_drops.tr taken before any bad file, compared after every
    // case: a restore that changed anything before refusing would differ in at least one of these.
    const TraceColumns before = s.cols;
    const std::vector<std::string> types = s.PAKIETY;
    const std::string pole = s.pole, title = w.graph["figure1"].string();
    const std::vector<double> fid = s.FID;
    // Each case gets a fresh copy of good, so changes never accumulate; all cases overwrite the
    // same bad.mat.
    for (const Case& c : cases) {
        Vars v = good;
        c.change(v);
        writeAll(dir + "bad.mat", v);
        std::string out = open("bad.mat");
        // The whole output is compared, so a second message or a different fault fails the case,
        // not only a missing one.
        EXPECT_EQ(out, "ERROR: Cannot read the file!\n" + dir + "bad.mat is no saved state of a trace: " + c.fault + "\n")
            << c.what;
        EXPECT_EQ(s.plik, "wired_drops.tr") << c.what;
        EXPECT_EQ(s.cols.C2, before.C2) << c.what;
        EXPECT_EQ(s.cols.C5, before.C5) << c.what;
        EXPECT_EQ(s.PAKIETY, types) << c.what;
        EXPECT_EQ(s.pole, pole) << c.what;
        EXPECT_EQ(s.FID, fid) << c.what;
        EXPECT_EQ(s.TRACEFORMAT, 1) << c.what;
        EXPECT_EQ(w.graph["figure1"].string(), title) << c.what;
    }

    // the file unchanged, written back the same way, restores
    writeAll(dir + "same.mat", good);
    // Control: good written back by the same writeAll loads, so the refusals above come from each
    // case's change and not from how writeAll lays out the file; the restored trace has 12 rows
    // and LNOD 4.
    EXPECT_EQ(open("same.mat"), "");
    EXPECT_EQ(s.plik, "same.mat");
    EXPECT_EQ(s.cols.rows(), 12u);
    EXPECT_EQ(s.LNOD, 4);
}

TEST_F(SavedStateChecks, NodeNumbersNoLoadLeavesAreRefusedNamingTheVariableAndTheRow) {
    // what the readers and licz_stale leave in the node columns: whole numbers of 32 bits
    // from and to, finite sources and destinations (whole in the wired layout), and no
    // destination at a group or broadcast address (a load makes it -1)
    struct Case {
        const char* what;
        std::function<void(Vars&)> change;
        const char* fault;
    };
    // Builds a change putting x into a row counted from 0; the fault counts from 1, so set("C3",
    // 4, 3e9) is reported as row 5.
    auto set = [](const char* name, size_t row, double x) { return [=](Vars& v) { v[name].numbers[row] = x; }; };
    const Case cases[] = {
        {.what = "a from node past 32 bits", .change = set("C3", 4, 3e9),
         .fault = "C3, row 5: the node 3e+09 is no whole number from -2147483648 to 2147483647"},
        {.what = "a to node below 32 bits", .change = set("C4", 11, -2147483649.0),
         .fault = "C4, row 12: the node -2147483649 is no whole number from -2147483648 to 2147483647"},
        {.what = "a to node that is no number", .change = set("C4", 0, NAN),
         .fault = "C4, row 1: the node NaN is no whole number from -2147483648 to 2147483647"},
        {.what = "a wired source with a fraction", .change = set("C9", 2, 1.5),
         .fault = "C9, row 3: the source 1.5 of a wired trace is no whole number (a node)"},
        {.what = "a wired destination with a fraction", .change = set("C10", 7, 3.25),
         .fault = "C10, row 8: the destination 3.25 of a wired trace is no whole number (a node)"},
        {.what = "a destination at the first group address", .change = set("C10", 6, 234881024),
         .fault = "C10, row 7: the destination 234881024 is a group or broadcast address (234881024 or more), "
                  "which a load reads as no node (-1)"},
        {.what = "a destination at the broadcast address of hierarchical addressing", .change = set("C10", 1, 2147483647),
         .fault = "C10, row 2: the destination 2147483647 is a group or broadcast address (234881024 or more), "
                  "which a load reads as no node (-1)"},
        {.what = "every destination and the node count 1e300 (no load leaves them, and no node-pair matrix holds them)",
         .change = [](Vars& v) {
             // Every row gets the same bad value, and the expected fault names row 1, so the
             // refusal reports the first offending row in order.
             for (double& x : v["C10"].numbers) x = 1e300;
             v["LNOD"].numbers[0] = 1e300;
         },
         .fault = "C10, row 1: the destination 1e+300 is a group or broadcast address (234881024 or more), which a "
                  "load reads as no node (-1)"},
        {.what = "a node count one short of the largest node", .change = set("LNOD", 0, 3),
         .fault = "LNOD is not one more than the largest node number"},
    };
    // As in the test above, a refused file must leave wired_drops.tr loaded; only its name is
    // checked here.
    for (const Case& c : cases) {
        Vars v = good;
        c.change(v);
        writeAll(dir + "bad.mat", v);
        EXPECT_EQ(open("bad.mat"),
                  "ERROR: Cannot read the file!\n" + dir + "bad.mat is no saved state of a trace: " + c.fault + "\n")
            << c.what;
        EXPECT_EQ(s.plik, "wired_drops.tr") << c.what;
    }

    // the edges a load can leave: the least and the largest whole numbers of 32 bits as from
    // and to nodes, a destination of no node (-1), and one just below the first group
    Vars v = good;
    // The least and largest 32-bit whole numbers as from and to nodes, -1 as a destination of no
    // node, and 234881023, one below the first group address 234881024: each must load.
    v["C3"].numbers[0] = -2147483648.0;
    v["C4"].numbers[0] = 2147483647.0;
    v["C10"].numbers[0] = -1;
    v["C10"].numbers[1] = 234881023;
    // LNOD must be one more than the largest node number: with C4 holding 2147483647 that is
    // 2147483647 + 1 = 2147483648, a value past 32 bits that the node count still takes.
    v["LNOD"].numbers[0] = 2147483648.0;
    writeAll(dir + "edges.mat", v);
    EXPECT_EQ(open("edges.mat"), "");
    // The restored columns hold the extremes exactly as 32-bit values, so nothing was clamped or
    // rounded on the way in.
    EXPECT_EQ(s.cols.C3[0], INT32_MIN);
    EXPECT_EQ(s.cols.C4[0], INT32_MAX);
    EXPECT_EQ(s.cols.C10[1], 234881023);
    EXPECT_EQ(s.LNOD, 2147483648.0);
}

TEST_F(SavedStateChecks, ASavedStateOfNodesWithFractionsLoadsAsTheTraceDid) {
    // an own-format trace (the wireless layout) keeps its sources and destinations as it
    // reads them, fractions too, and counts its nodes from them: its saved state loads back
    zktest::writeFile(dir + "own.tr", "zelkornfmt\n"
                                      "s 1.0 0 AGT 0 cbr            512 0 2.5 1 0 0\n"
                                      "r 1.1 1 AGT 0 cbr            512 0 2.5 1.75 0 0\n");
    EXPECT_EQ(open("own.tr"), "");
    // The largest source or destination read is 2.5, and the node count is one more, 3.5, a
    // fraction the saved state must keep.
    ASSERT_EQ(s.LNOD, 3.5);
    const TraceColumns loaded = s.cols;
    writeSavedState(s, dir + "own.mat");
    // Another trace is opened between save and restore so the restore is seen to replace it rather
    // than find own.tr still loaded.
    EXPECT_EQ(open("wired_drops.tr"), "");
    EXPECT_EQ(open("own.mat"), "");
    EXPECT_EQ(s.plik, "own.mat");
    EXPECT_EQ(s.LNOD, 3.5);
    EXPECT_EQ(s.cols.C9, loaded.C9);
    EXPECT_EQ(s.cols.C10, loaded.C10);
}

TEST_F(SavedStateChecks, LayoutsOfOtherWritersRestoreTheSameTrace) {
    // the saved state laid out as other writers may lay it out: variables of their own among
    // the saved state's, columns with dimensions of 1 after their two, packed or not
    EXPECT_EQ(open("wired12.tr"), "");
    // A copy of the whole state after loading wired12.tr, the reference every layout below must
    // restore to.
    const SharedState loaded = s;
    using Dims = std::map<std::string, std::vector<int32_t>>;
    struct Case {
        const char* what;
        std::string before = {}, after = {};
        Dims dims = {};
    };
    const Case cases[] = {
        {.what = "a cell before the variables and a structure after them", .before = mat::cell("info", 1),
         .after = mat::structure("s", 2)},
        {.what = "a variable whose name has 5000 bytes", .after = mat::numbers(std::string(5000, 'n'), {1, 1}, {1})},
        {.what = "another writer's variables named as the program's globals",
         .before = mat::numbers("plik", {1, 1}, {3}) + mat::cell("katalog", 4)},
        {.what = "columns saved with a third dimension of 1",
         .dims = {{"C1", {12, 1, 1}}, {"C5", {12, 15, 1}}, {"C9", {12, 1, 1}}, {"FID", {12, 1, 1, 1}}}},
    };
    // Each layout is tried twice, with every piece unpacked and then every piece passed through
    // mat::packed.
    for (const Case& c : cases)
        for (bool packed : {false, true}) {
            const std::string what = std::string(c.what) + (packed ? ", packed" : "");
            const std::string file = fileOf(
                [&](const char* name) {
                    const auto d = c.dims.find(name);
                    // A name listed in c.dims is laid out with those dimensions, the others with
                    // their own; the data is good's in both, e.g. C5's 12-by-15 characters
                    // declared as {12, 15, 1}.
                    return laidOut(name, good.at(name), d != c.dims.end() ? d->second : std::vector<int32_t>{});
                },
                packed, c.before, c.after);
            zktest::writeFile(dir + "other.mat", file);
            // wired_drops.tr is loaded before each restore, so a restore that failed without a
            // message would leave its columns and name and fail the checks after.
            EXPECT_EQ(open("wired_drops.tr"), "") << what;
            EXPECT_EQ(open("other.mat"), "") << what;
            const TraceColumns &a = s.cols, &b = loaded.cols;
            EXPECT_TRUE(a.C1 == b.C1 && a.C2 == b.C2 && a.C3 == b.C3 && a.C4 == b.C4 && a.C5 == b.C5 &&
                        a.types == b.types && a.C6 == b.C6 && a.C7 == b.C7 && a.flags == b.flags && a.C8 == b.C8 &&
                        a.C9 == b.C9 && a.C10 == b.C10 && a.C11 == b.C11 && a.C12 == b.C12)
                << what;
            EXPECT_EQ(s.FID, loaded.FID) << what;
            EXPECT_EQ(s.LNOD, loaded.LNOD) << what;
            EXPECT_EQ(s.plik, "other.mat") << what;
        }
}

TEST_F(SavedStateChecks, WholeNumbersOf64BitsAreQuotedAsStoredAndADoubleTakesNoneItWouldRound) {
    // one column of another writer stored as whole numbers of 64 bits, packed and not: its
    // values of the sound saved state, and in one row the value given. A class of 64 bits
    // holds it, and the double it is read as rounds it: the column's refusal quotes it as
    // stored. A class of doubles does not hold it (the reader's refusal); one it holds loads.
    struct Case {
        const char* what;
        const char* name;
        uint32_t cls, type;
        size_t row;
        uint64_t bits;        // the stored value, an int64 as its bits
        const char* fault;    // after the file's name; none: it loads
    };
    // kLeastInt64 is the bit pattern 1 << 63, which as an int64 is -9223372036854775808; kTwoTo53
    // + 1 is 9007199254740993, which a double cannot hold and rounds to 9007199254740992.
    constexpr uint64_t kLargestInt64 = uint64_t{std::numeric_limits<int64_t>::max()};
    constexpr uint64_t kLeastInt64 = uint64_t{1} << 63, kLargestUint64 = ~uint64_t{0};
    constexpr uint64_t kTwoTo53 = uint64_t{1} << 53;
    const Case cases[] = {
        {.what = "a packet id of the largest int64", .name = "C12", .cls = mat::kInt64Class, .type = mat::kInt64,
         .row = 4, .bits = kLargestInt64,
         .fault = " is no saved state of a trace: C12, row 5: the value 9223372036854775807 is a whole number, but "
                  "outside -2147483648 to 2147483647, the numbers the column holds"},
        {.what = "a sequence number of the least int64", .name = "C11", .cls = mat::kInt64Class, .type = mat::kInt64,
         .row = 0, .bits = kLeastInt64,
         .fault = " is no saved state of a trace: C11, row 1: the value -9223372036854775808 is a whole number, but "
                  "outside -2147483648 to 2147483647, the numbers the column holds"},
        {.what = "a size of the largest uint64", .name = "C6", .cls = mat::kUint64Class, .type = mat::kUint64,
         .row = 2, .bits = kLargestUint64,
         .fault = " is no saved state of a trace: C6, row 3: the value 18446744073709551615 is a whole number, but "
                  "outside -2147483648 to 2147483647, the numbers the column holds"},
        {.what = "a flow id of the list, of 2^53 + 1 in int64", .name = "FID", .cls = mat::kInt64Class,
         .type = mat::kInt64, .row = 11, .bits = kTwoTo53 + 1,
         .fault = " is no saved state of a trace: FID, row 12: the value 9007199254740993 is a whole number, but "
                  "outside -2147483648 to 2147483647, the numbers the column holds"},
        {.what = "a from node of 2^53 + 1 in int64", .name = "C3", .cls = mat::kInt64Class, .type = mat::kInt64,
         .row = 0, .bits = kTwoTo53 + 1,
         .fault = " is no saved state of a trace: C3, row 1: the node 9007199254740993 is no whole number from "
                  "-2147483648 to 2147483647"},
        {.what = "a destination of the largest uint64", .name = "C10", .cls = mat::kUint64Class, .type = mat::kUint64,
         .row = 1, .bits = kLargestUint64,
         .fault = " is no saved state of a trace: C10, row 2: the destination 18446744073709551615 is a group or "
                  "broadcast address (234881024 or more), which a load reads as no node (-1)"},
        {.what = "a source of class double stored as int64, 2^53 + 1, which a double rounds", .name = "C9",
         .cls = mat::kDoubleClass, .type = mat::kInt64, .row = 6, .bits = kTwoTo53 + 1,
         .fault = ": the variable C9 holds the value 9007199254740993 in row 7, column 1, which its class (double) "
                  "cannot hold"},
        {.what = "a packet id of class double stored as uint64, the largest, which a double rounds", .name = "C12",
         .cls = mat::kDoubleClass, .type = mat::kUint64, .row = 3, .bits = kLargestUint64,
         .fault = ": the variable C12 holds the value 18446744073709551615 in row 4, column 1, which its class "
                  "(double) cannot hold"},
        {.what = "a packet id of class double stored as int64, of the saved state's own", .name = "C12",
         .cls = mat::kDoubleClass, .type = mat::kInt64, .row = 3, .bits = 1, .fault = nullptr},
    };
    for (const Case& c : cases)
        for (bool packed : {false, true}) {
            const std::string what = std::string(c.what) + (packed ? ", packed" : "");
            std::vector<uint64_t> stored;
            // good's values converted through int64 to their bits, so the column stores the same
            // whole numbers as 64-bit integers; this needs them whole and within int64, as a sound
            // state's are. Then one row takes the case's bits.
            for (double x : good.at(c.name).numbers) stored.push_back(static_cast<uint64_t>(static_cast<int64_t>(x)));
            stored.at(c.row) = c.bits;
            // The column's length, 12 for this fixture, becomes its first dimension.
            const int32_t rows = int32_t(stored.size());
            zktest::writeFile(dir + "bad.mat", fileOf(
                                                   [&](const char* name) {
                                                       // Every variable but the case's is laid out as good
                                                       // holds it; the case's is built with its own class
                                                       // and stored type, so class double over int64 data
                                                       // stores integers in a double variable.
                                                       if (std::string(name) != c.name) return laidOut(name, good.at(name));
                                                       return mat::array(c.cls, {rows, 1}, name,
                                                                         mat::element(c.type, mat::uint64s(stored)));
                                                   },
                                                   packed));
            // Reopened on every pass because the one load case replaces wired_drops.tr, and a
            // refusal must be seen to leave it loaded.
            EXPECT_EQ(open("wired_drops.tr"), "") << what;
            const std::string out = open("bad.mat");
            // With a fault the text follows the path directly: the reader's refusals begin with
            // ":", the state check's with " is no saved state"; without one the file loads, and
            // row 4 of C12 holds the stored 1.
            if (c.fault) {
                EXPECT_EQ(out, "ERROR: Cannot read the file!\n" + dir + "bad.mat" + c.fault + "\n") << what;
                EXPECT_EQ(s.plik, "wired_drops.tr") << what;
            } else {
                EXPECT_EQ(out, "") << what;
                EXPECT_EQ(s.plik, "bad.mat") << what;
                EXPECT_EQ(s.cols.C12[size_t(c.row)], int32_t(c.bits)) << what;
            }
        }
}
