#include "load/open.h"
#include "load/savedstate.h"
#include "load_support.h"
#include "platform/dialogs.h"
#include "platform/matfile.h"
#include "tests/support/error_of.h"
#include "tests/support/in_child.h"
#include "tests/support/packed_state.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

using namespace zk;
using zktest::FakeWindows;

namespace {

// An independent reader of uncompressed MAT-files (version 5): the variables in file order,
// each with its class, dimensions and data as doubles or characters.
struct RawVar {
    std::string name;
    int cls = 0;   // 4 char, 6 double
    std::vector<int32_t> dims;
    std::vector<double> numbers;
    std::string chars;
};

std::vector<RawVar> readRaw(const std::string& path) {
    std::string f = zktest::readFile(path);
    EXPECT_GE(f.size(), 128u);
    EXPECT_EQ(f.substr(0, 6), "MATLAB");
    uint16_t version, endian;
    std::memcpy(&version, f.data() + 124, 2);
    std::memcpy(&endian, f.data() + 126, 2);
    EXPECT_EQ(version, 0x0100);
    EXPECT_EQ(endian, ('M' << 8) | 'I');
    // one data element of buffer f at p: its type, its bytes and the position after it
    auto element = [](const std::string& f, size_t p, uint32_t& type, std::string& data) {
        uint32_t t, n;
        std::memcpy(&t, f.data() + p, 4);
        if (t >> 16) {   // small element: 4 bytes of data in the tag
            type = t & 0xFFFF;
            data = f.substr(p + 4, t >> 16);
            return p + 8;
        }
        std::memcpy(&n, f.data() + p + 4, 4);
        type = t;
        data = f.substr(p + 8, n);
        return p + 8 + (n + 7) / 8 * 8;
    };
    std::vector<RawVar> out;
    size_t p = 128;
    while (p < f.size()) {
        uint32_t type;
        std::string m;
        p = element(f, p, type, m);
        EXPECT_EQ(type, 14u);   // miMATRIX, uncompressed
        RawVar v;
        uint32_t st;
        std::string d;
        size_t r = element(m, 0, st, d);
        v.cls = static_cast<unsigned char>(d[0]);
        r = element(m, r, st, d);
        v.dims.resize(d.size() / 4);
        std::memcpy(v.dims.data(), d.data(), d.size());
        r = element(m, r, st, d);
        v.name = d;
        size_t count = 1;
        for (int32_t k : v.dims) count *= static_cast<size_t>(k);
        if (r < m.size()) {
            element(m, r, st, d);
            for (size_t i = 0; i < count; ++i) {
                if (st == 9) { double x; std::memcpy(&x, d.data() + 8 * i, 8); v.numbers.push_back(x); }
                else if (st == 2 || st == 16 || st == 1) v.chars += d[i];
                else if (st == 4 || st == 17) v.chars += d[2 * i];
                else ADD_FAILURE() << "data type " << st << " of " << v.name;
            }
        }
        out.push_back(v);
    }
    return out;
}

// The same uncompressed MAT-file as a machine of the other byte order writes it: every tag,
// dimension and number with its bytes reversed, the characters as they are.
std::string otherByteOrder(std::string f) {
    auto reverse = [&](size_t p, size_t n) { std::reverse(f.begin() + static_cast<long>(p), f.begin() + static_cast<long>(p + n)); };
    auto u32 = [&](size_t p) { uint32_t x; std::memcpy(&x, f.data() + p, 4); return x; };
    const size_t eachOfType[] = {0, 1, 1, 2, 2, 4, 4, 4, 0, 8, 0, 0, 8, 8, 0, 0, 1, 2, 4};
    // one sub-element at p: its tag and its elements; the position after it
    auto element = [&](size_t p) {
        const uint32_t t = u32(p);
        const bool small = t >> 16;
        const uint32_t type = small ? t & 0xFFFF : t, bytes = small ? t >> 16 : u32(p + 4);
        const size_t data = p + (small ? 4 : 8), each = eachOfType[type];
        reverse(p, 4);
        if (!small) reverse(p + 4, 4);
        for (size_t q = data; each > 1 && q + each <= data + bytes; q += each) reverse(q, each);
        return small ? p + 8 : data + (bytes + 7) / 8 * 8;
    };
    f[126] = 'M';
    f[127] = 'I';
    for (size_t p = 128; p < f.size();) {
        const size_t end = p + 8 + u32(p + 4);
        reverse(p, 4);
        reverse(p + 4, 4);
        for (size_t q = p + 8; q < end;) q = element(q);
        p = end;
    }
    return f;
}

struct SavedStateTest : ::testing::Test {
    SharedState s;
    FakeWindows w{s};
    std::string dir = zktest::makeTempDir() + "/";

