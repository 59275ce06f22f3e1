/*
 * Tests the address step of a load: podaj_ip scans a trace and writes each distinct IP address,
 * one per line, to a list file named after the trace and the optional interval; once a node number
 * is added on each line, zamien_ip rewrites the trace with those numbers into a "_no_ip" copy.
 * convertAddresses chains the two inside a load: with no list it writes one and stops, with an
 * incomplete list it prints the faulty line and stops, and with a complete one it returns the
 * copy's name. Each test works in its own temporary folder and captures standard output to compare
 * the console text.
 */
#include "load/commands.h"
#include "load/ip.h"

#include "platform/error.h"
#include "state/registry.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zk;

namespace {

// ok is podaj_ip's return; console is everything it printed.
struct Outcome {
    std::string console;
    bool ok = false;
};

// podaj_ip on a trace text written into a fresh folder
struct Folder {
    // Each Folder makes its own temporary directory, so file names can repeat across tests; put
    // returns the full path of the written file.
    std::string dir = zktest::makeTempDir();
    std::string put(const std::string& name, const std::string& text) const {
        zktest::writeFile(dir + "/" + name, text);
        return dir + "/" + name;
    }
    bool has(const std::string& name) const { return std::filesystem::exists(dir + "/" + name); }
    std::string read(const std::string& name) const { return zktest::readFile(dir + "/" + name); }
};

// TSTART and TEND at -1 mean no interval, giving the plain "<trace>.ip" list name; AUTOFORMAT 1
// makes podaj_ip print the detection lines first, 0 leaves them out.
SharedState freshState(double autoformat = 1) {
    SharedState st;
    st.AUTOFORMAT = autoformat;
    st.TSTART = -1;
    st.TEND = -1;
    st.FWDLENGTH = 4;
    return st;
}

// Stdout is captured around the call so the returned console holds only what podaj_ip printed.
Outcome podaj(SharedState& st, const std::string& path) {
    testing::internal::CaptureStdout();
    bool ok = podaj_ip(st, path);
    return {testing::internal::GetCapturedStdout(), ok};
}

const std::string wired =
    "+ 0.1 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 0\n"
    "- 0.1 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 0\n"
    "r 0.2 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 0\n"
    "+ 0.3 2 1 ack 40 ------- 2 1.0.0.10 1.0.0.2 0 1\n";

} // namespace

TEST(IpNames, ListAndCopy) {
    // Both -1 and an empty Opt give the plain name; with both ends set the numbers are written in
    // their shortest form (10.0 as 10, 2.25 as 2.25), and with only one end set an Error is
    // thrown.
    Opt none = -1;
    EXPECT_EQ(ipListName("dir/a.tr", none, none), "dir/a.tr.ip");
    EXPECT_EQ(ipListName("dir/a.tr", Opt{}, Opt{}), "dir/a.tr.ip");
    EXPECT_EQ(ipListName("dir/a.tr", 10.0, 20.0), "dir/a.tr-ST_10 ET_20.ip");
    EXPECT_EQ(ipListName("a.tr", 0.5, 2.25), "a.tr-ST_0.5 ET_2.25.ip");
    EXPECT_THROW(ipListName("a.tr", 10.0, none), Error);
    // "_no_ip" goes before the last dot of the file name only; a dot in the directory, as in
    // "dir.x/trace", is not taken for an extension.
    EXPECT_EQ(noIpName("dir/a.tr"), "dir/a_no_ip.tr");
    EXPECT_EQ(noIpName("a.b.tr"), "a.b_no_ip.tr");
    EXPECT_EQ(noIpName("dir.x/trace"), "dir.x/trace_no_ip");
}

TEST(PodajIp, WiredTraceListSortedOnce) {
    Folder f;
    std::string p = f.put("a.tr", wired);
    SharedState st = freshState();
    Outcome r = podaj(st, p);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.read("a.tr.ip"), "1.0.0.1\n1.0.0.10\n1.0.0.2\n");
    EXPECT_EQ(r.console, "wired format detected\n"
                         "IP addresses detected. Conversion to nodes numbers needed (see help).\n"
                         "Saving IPs to text file ...\n"
                         "IPs have been saved in " + p + ".ip.\n");
    EXPECT_EQ(st.tab_ip, (std::vector<std::string>{"1.0.0.1", "1.0.0.10", "1.0.0.2"}));
    EXPECT_EQ(st.roz, 4);
}

