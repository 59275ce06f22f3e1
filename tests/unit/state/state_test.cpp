/*
 * Checks the eight switches and the start-up reset of the shared state. Each switch reads 0 until
 * set, and setting one switch on an unset object sets the other seven off. A switch counts as on
 * only at value 1. find gives null while the switches are unset and a writable slot after
 * setAllOff. setInitialState and resetGraphList are checked to reset the fields they cover and to
 * leave AKTWEZ and the list being rebuilt as they were.
 */
#include "state/state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zk;

namespace {

// All eight switches in the order valuesOf reports them, which is the order of the expected
// vectors below.
constexpr Switch kAll[] = {Switch::PacketTypeFilter, Switch::StartNodeFilter, Switch::SeveralGraphs,
                           Switch::AutoRedraw,       Switch::AutoInfoRefresh, Switch::CountOnce,
                           Switch::PacketSizeFilter, Switch::Turbo};

// Reads every switch through operator[], so even an unset Switches gives eight values, all 0.
std::vector<double> valuesOf(const Switches& c) {
    std::vector<double> out;
    for (Switch w : kAll) out.push_back(c[w]);
    return out;
}

} // namespace

TEST(Switches, UnsetSwitchesReadOffAndGiveNothingToChange) {
    Switches c;
    EXPECT_FALSE(c.isSet());
    EXPECT_EQ(valuesOf(c), std::vector<double>(8, 0));
    for (Switch w : kAll) {
        EXPECT_FALSE(c.on(w));
        EXPECT_EQ(c.find(w), nullptr);
    }
}

// Each switch has its own place: setting one changes no other, whichever was set first.
TEST(Switches, EachSwitchIsItsOwnAndOnlyOneIsOn) {
    struct Case {
        const char* what;
        Switch w;
        std::vector<double> values;
    };
    const Case cases[] = {
        {.what = "packet-type filter", .w = Switch::PacketTypeFilter, .values = {1, 0, 0, 0, 0, 0, 0, 0}},
        {.what = "start-node filter", .w = Switch::StartNodeFilter, .values = {0, 1, 0, 0, 0, 0, 0, 0}},
        {.what = "several graphs", .w = Switch::SeveralGraphs, .values = {0, 0, 1, 0, 0, 0, 0, 0}},
        {.what = "automatic redraw", .w = Switch::AutoRedraw, .values = {0, 0, 0, 1, 0, 0, 0, 0}},
        {.what = "automatic information refresh", .w = Switch::AutoInfoRefresh, .values = {0, 0, 0, 0, 1, 0, 0, 0}},
        {.what = "count once", .w = Switch::CountOnce, .values = {0, 0, 0, 0, 0, 1, 0, 0}},
        {.what = "packet-size filter", .w = Switch::PacketSizeFilter, .values = {0, 0, 0, 0, 0, 0, 1, 0}},
        {.what = "turbo", .w = Switch::Turbo, .values = {0, 0, 0, 0, 0, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Switches unset;
        unset.set(c.w, 1);   // the unset switches are set off first
        EXPECT_EQ(valuesOf(unset), c.values);
        Switches off;
        off.setAllOff();
        // Once setAllOff has run, every switch has a slot that find can return.
        ASSERT_NE(off.find(c.w), nullptr);
        *off.find(c.w) = 1;
        // Both objects hold the same eight values, e.g. {0,0,0,0,0,0,0,1} for Turbo, whichever way
        // they were built.
        EXPECT_TRUE(off == unset);
        for (Switch w : kAll) EXPECT_EQ(off.on(w), w == c.w);
    }
}

TEST(Switches, OnlyTheValueOneIsOnAndSettingAllOffClearsEveryOther) {
    Switches c;
    c.set(Switch::Turbo, 2);   // a value a callback leaves as it is
    EXPECT_EQ(c[Switch::Turbo], 2);
    // On means exactly 1, so the value 2 reads as off even though it is nonzero.
    EXPECT_FALSE(c.on(Switch::Turbo));
    c.set(Switch::CountOnce, 1);
    // Overwrites Turbo's 2 and CountOnce's 1 with 0, and the switches stay set.
    c.setAllOff();
    EXPECT_TRUE(c.isSet());
    EXPECT_EQ(valuesOf(c), std::vector<double>(8, 0));
}

TEST(StartState, EveryStartUpValueAndNothingElse) {
    SharedState s;
    // Every field gets a value other than its start value first, so the test can tell which fields
    // setInitialState overwrites.
    s.CHECK.set(Switch::Turbo, 1);
    s.HISTINTERVALS = {0, 1};
    s.WYKRESY = {"old graph"};
    s.WYKRESTAG = {"suma_pak_odb"};
    s.WYKRESLAB = {"Packets received"};
    for (Opt* flag : {&s.LICZBAWYK, &s.SELSIZE, &s.DELAY, &s.RTT, &s.CZY3D, &s.IDCOUNT, &s.DC, &s.DCONLY})
        *flag = 5;
    s.FID = {1, 2};
    s.KOLORY = "k";
    s.TILNUM = 3;
    s.AKTWEZ = 4;          // what a load sets stays as it was
    s.TMPWYKRESTAG = {"kept"};
    setInitialState(s);
    EXPECT_TRUE(s.CHECK.isSet());
    EXPECT_EQ(valuesOf(s.CHECK), std::vector<double>(8, 0));
    EXPECT_TRUE(s.HISTINTERVALS.empty());
    // The start value of each graph list is one empty string, not an empty vector.
    const std::vector<std::string> empty{""};
    EXPECT_EQ(s.WYKRESY, empty);
    EXPECT_EQ(s.WYKRESTAG, empty);
    EXPECT_EQ(s.WYKRESLAB, empty);
    for (Opt* flag : {&s.LICZBAWYK, &s.SELSIZE, &s.DELAY, &s.RTT, &s.CZY3D, &s.IDCOUNT, &s.DC, &s.DCONLY})
        EXPECT_EQ(*flag, 0);
    EXPECT_EQ(s.FID, std::vector<double>{-1});
    EXPECT_EQ(s.KOLORY, "bmcrgky");
    EXPECT_EQ(s.TILNUM, 6);
    EXPECT_EQ(s.AKTWEZ, 4);
    EXPECT_EQ(s.TMPWYKRESTAG, std::vector<std::string>{"kept"});
}

TEST(StartState, GraphListResetLeavesOneEmptyEntryInEachList) {
    SharedState s;
    s.WYKRESY = {"a", "b"};
    s.WYKRESTAG = {"t1", "t2"};
    s.WYKRESLAB = {"l1", "l2"};
    s.TMPWYKRESTAG = {"t"};
    s.TMPWYKRESLAB = {"l"};
    // The one-argument form resets only WYKRESY, WYKRESTAG and WYKRESLAB.
    resetGraphList(s);
    const std::vector<std::string> empty{""};
    EXPECT_EQ(s.WYKRESY, empty);
    EXPECT_EQ(s.WYKRESTAG, empty);
    EXPECT_EQ(s.WYKRESLAB, empty);
    EXPECT_EQ(s.TMPWYKRESTAG, std::vector<std::string>{"t"});   // the list being rebuilt is another
    // The three-argument form resets the lists it is given; passing the temporary tag and label
    // lists clears those two.
    resetGraphList(s.WYKRESY, s.TMPWYKRESTAG, s.TMPWYKRESLAB);
    EXPECT_EQ(s.TMPWYKRESTAG, empty);
    EXPECT_EQ(s.TMPWYKRESLAB, empty);
}