    void SetUp() override {
        zktest::startState(s);
        clearDialogAnswers();
        std::filesystem::copy_file(zktest::fixture("wired_drops.tr"), dir + "wired_drops.tr");
        testing::internal::CaptureStdout();
        otworz_plik(s, w.main, dir + "wired_drops.tr");
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    }
    std::string run(const std::function<void()>& f) {
        testing::internal::CaptureStdout();
        f();
        return testing::internal::GetCapturedStdout();
    }
};

} // namespace

TEST_F(SavedStateTest, WrittenInOrderAndReadByAnIndependentReader) {
    s.pole[0] = '+';   // a selected type is saved with its mark
    s.OPLIK = 0;
    queueDialogAnswer(ChosenFile{"state", dir});   // ".mat" is added
    EXPECT_EQ(run([&] { zapisz_plik(s, false); }), "");
    std::vector<RawVar> vars = readRaw(dir + "state.mat");
    std::vector<std::string> names;
    for (auto& v : vars) names.push_back(v.name);
    EXPECT_EQ(names, (std::vector<std::string>{"C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8", "C9", "C10", "C11",
                                               "C12", "C13", "LNOD", "PAKIETY", "TRACEFORMAT", "pole", "MAC",
                                               "PLIKINT", "FID", "PAKROZ", "rozpak"}));
    const size_t n = s.cols.rows();
    auto var = [&](const std::string& name) { return *std::find_if(vars.begin(), vars.end(), [&](auto& v) { return v.name == name; }); };
    RawVar c5 = var("C5");
    EXPECT_EQ(c5.cls, 4);
    EXPECT_EQ(c5.dims, (std::vector<int32_t>{static_cast<int32_t>(n), 15}));
    // column-major: the first character of every row first
    EXPECT_EQ(c5.chars.substr(0, 3), "ccc");
    EXPECT_EQ(c5.chars[n], 'b');
    EXPECT_EQ(c5.chars[n * 3], ' ');
    RawVar c7 = var("C7");
    EXPECT_EQ(c7.dims, (std::vector<int32_t>{static_cast<int32_t>(n), 7}));
    EXPECT_EQ(var("C1").chars.substr(0, 3), "+-d");
    EXPECT_EQ(var("C8").numbers, std::vector<double>(s.cols.C8.begin(), s.cols.C8.end()));
    EXPECT_EQ(var("C2").cls, 6);
    EXPECT_EQ(var("C2").numbers, s.cols.C2);
    EXPECT_EQ(var("LNOD").numbers, std::vector<double>{4});
    EXPECT_EQ(var("PAKIETY").dims, (std::vector<int32_t>{3, 15}));
    EXPECT_EQ(var("pole").chars, s.pole);
    EXPECT_EQ(var("rozpak").chars, "-40|-500|-1040");
    EXPECT_EQ(var("FID").numbers, s.FID);
    EXPECT_EQ(var("PAKROZ").numbers, (std::vector<double>{40, 500, 1040}));
    EXPECT_EQ(s.plik, "wired_drops.tr");   // the save names only its own file
}