TEST(PodajIp, EdgeCases) {
    Folder f;
    SharedState st = freshState();
    // next hops -2, 0 and 255 are not listed, 1.0.0.3 is; a line holding "/" adds nothing
    std::string old = f.put("w.tr",
        "x\n"
        "s 1.0 _0_ AGT  --- 0 cbr 512 [0 0 0 0] ------- [1.0.0.1:0 1.0.0.2:0 32 -2] [0] 0 0\n"
        "s 1.1 _0_ RTR  --- 0 cbr 512 [0 0 0 0] ------- [1.0.0.1:0 1.0.0.2:0 32 255] [0] 0 0\n"
        "f 1.2 _1_ RTR  --- 0 cbr 512 [0 0 0 0] ------- [1.0.0.1:0 1.0.0.2:0 31 1.0.0.3] [0] 0 0\n"
        "s 1.3 _1_ MAC  --- 0 ARP 86 [0 ffffffff 1 806] ------- [REQUEST 9.9.9.9/1 0/2] a b c d\n");
    Outcome r = podaj(st, old);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.read("w.tr.ip"), "1.0.0.1:0\n1.0.0.2:0\n1.0.0.3\n");
    // no address at all: both lines, an empty file
    SharedState none = freshState(0);
    std::string empty = f.put("e.tr", "nothing here\n");
    // With detection off and no address found, only the saving lines are printed and the list file
    // is still written, empty.
    r = podaj(none, empty);
    EXPECT_EQ(r.console, "Saving IPs to text file ...\nIPs have been saved in " + empty + ".ip.\n");
    EXPECT_EQ(f.read("e.tr.ip"), "");
    // an own-format file: nothing printed or written
    SharedState own = freshState(0);
    std::string z = f.put("z.tr", "zelkornfmt\ns 1.5 0 AGT 0 cbr            512 0 0 1 0 0\n");
    // An own-format trace makes podaj_ip print nothing and leave no list file behind.
    r = podaj(own, z);
    EXPECT_EQ(r.console, "");
    EXPECT_FALSE(f.has("z.tr.ip"));
}

TEST(PodajIp, IntervalNamesTheFileAndEndsTheScan) {
    Folder f;
    SharedState st = freshState(0);
    st.TSTART = 10;
    st.TEND = 20;
    // The line at 5 is before the interval and skipped; 10 is taken, so the start is inclusive;
    // 20.5 ends the scan, so the later line at 15 is never listed even though it lies inside the
    // interval.
    std::string p = f.put("a.tr",
        "+ 5 1 2 cbr 500 ------- 2 9.9.9.1 9.9.9.2 0 0\n"
        "+ 10 1 2 cbr 500 ------- 2 1.1.1.1 1.1.1.2 0 0\n"
        "+ 20.5 1 2 cbr 500 ------- 2 7.7.7.1 7.7.7.2 0 0\n"
        "+ 15 1 2 cbr 500 ------- 2 8.8.8.1 8.8.8.2 0 0\n");
    Outcome r = podaj(st, p);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.read("a.tr-ST_10 ET_20.ip"), "1.1.1.1\n1.1.1.2\n");
}

TEST(PodajIp, NewFormatAndFailures) {
    Folder f;
    SharedState st = freshState();
    std::string p = f.put("n.tr",
        "x\n"
        "s -t 1.0 -Hs 0 -Hd -2 -Ni 0 -Nl AGT -Ms 0 -Is 10.0.0.1.0 -Id 10.0.0.2.0 -It cbr -Il 5 -Ii 0 \n"
        "f -t 1.1 -Hs 0 -Hd 10.0.0.3 -Ni 0 -Nl RTR -Ms 0 -Is 10.0.0.1.0 -Id 10.0.0.2.0 -It cbr -Il 5 -Ii 0 \n");
    Outcome r = podaj(st, p);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(f.read("n.tr.ip"), "10.0.0.1.0\n10.0.0.2.0\n10.0.0.3\n");
    // a used line without the key it is cut at: error text, message 7, no file
    std::string bad = f.put("b.tr", "x\ns -t 1.0 -Hs 0 -Ni 0 -Ms 0 -Is 10.0.0.1.0 -Id 10.0.0.2.0 \n");
    r = podaj(st, bad);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.console.ends_with("b.tr, line 2: the line holds no -Hd field\nERROR: Cannot read the file!\n"))
        << r.console;
    EXPECT_FALSE(f.has("b.tr.ip"));
    // a trace that does not exist; the result tells the console mode the failure
    Registry reg;
    registerLoadCommands(reg);
    testing::internal::CaptureStdout();
    // Through the registry the command returns one value, 1 here, for a trace that does not exist.
    Results res = reg.call("podaj_ip", {std::string(f.dir + "/missing.tr")}, 1);
    std::string out = testing::internal::GetCapturedStdout();
    ASSERT_EQ(res.size(), 1u);
    EXPECT_EQ(std::get<double>(res[0]), 1);
    EXPECT_TRUE(out.ends_with("ERROR: Cannot read the file!\n")) << out;
}

