// The core's rows in the registry of commands callable by name.
#include "core/commands.h"
#include "platform/controls.h"
#include "platform/error.h"
#include "state/registry.h"
#include "tests/support/world.h"

#include <gtest/gtest.h>

using namespace zk;
using namespace zktest;

TEST(CoreCommands, CallableByNameOnTheSharedState) {
    Registry r;
    registerCoreCommands(r);
    Handles h("main");
    for (const char* tag : {"timeint", "flowidoption", "directcon"}) h.add(tag, Kind::Item);
    for (const char* tag : {"stracelevel", "dtracelevel", "sentpkt", "ackpkt"}) h.add(tag, Kind::Popup).setValue(1);
    SharedState saved = shared();
    shared() = makeState(1, {{'-', 1.0, 0, 1, "cbr", 100, 0, 0, 0, 1, -1, 1},
                             {'r', 1.5, 0, 1, "cbr", 100, 0, 0, 0, 1, -1, 1}});
    shared().fhandles = &h;
    const Args handles0{&h, 0.0};
    const Results d = r.call("netdel", handles0, 5);
    ASSERT_EQ(d.size(), 5u);
    EXPECT_EQ(std::get<std::vector<double>>(d[0]), (std::vector<double>{0.5}));
    EXPECT_EQ(std::get<std::vector<double>>(r.call("typstart", {&h, std::string("pakr")}, 1)[0]),
              (std::vector<double>{1, 1}));
    EXPECT_EQ(r.call("netrtt", handles0, 7).size(), 7u);
    EXPECT_EQ(r.call("procnetwsp", {&h}, 4).size(), 4u);
    EXPECT_EQ(std::get<std::vector<double>>(r.call("usunpowt", {std::vector<double>{1, 2, 1}}, 1)[0]),
              (std::vector<double>{2, 1}));
    EXPECT_THROW(r.call("typstart", {&h, 2.0}, 1), Error);
    EXPECT_THROW(r.call("netdel", handles0, 6), Error);
    shared() = saved;
}