TEST_F(SavedStateTest, RoundTripThroughTheOpenCommand) {
    s.pole[0] = '+';
    run([&] { zapisz_plik(s, true); });   // script mode: next to the trace
    ASSERT_TRUE(std::filesystem::exists(dir + "wired_drops.mat"));
    SharedState before = s;
    const std::string pole = s.pole;

    // open something else, then the saved state
    zktest::writeFile(dir + "small.tr", "+ 7 0 1 cbr 1 ------- 1 0.0 1.0 0 0\n");
    run([&] { otworz_plik(s, w.main, dir + "small.tr"); });
    ASSERT_EQ(s.cols.rows(), 1u);
    s.TSTART = 3;
    s.TEND = 5;
    EXPECT_EQ(run([&] { otworz_plik(s, w.main, dir + "wired_drops.mat"); }), "");
    EXPECT_EQ(s.cols.C1, before.cols.C1);
    EXPECT_EQ(s.cols.C2, before.cols.C2);
    EXPECT_EQ(s.cols.C3, before.cols.C3);
    EXPECT_EQ(s.cols.C8, before.cols.C8);
    EXPECT_EQ(s.cols.C9, before.cols.C9);
    EXPECT_EQ(s.cols.C12, before.cols.C12);
    for (size_t r = 0; r < s.cols.rows(); r += 37) {
        EXPECT_EQ(s.cols.type(r), before.cols.type(r));
        EXPECT_EQ(s.cols.flagText(r), before.cols.flagText(r));
    }
    EXPECT_EQ(s.pole, pole);
    EXPECT_EQ(s.PAKIETY, before.PAKIETY);
    EXPECT_EQ(s.LNOD, 4);
    EXPECT_EQ(s.TRACEFORMAT, 1);
    EXPECT_EQ(s.FID, before.FID);
    EXPECT_EQ(s.TSTART, before.cols.C2.front());   // the interval of the restored events
    EXPECT_EQ(s.plik, "wired_drops.mat");
    EXPECT_EQ(w.graph["figure1"].string(), "Graphs  " + dir + "wired_drops.mat");
    EXPECT_TRUE(w.main["flowid"].enabled());

    // script-mode save while a saved state is loaded writes nothing; a name without "."
    // cannot be saved next to the trace
    std::filesystem::remove(dir + "wired_drops.mat");
    EXPECT_EQ(run([&] { zapisz_plik(s, true); }), "");
    EXPECT_FALSE(std::filesystem::exists(dir + "wired_drops.mat"));
    s.plik = "noextension";
    EXPECT_EQ(run([&] { zapisz_plik(s, true); }),
              "ERROR: Cannot save the file!\nThe name noextension has no \".\" to put \".mat\" in place of its "
              "extension.\n");
    // a directory that cannot be written: message 8 and why
    queueDialogAnswer(ChosenFile{"x.mat", dir + "nosuchdir/"});
    EXPECT_EQ(run([&] { zapisz_plik(s, false); }),
              "ERROR: Cannot save the file!\nCannot write " + dir + "nosuchdir/x.mat: No such file or directory.\n");
}

TEST_F(SavedStateTest, CompressedFilesOtherVariablesAndBadFiles) {
    const size_t n = s.cols.rows();
    const TraceColumns before = s.cols;
    writeSavedState(s, dir + "packed.mat", true);
    {   // a file with a variable of another name is read, the other variable ignored
        MatWriter m(dir + "extra.mat");
        m.text("plik", "elsewhere.tr");
        m.close();
    }
    s.cols = TraceColumns{};
    run([&] { otworz_plik(s, w.main, dir + "packed.mat"); });
    EXPECT_EQ(s.cols.C2, before.C2);
    EXPECT_EQ(s.plik, "packed.mat");

    // files that are no saved state: message 7, nothing changes
    std::vector<double> c(n, 1.0);
    std::string c1(n, 'r');
    auto bad = [&](const std::string& name, const std::function<void(MatWriter&)>& fill) {
        {
            MatWriter m(dir + name);
            fill(m);
            m.close();
        }
        std::string out = run([&] { otworz_plik(s, w.main, dir + name); });
        EXPECT_EQ(out.substr(0, 29), "ERROR: Cannot read the file!\n") << name;
        EXPECT_NE(out.find("is no saved state"), std::string::npos) << out;
        EXPECT_EQ(s.plik, "packed.mat") << name;
        EXPECT_EQ(s.cols.C2, before.C2) << name;
    };
    bad("plikonly.mat", [&](MatWriter& m) { m.text("plik", "elsewhere.tr"); });
    bad("nocolumns.mat", [&](MatWriter& m) { m.scalar("TRACEFORMAT", 1); });
    bad("layout3.mat", [&](MatWriter& m) { m.scalar("TRACEFORMAT", 3); });
    bad("narrowtype.mat", [&](MatWriter& m) {
        m.chars("C1", n, 1, c1.data());
        for (const char* k : {"C2", "C3", "C4"}) m.numbers(k, n, 1, c.data());
        m.chars("C5", n, 1, c1.data());
    });
    zktest::writeFile(dir + "text.mat", "not a MAT-file\n");
    std::string out = run([&] { otworz_plik(s, w.main, dir + "text.mat"); });
    EXPECT_EQ(out.substr(0, 29), "ERROR: Cannot read the file!\n");
    EXPECT_EQ(s.cols.C2, before.C2);
}