TEST(PodajIp, AListThatCannotBeWrittenNamesTheReason) {
    Folder f;
    SharedState st = freshState();
    std::string p = f.put("w.tr", wired);
    // A directory where the list should go makes the write fail; the message carries the path and
    // the system's reason.
    std::filesystem::create_directory(f.dir + "/w.tr.ip");
    Outcome r = podaj(st, p);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.console.find("Cannot write " + f.dir + "/w.tr.ip: Is a directory.\n"), std::string::npos) << r.console;
}

TEST(ZamienIp, ReplacesWholeAddressFields) {
    Folder f;
    SharedState st = freshState();
    // The marker loses its "ip" mark and keeps its CRLF; the comment, the blank line and the "M"
    // line are not copied; a last line without a newline stays without one.
    std::string p = f.put("a.tr",
        "wireless ip\r\n"
        "# a comment\r\n"
        "+ 1.0 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 1\r\n"
        "\r\n"
        "s 1.0 _1_ AGT  --- 1 cbr 512 [0 0 0 0] ------- [1.0.0.1:0 1.0.0.10:0 32 1] [0] 0 0\n"
        "f -t 1.1 -Hs 0 -Hd 1 -Ni 0 -Nl RTR -Ms 0 -Is 1.0.0.1.0 -Id 1.0.0.10.0 -It cbr -Il 5 -Ii 1 \n"
        "M 1.0 2 (1, 2)\n"
        "r 1.2 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.10 0 1");
    // sorted as the list file has it: 1.0.0.1 before 1.0.0.10; 1 is listed as a next hop
    f.put("a.tr.ip", "1 7\n1.0.0.1 0.0\n1.0.0.1.0 0.0\n1.0.0.1:0 0:0\n1.0.0.10   5.0\r\n1.0.0.10.0 5.0\n"
                     "1.0.0.10:0 5:0\n");
    testing::internal::CaptureStdout();
    IpCopy c = zamien_ip(st, p);
    std::string out = testing::internal::GetCapturedStdout();
    // result 1 means the copy was written; on failure error holds the reason.
    EXPECT_EQ(c.result, 1) << c.error.text();
    EXPECT_EQ(out, "Converting IPs to nodes numbers ...\n");
    EXPECT_EQ(f.read("a_no_ip.tr"),
              "wireless \r\n"
              "+ 1.0 1 2 cbr 500 ------- 2 0.0 5.0 0 1\r\n"
              "s 1.0 _1_ AGT  --- 1 cbr 512 [0 0 0 0] ------- [0:0 5:0 32 7] [0] 0 0\n"
              "f -t 1.1 -Hs 0 -Hd 7 -Ni 0 -Nl RTR -Ms 0 -Is 0.0 -Id 5.0 -It cbr -Il 5 -Ii 1 \n"
              "r 1.2 1 2 cbr 500 ------- 2 0.0 5.0 0 1");
}

