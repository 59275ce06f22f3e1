// The core's rows in the registry of commands callable by name.
#include "core/commands.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "state/registry.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

#include <limits>

using namespace zk;
using namespace zktest;

// Runs the core commands through a private Registry, but they read and write the global shared()
// state, so that state is saved here and restored at the end.
TEST(CoreCommands, CallableByNameOnTheSharedState) {
    Registry r;
    registerCoreCommands(r);
    Handles h("main");
    for (const char* tag : {"timeint", "flowidoption", "directcon"}) h.add(tag, Kind::Item);
    for (const char* tag : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) h.add(tag, Kind::Popup).setValue(1);
    SharedState saved = shared();
    // One wired packet, dequeued at 1.0 and received at 1.5, so the network delay computed below
    // is 0.5.
    shared() = makeState(1, {{'-', 1.0, 0, 1, "cbr", 100, 0, 0, 0, 1, -1, 1},
                             {'r', 1.5, 0, 1, "cbr", 100, 0, 0, 0, 1, -1, 1}});
    shared().fhandles = &h;
    // The handles pointer plus result mode 0.
    const Args handles0{&h, 0.0};
    const Results d = r.call("netdel", handles0, 5);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(std::get<std::vector<double>>(d[0]), (std::vector<double>{0.5}));
    // With the "pakr" option, both trace rows are selected, giving the mask {1, 1}.
    EXPECT_EQ(std::get<std::vector<double>>(r.call("typstart", {&h, std::string("pakr")}, 1)[0]),
              (std::vector<double>{1, 1}));
    EXPECT_EQ(r.call("netrtt", handles0, 7).size(), 7u);
    EXPECT_EQ(r.call("procnetwsp", {&h}, 4).size(), 4u);
    // Distinct values come back in reverse order of first appearance: {1, 2, 1} gives {2, 1}.
    EXPECT_EQ(std::get<std::vector<double>>(r.call("usunpowt", {std::vector<double>{1, 2, 1}}, 1)[0]),
              (std::vector<double>{2, 1}));
    // The option must be text; a number here raises an Error.
    EXPECT_THROW(r.call("typstart", {&h, 2.0}, 1), Error);
    EXPECT_THROW(r.call("netdel", handles0, 6), Error);
    shared() = saved;
}

TEST(CoreCommands, ResultModesOutsideAMeasuresModesAreRefusedBeforeItRuns) {
    Registry r;
    registerCoreCommands(r);
    struct Case {
        const char* what;
        const char* command;
        Value mode;
        std::string message;
    };
    const std::string delays = "Bad result mode of the delays.", hops = "Bad result mode of the hop counts.",
                      procs = "Bad result mode of the processing times.", rtts = "Bad result mode of the round-trip times.";
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each bad mode, including NaN, a negative value and 1e300, must give the measure's own
    // message, so out-of-range values are refused before any conversion to int.
    const Case cases[] = {
        {.what = "delays have three modes", .command = "wezdel", .mode = 3.0, .message = delays},
        {.what = "hop counts have three modes", .command = "nethop", .mode = 3.0, .message = hops},
        {.what = "processing times have four modes", .command = "procnetwsp", .mode = 4.0, .message = procs},
        {.what = "round-trip times have three modes", .command = "wezrtt", .mode = 3.0, .message = rtts},
        {.what = "a negative mode", .command = "netdel", .mode = -1.0, .message = delays},
        {.what = "not a number", .command = "procwsp", .mode = nan, .message = procs},
        {.what = "a mode past any int", .command = "netrtt", .mode = 1e300, .message = rtts},
        {.what = "a text", .command = "nethop", .mode = std::string("1"), .message = "The result mode must be a number."},
    };
    // The measures set DELAY and RTT when they run, so unchanged values show that each call
    // stopped at the mode check.
    const double delayBefore = val(shared().DELAY), rttBefore = val(shared().RTT);
    for (const Case& c : cases) {
        try {
            // The handles slot is empty, yet the expected error is the mode message, because the
            // mode is checked first.
            r.call(c.command, {std::monostate{}, c.mode}, 1);
            ADD_FAILURE() << c.what << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.what(), c.message) << c.what;
        }
    }
    // refused before the measure sets its mode flag
    EXPECT_EQ(val(shared().DELAY), delayBefore);
    EXPECT_EQ(val(shared().RTT), rttBefore);
}