TEST_F(SavedStateTest, WirelessLayoutRoundTripAndItsLevels) {
    zktest::writeFile(dir + "own.tr",
                      "zelkornfmt\n"
                      "s 1.5 0 AGT 1 cbr            512 0 0 2 0 1\n"
                      "s 1.5 0 RTR 1 cbr            532 0 0 2 1 1\n"
                      "r 1.6 1 RTR 1 cbr            532 0 0 2 0 1\n"
                      "f 1.6 1 RTR 1 cbr            532 0 0 2 2 1\n"
                      "r 1.7 2 MAC 1 cbr            584 1 0 2 0 1\n");
    run([&] { otworz_plik(s, w.main, dir + "own.tr"); });
    ASSERT_EQ(s.TRACEFORMAT, 2);
    const TraceColumns before = s.cols;
    writeSavedState(s, dir + "own.mat");
    std::vector<RawVar> vars = readRaw(dir + "own.mat");
    auto c13 = *std::find_if(vars.begin(), vars.end(), [](auto& v) { return v.name == "C13"; });
    EXPECT_EQ(c13.dims, (std::vector<int32_t>{5, 3}));
    EXPECT_EQ(c13.chars.substr(0, 5), "ARRRM");   // column-major: the first letters first

    run([&] { otworz_plik(s, w.main, dir + "wired_drops.tr"); });
    EXPECT_EQ(s.TRACEFORMAT, 1);
    EXPECT_EQ(run([&] { otworz_plik(s, w.main, dir + "own.mat"); }), "");
    EXPECT_EQ(s.TRACEFORMAT, 2);
    EXPECT_EQ(s.cols.C7, before.C7);
    EXPECT_EQ(s.cols.C3, before.C3);
    EXPECT_EQ(s.cols.C4, before.C4);
    EXPECT_TRUE(s.cols.C8.empty());
    for (size_t r = 0; r < s.cols.rows(); ++r) EXPECT_EQ(s.cols.level(r), before.level(r));
    EXPECT_EQ(s.TRACELEVEL, (std::vector<std::string>{"AGT", "RTR", "MAC"}));
    EXPECT_EQ(w.main["dtracelevel"].string(), "AGT|RTR|MAC");

    // the wireless layout needs its levels
    {
        MatWriter m(dir + "nolevels.mat");
        const size_t n = before.rows();
        std::vector<double> ones(n, 1.0);
        std::string ev(n, 's'), type;
        for (size_t j = 0; j < 15; ++j) type += std::string(n, j < 3 ? "cbr"[j] : ' ');
        m.chars("C1", n, 1, ev.data());
        for (const char* k : {"C2", "C3", "C4"}) m.numbers(k, n, 1, ones.data());
        m.chars("C5", n, 15, type.data());
        for (const char* k : {"C6", "C7", "C8", "C9", "C10", "C11", "C12"}) m.numbers(k, n, 1, ones.data());
        m.scalar("TRACEFORMAT", 2);
        m.close();
    }
    std::string out = run([&] { otworz_plik(s, w.main, dir + "nolevels.mat"); });
    EXPECT_NE(out.find("C13 is missing"), std::string::npos) << out;
    EXPECT_EQ(s.plik, "own.mat");
}

TEST_F(SavedStateTest, NewFilesGetTheUsualPermissionsAndFailuresTheirReason) {
    // the saved state is written to a private temporary file first; the renamed file still
    // gets what a new file gets under the user's umask
    struct Case { const char* what; mode_t umask; mode_t mode; };
    const Case cases[] = {
        {.what = "umask 022", .umask = 022, .mode = 0644},
        {.what = "umask 002", .umask = 002, .mode = 0664},
        {.what = "umask 077", .umask = 077, .mode = 0600},
    };
    for (const Case& c : cases) {
        const mode_t old = ::umask(c.umask);
        const std::string path = dir + "mode" + std::to_string(c.umask) + ".mat";
        writeSavedState(s, path);
        ::umask(old);
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0) << c.what;
        EXPECT_EQ(st.st_mode & 0777, c.mode) << c.what;
    }
    try {
        writeSavedState(s, dir + "gone/x.mat");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write " + dir + "gone/x.mat: No such file or directory.");
    }
    std::filesystem::create_directory(dir + "in the way.mat");
    try {
        writeSavedState(s, dir + "in the way.mat");
        ADD_FAILURE() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(std::string(e.what()), "Cannot write " + dir + "in the way.mat: Is a directory.");
    }
}