TEST(ZamienIp, FirstLineThatIsAnEventIsConvertedOnce) {
    Folder f;
    SharedState st = freshState();
    // A trace whose first line is already an event: that line appears once in the copy, converted.
    std::string p = f.put("e.tr", "+ 1.0 1 2 ipx 500 ------- 2 1.0.0.1 1.0.0.2 0 1\n");
    f.put("e.tr.ip", "1.0.0.1 0.0\n1.0.0.2 1.0\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(zamien_ip(st, p).result, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.read("e_no_ip.tr"), "+ 1.0 1 2 ipx 500 ------- 2 0.0 1.0 0 1\n");
}

TEST(ZamienIp, ListFileFaults) {
    Folder f;
    SharedState st = freshState();
    std::string p = f.put("a.tr", "+ 1.0 1 2 cbr 500 ------- 2 1.0.0.1 1.0.0.2 0 1\n");
    struct Case { const char* list; const char* error; };
    // Each list line needs exactly two fields, so a bare address, three fields or an empty line is
    // refused by line number; an empty file holds no address.
    const Case cases[] = {
        {"1.0.0.1\n1.0.0.2\n", "a.tr.ip, line 1: an address and its node number are needed"},
        {"1.0.0.1 0\n1.0.0.2 1 2\n", "a.tr.ip, line 2: an address and its node number are needed"},
        {"1.0.0.1 0\n\n", "a.tr.ip, line 2: an address and its node number are needed"},
        {"", "a.tr.ip holds no address"},
    };
    for (const Case& c : cases) {
        f.put("a.tr.ip", c.list);
        testing::internal::CaptureStdout();
        IpCopy r = zamien_ip(st, p);
        testing::internal::GetCapturedStdout();
        // Result 0 for a faulty list, and no copy is made.
        EXPECT_EQ(r.result, 0) << c.list;
        EXPECT_TRUE(r.error.text().ends_with(c.error)) << r.error.text();
        EXPECT_FALSE(f.has("a_no_ip.tr"));
    }
    // no list file: -1 and its line
    std::string q = f.put("b.tr", "x\n");
    testing::internal::CaptureStdout();
    // With no list file the result is -1.
    EXPECT_EQ(zamien_ip(st, q).result, -1);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "File " + q + ".ip does not exist! Creating the file ...\n");
    // with an interval the list of that interval is used, and every line is converted
    st.TSTART = 10;
    st.TEND = 20;
    // With an interval the interval's list is read, and the line at 1.0, outside 10 to 20, is
    // still converted.
    f.put("a.tr-ST_10 ET_20.ip", "1.0.0.1 0.0\n1.0.0.2 1.0\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(zamien_ip(st, p).result, 1);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(f.read("a_no_ip.tr"), "+ 1.0 1 2 cbr 500 ------- 2 0.0 1.0 0 1\n");
    st.TEND = -1;
    // A start without an end cannot name a list, so an Error is thrown, as in ipListName.
    EXPECT_THROW(zamien_ip(st, p), Error);
}

TEST(ConvertAddresses, LoadStepByListState) {
    Folder f;
    SharedState st = freshState();
    const std::string dir = f.dir + "/";
    f.put("a.tr", wired);
    // Each call repeats the load step on the same trace, so the list file left by one pass decides
    // the next.
    auto step = [&] { return convertAddresses(st, dir, "a.tr", -1, -1); };
    // no list: it is written and the load ends
    testing::internal::CaptureStdout();
    EXPECT_FALSE(step());
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.starts_with("File " + dir + "a.tr.ip does not exist! Creating the file ...\n")) << out;
    EXPECT_EQ(f.read("a.tr.ip"), "1.0.0.1\n1.0.0.10\n1.0.0.2\n");
    // an incomplete list: message 9 and the line at fault
    testing::internal::CaptureStdout();
    EXPECT_FALSE(step());
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Converting IPs to nodes numbers ...\nERROR: Cannot read the IP file!\n" + dir +
                       "a.tr.ip, line 1: an address and its node number are needed\n");
    // completed: the copy is loaded
    f.put("a.tr.ip", "1.0.0.1 1.0\n1.0.0.10 2.0\n1.0.0.2 3.0\n");
    testing::internal::CaptureStdout();
    // A complete list: the step returns the name of the copy, which is then loaded.
    EXPECT_EQ(step(), "a_no_ip.tr");
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Converting IPs to nodes numbers ...\nTrace file without IPs has been created: " + dir +
                       "a_no_ip.tr\nLoading the file...\n");
    EXPECT_EQ(f.read("a_no_ip.tr"), "+ 0.1 1 2 cbr 500 ------- 2 1.0 2.0 0 0\n"
                                    "- 0.1 1 2 cbr 500 ------- 2 1.0 2.0 0 0\n"
                                    "r 0.2 1 2 cbr 500 ------- 2 1.0 2.0 0 0\n"
                                    "+ 0.3 2 1 ack 40 ------- 2 2.0 3.0 0 1\n");
    // the load's interval names the list; the state keeps its own
    st.TSTART = 4;
    st.TEND = 9;
    testing::internal::CaptureStdout();
    // The load's own start 1 and end 2 name the list, and the state's 4 and 9 stay unchanged.
    EXPECT_FALSE(convertAddresses(st, dir, "a.tr", 1, 2));
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(out.starts_with("File " + dir + "a.tr-ST_1 ET_2.ip does not exist!")) << out;
    EXPECT_TRUE(f.has("a.tr-ST_1 ET_2.ip"));
    EXPECT_EQ(st.TSTART, 4);
    EXPECT_EQ(st.TEND, 9);
}
