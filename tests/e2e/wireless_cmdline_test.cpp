// Every wireless and mixed fixture opened from the command line of the real program: the
// windows show the node count, packet types, sizes and trace levels of the converted trace.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>

using namespace zktest;

namespace {

const char* const kDump = "controls.txt";

RunResult run(const std::vector<std::string>& words, const std::vector<std::string>& files,
              const std::string& config = "PRECISION=10\n") {
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.config = config;
    for (const auto& f : files) o.copies.push_back(fixture("wireless/" + f));
    o.timeout = std::chrono::seconds(30);
    return runZelkorn(words, o);
}

// window.tag -> the String of the control, from the dump
std::map<std::string, std::string> strings(const RunResult& r) {
    std::map<std::string, std::string> out;
    for (auto& [key, c] : controlsDump(r, kDump)) out[key] = c.string;
    return out;
}

// The packet-type list text of these types, none selected.
std::string typeList(std::initializer_list<const char*> types) {
    std::string out;
    for (const char* t : types) {
        std::string item = std::string("-") + t;
        item.resize(16, ' ');
        out += (out.empty() ? "" : "|") + item;
    }
    return out;
}

} // namespace

TEST(WirelessCommandLine, EveryFixtureFillsTheWindows) {
    struct Case {
        std::vector<std::string> files;
        const char* lnod;
        std::string types;
        const char* sizes;
        const char* levels;
        const char* detected;
    };
    const Case cases[] = {
        {{"aodv_old_mac.tr"}, "12", typeList({"cbr", "AODV", "ARP", "RTS", "CTS", "ACK", "tcp", "ack"}),
         "-28|-38|-40|-44|-48|-86|-98|-102|-106|-512|-532|-590|-1040|-1098", "AGT|RTR|MAC",
         "wireless format detected\nHexadecimal nodes numbers detected\n"},
        {{"aodv_old.tr"}, "5", typeList({"cbr", "AODV", "tcp", "ack"}), "-40|-44|-48|-512|-532|-1040", "AGT|RTR",
         "wireless format detected\n"},
        {{"aodv_new_mac.tr"}, "12", typeList({"cbr", "AODV", "tcp", "ack"}),
         "-40|-44|-48|-98|-102|-106|-512|-532|-590|-1040|-1098", "AGT|RTR|MAC",
         "new trace format detected\nHexadecimal nodes numbers detected\n"},
        {{"dsdv_old_mac.tr"}, "4", typeList({"message", "cbr", "tcp", "ARP", "RTS", "CTS", "ACK", "ack"}),
         "-28|-32|-38|-40|-44|-60|-86|-90|-118|-512|-532|-1040|-1060|-1118", "AGT|RTR|MAC",
         "wireless format detected\n"},
        {{"dsdv_new.tr"}, "4", typeList({"message", "cbr", "tcp", "ack"}), "-32|-40|-60|-512|-532|-1040|-1060",
         "AGT|RTR", "new trace format detected\n"},
        {{"mixed_old.tr", "mixed_old.tr.ip"}, "6", typeList({"message", "tcp", "cbr", "ack"}),
         "-32|-40|-44|-60|-256|-1040|-1060", "AGT|RTR|MAC", "wired-wireless format detected\n"},
        {{"mixed_new.tr", "mixed_new.tr.ip"}, "6", typeList({"message", "tcp", "cbr", "ack"}),
         "-32|-40|-44|-60|-256|-1040|-1060", "AGT|RTR|MAC", "wired-new trace format detected\n"},
    };
    for (const Case& c : cases) {
        RunResult r = run({c.files[0]}, c.files);
        EXPECT_EQ(r.exitCode, 0) << r.out;
        EXPECT_EQ(r.out.find("ERROR"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(c.detected), std::string::npos) << c.files[0] << "\n" << r.out;
        ASSERT_TRUE(r.hasFile(kDump)) << r.out;
        auto w = strings(r);
        EXPECT_EQ(w["stats.lnod"], c.lnod) << c.files[0];
        EXPECT_EQ(w["zelkorn.listapak"], c.types) << c.files[0];
        EXPECT_EQ(w["zelkorn.psize"], c.sizes) << c.files[0];
        EXPECT_EQ(w["zelkorn.stracelevel"], c.levels) << c.files[0];
        EXPECT_FALSE(r.hasFile("temp")) << c.files[0];
    }
}

TEST(WirelessCommandLine, AddressCarryingTraceWithoutItsList) {
    // the list is written for the user to complete, and nothing is loaded
    RunResult r = run({"mixed_new.tr"}, {"mixed_new.tr"});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find(" does not exist! Creating the file ...\n"), std::string::npos) << r.out;
    EXPECT_TRUE(r.hasFile("mixed_new.tr.ip"));
    EXPECT_FALSE(r.hasFile("mixed_new_no_ip.tr"));
    EXPECT_EQ(strings(r)["graphs.figure1"], "Graphs");
    // a list the user has not completed: message 9 and the line at fault
    RunOptions o;
    o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
    o.config = "PRECISION=10\n";
    o.copies = {fixture("wireless/mixed_new.tr")};
    o.inputs["mixed_new.tr.ip"] = "0.0 0.0\n0.0.0.0\n";
    RunResult bad = runZelkorn({"mixed_new.tr"}, o);
    EXPECT_NE(bad.out.find("ERROR: Cannot read the IP file!\n"), std::string::npos) << bad.out;
    EXPECT_NE(bad.out.find("mixed_new.tr.ip, line 2: an address and its node number are needed\n"), std::string::npos)
        << bad.out;
    EXPECT_EQ(strings(bad)["graphs.figure1"], "Graphs");
}