TEST_F(SavedStateTest, ColumnsOfMoreRowsThanTheReaderTakesAtATimeComeBackAsLoaded) {
    // rows past two of the reader's pieces of 65,536 values, with texts that share their
    // beginnings (a character matrix comes column after column), packed or not, and as a
    // machine of the other byte order writes them
    const size_t n = 2 * 65536 + 3;
    const char* types[] = {"cbr", "cb", "tcp", "ack", "tcpx"};
    const char* flags[] = {"-------", "---A---", "C------"};
    const char* levels[] = {"AGT", "RTR", "MAC"};
    std::string wired, own = "zelkornfmt\n";
    for (size_t i = 0; i < n; ++i) {
        const std::string t = std::to_string(i) + ".5", node = std::to_string(i % 7), id = std::to_string(i / 3);
        std::string type = types[(i * i / 3) % 5];
        wired += "+ " + t + " " + node + " 9 " + type + " " + std::to_string(40 + i % 11) + " " + flags[i / 5 % 3] +
                 " 2 " + node + ".1 9.0 " + std::to_string(i) + " " + id + "\n";
        type.resize(15, ' ');
        own += "sfr"[i % 3] + (" " + t + " " + node + " " + levels[i / 7 % 3] + " " + id + " " + type +
                              std::to_string(500 + i % 13) + " 1 " + node + " 9 " + std::to_string(i % 5) + " " +
                              std::to_string(i) + "\n");
    }
    zktest::writeFile(dir + "long.tr", wired);
    zktest::writeFile(dir + "long_own.tr", own);
    enum class Form { plain, packed, otherByteOrder };
    struct Case {
        const char* what;
        const char* trace;
        Form form;
    };
    const Case cases[] = {
        {.what = "wired, plain", .trace = "long.tr", .form = Form::plain},
        {.what = "wired, packed", .trace = "long.tr", .form = Form::packed},
        {.what = "wired, bytes in the other order", .trace = "long.tr", .form = Form::otherByteOrder},
        {.what = "wireless, plain", .trace = "long_own.tr", .form = Form::plain},
        {.what = "wireless, packed", .trace = "long_own.tr", .form = Form::packed},
        {.what = "wireless, bytes in the other order", .trace = "long_own.tr", .form = Form::otherByteOrder},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(run([&] { otworz_plik(s, w.main, dir + c.trace); }), "") << c.what;
        ASSERT_EQ(s.cols.rows(), n) << c.what;
        const SharedState loaded = s;
        writeSavedState(s, dir + "long.mat", c.form == Form::packed);
        if (c.form == Form::otherByteOrder)
            zktest::writeFile(dir + "long.mat", otherByteOrder(zktest::readFile(dir + "long.mat")));
        run([&] { otworz_plik(s, w.main, dir + "wired_drops.tr"); });
        EXPECT_EQ(run([&] { otworz_plik(s, w.main, dir + "long.mat"); }), "") << c.what;
        const TraceColumns &a = s.cols, &b = loaded.cols;
        EXPECT_TRUE(a.C1 == b.C1 && a.C2 == b.C2 && a.C3 == b.C3 && a.C4 == b.C4 && a.C6 == b.C6 && a.C7 == b.C7 &&
                    a.C8 == b.C8 && a.C9 == b.C9 && a.C10 == b.C10 && a.C11 == b.C11 && a.C12 == b.C12)
            << c.what;
        EXPECT_EQ(a.C5, b.C5) << c.what;
        EXPECT_EQ(a.types, b.types) << c.what;
        EXPECT_EQ(a.flags, b.flags) << c.what;
        EXPECT_EQ(a.C13, b.C13) << c.what;
        EXPECT_EQ(a.levels, b.levels) << c.what;
        EXPECT_EQ(s.FID, loaded.FID) << c.what;
        EXPECT_EQ(s.PAKIETY, loaded.PAKIETY) << c.what;
        EXPECT_EQ(s.PAKROZ, loaded.PAKROZ) << c.what;
        EXPECT_EQ(s.LNOD, loaded.LNOD) << c.what;
    }
}

