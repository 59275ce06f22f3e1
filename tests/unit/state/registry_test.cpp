/*
 * Checks the name-keyed command registry. A command added with counts of inputs and results runs
 * when called by name within those counts. A call that exceeds either count, or names no command,
 * throws Error without running the function. A window command receives the control, the event, the
 * handles and any further arguments, gathered into one CommandCall.
 */
#include "platform/controls.h"
#include "platform/error.h"
#include "state/registry.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(Registry, CallsByNameWithinArity) {
    Registry r;
    int calls = 0;
    // Registered with 2 inputs and 1 result; the lambda counts its runs so the test can show that
    // rejected calls never reach it.
    r.add({"two_in_one_out", 2, 1, [&](const Args& a, int nout) -> Results {
               ++calls;
               return Results{std::get<double>(a[0]) + std::get<double>(a[1])};
           }});
    EXPECT_EQ(std::get<double>(r.call("two_in_one_out", {1.0, 2.0}, 1)[0]), 3.0);
    EXPECT_THROW(r.call("two_in_one_out", {1.0, 2.0, 3.0}, 1), Error);   // too many inputs
    EXPECT_THROW(r.call("two_in_one_out", {1.0, 2.0}, 2), Error);        // too many results
    EXPECT_THROW(r.call("missing", {}, 0), Error);
    // Only the first call ran the function: each of the three throwing calls was rejected before
    // the function was reached.
    EXPECT_EQ(calls, 1);
}

TEST(Registry, WindowCommandsTakeControlHandlesAndFurtherArguments) {
    Registry r;
    Handles h("graphs");
    Control& item = h.add("suma_pak_odb", Kind::Item);
    CommandCall seen;
    r.addWindowCommand("suma_pak_odb", [&](const CommandCall& c) { seen = c; });
    // Arguments in order: the control, the event (here empty), the handles, then the further
    // values "x" and 2.0.
    r.call("suma_pak_odb", {&item, std::monostate{}, &h, std::string("x"), 2.0}, 0);
    EXPECT_EQ(seen.h, &item);
    EXPECT_EQ(seen.handles, &h);
    ASSERT_EQ(seen.further.size(), 2u);
    EXPECT_EQ(std::get<std::string>(seen.further[0]), "x");
    EXPECT_TRUE(std::holds_alternative<std::monostate>(seen.event));
    const Command* c = r.find("suma_pak_odb");
    ASSERT_TRUE(c);
    // The registry records a window command with an input count of -4.
    EXPECT_EQ(c->inputs, -4);
}