TEST(WirelessCommandLine, AnIntervalTellsNodesByTheWholeTrace) {
    // A load cut to an interval reads the lines inside it only, but a MAC address names a
    // node when the whole trace names one as large: the transmitter of a reception, or the
    // destination of a frame, is no foreign address because the interval does not log it.
    struct Case {
        const char* what;
        const char* trace;
        const char* start;
        const char* end;
        const char* nodes;
        const char* note;   // after "NOTE: " and the trace's path; empty: none
    };
    const Case cases[] = {
        {.what = "a reception at 0 from 1, which logs no line in the interval", .trace = "wireless/dsdv_old_mac.tr",
         .start = "1.50457", .end = "1.50458", .nodes = "0-1", .note = ""},
        {.what = "an RTS from 1 to 0, no larger node in the interval", .trace = "wireless/dsdv_old_mac.tr",
         .start = "1.5033", .end = "1.50331", .nodes = "0-1", .note = ""},
        {.what = "Mac/Simple's header field 8 in a run of two nodes stays no node",
         .trace = "ns2examples/simple_mac.tr", .start = "0.5053", .end = "0.5054", .nodes = "0-1",
         .note = ", line 11: the MAC address 8 names no node of the trace; such MAC addresses are read as no node "
                 "(-1).\n"},
    };
    for (const Case& c : cases) {
        RunOptions o;
        o.env = {{"ZELKORN_EXIT_AFTER_START", "1"}, {"ZELKORN_CONTROLS_DUMP", kDump}};
        o.config = "PRECISION=10\n";
        o.copies = {fixture(c.trace)};
        o.timeout = std::chrono::seconds(30);
        const std::string name = std::string(c.trace).substr(std::string(c.trace).find('/') + 1);
        RunResult r = runZelkorn({name, c.start, c.end}, o);
        EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
        if (*c.note)
            EXPECT_NE(r.out.find("NOTE: " + r.dir + "/" + name + c.note), std::string::npos) << c.what << "\n" << r.out;
        else
            EXPECT_EQ(r.out.find("NOTE"), std::string::npos) << c.what << "\n" << r.out;
        EXPECT_EQ(strings(r)["zelkorn.nodran"], c.nodes) << c.what;
    }
}