namespace {

// A figure of this process's /proc/self/status, in KiB ("VmRSS", "VmHWM").
long statusKib(const std::string& key) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.compare(0, key.size() + 1, key + ":") == 0) return std::stol(line.substr(key.size() + 1));
    return -1;
}

} // namespace

TEST(SavedStateMemory, MemoryThatRunsOutWhileItIsReadIsRefusedNamingIt) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer maps terabytes of shadow memory: no address-space limit can be set on it";
#endif
    // The check before the read is told of 4 GB, while the process that reads may map only
    // 256 MiB more than it has (what the read needs beside the variables can outrun the check
    // so): the 16,777,216 rows, 1.06 GB once read, run out while they are read.
    const std::string path = zktest::makeTempDir() + "/big.mat";
    zktest::writeFile(path, zktest::equalRowsState(16777216));
    const std::string said = zktest::inChild([&] {
        unsigned long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlimit limit{pages * 4096 + (256ul << 20), pages * 4096 + (256ul << 20)};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0) return std::string("no limit could be set");
        try {
            readSavedState(path, 4000000000);
            return std::string("read");
        } catch (const Error& e) {
            return std::string(e.what());
        } catch (const std::exception& e) {
            return std::string("not refused: ") + e.what();
        }
    });
    EXPECT_EQ(said, path + ": there is not enough memory for the saved state: memory ran out while it was read; it "
                           "needs 1059061868 bytes (1.1 GB), and 4000000000 bytes (4.0 GB) were available before "
                           "the read began.");
}

TEST(SavedStateMemory, AStateTakesMemoryByWhatItsStreamsHoldNotByWhatTheyDeclare) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer keeps freed memory and maps its own: the peak is not the reader's";
#endif
    // Saved states of 16,777,216 rows in a few kilobytes, C1 holding its characters (16 MiB)
    // and C2 declaring 128 MiB of values: refused, each having taken no more memory at its
    // peak than C1's characters, twice the values of C2 read (their pages are taken ahead of
    // them) and 16 MiB for the reader's buffers beside them; a variable the state lacks is
    // found before any column is read. Where C2's stream holds 2,000,000 values, 30 of the
    // reader's pieces, the peak is 36 MB (C1 and C2's first 2^21 entries) within a bound of
    // 66 MB; pages taken for every declared entry at once would make it 153 MB.
    constexpr uint32_t kRows = 16777216;
    const std::string dir = zktest::makeTempDir() + "/";
    struct Case {
        const char* what;
        std::string state;
        uint64_t c2Read;       // the values of C2 read before the refusal
        std::string refusal;   // after the file's path
    };
    using zktest::declaresRowsState, zktest::Holds;
    const Case cases[] = {
        {.what = "every column's stream but C1's holding 12 values",
         .state = declaresRowsState(kRows, Holds::twelveBeyondC1), .c2Read = 0,
         .refusal = ": the data of the variable C2 runs past its end"},
        {.what = "C1, and C2's stream holding 12 values, nothing more",
         .state = declaresRowsState(kRows, Holds::twelveOfC2), .c2Read = 0,
         .refusal = " is no saved state of a trace: C3 is missing"},
        {.what = "C1 and C2 whole, nothing more", .state = declaresRowsState(kRows, Holds::c1AndC2), .c2Read = 0,
         .refusal = " is no saved state of a trace: C3 is missing"},
        {.what = "C2's stream holding 2,000,000 values, every other column's 12",
         .state = declaresRowsState(kRows, 2000000), .c2Read = 2000000,
         .refusal = ": the data of the variable C2 runs past its end"},
    };
    for (const Case& c : cases) {
        const std::string path = dir + "declares.mat";
        zktest::writeFile(path, c.state);
        const std::string said = zktest::inChild([&] {
            const long before = statusKib("VmRSS");
            const std::string error = zktest::errorOf([&] { readSavedState(path); });
            return error + "\n" + std::to_string(statusKib("VmHWM") - before);
        });
        const size_t cut = said.rfind('\n');
        ASSERT_NE(cut, std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.substr(0, cut), path + c.refusal) << c.what;
        const long most = static_cast<long>((kRows + 2 * sizeof(double) * c.c2Read + (16 << 20)) / 1024);
        EXPECT_LE(std::stol(said.substr(cut + 1)), most) << c.what << ": KiB taken at the peak";
    }
}
