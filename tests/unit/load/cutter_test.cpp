#include "load/cutter.h"

#include "platform/error.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(Cutter, ValueAfterTheFirstKey) {
    const std::string l = "s -t 1.5 -Is 3.255 -Id 4.0 -Is 9.9 -Pi 7\n";
    EXPECT_EQ(keyedValue(l, "-t", 3, ' '), "1.5");
    EXPECT_EQ(keyedValue(l, "-Is", 4, '.'), "3");     // node of a node.port pair
    EXPECT_EQ(keyedValue(l, "-Is", 4, ' '), "3.255"); // first occurrence only
    EXPECT_EQ(keyedValue("x -k  y", "-k", 3, ' '), ""); // value starting with the stop character
}

TEST(Cutter, MissingKeyOrStopIsAnError) {
    EXPECT_THROW(keyedValue("s -t 1.5 -Ni 2\n", "-Is", 4, ' '), Error);
    EXPECT_THROW(keyedValue("s -t 1.5 -Pi 7\n", "-Pi", 4, ' '), Error); // runs to the line end
    EXPECT_THROW(keyedValue("s -t", "-t", 3, ' '), Error);               // nothing after the key
    EXPECT_FALSE(findKeyedValue("s -t 1.5", "-Is", 4, ' '));
}

TEST(Cutter, BlankPositions) {
    Blanks blanks;
    const std::string l = "r 1.0 _2_ AGT  --- 5\n";
    blanks.of(l);
    EXPECT_EQ(blanks.count(), 6u);
    EXPECT_EQ(blanks.between(l, 1, 2), "1.0");
    EXPECT_EQ(blanks.between(l, 4, 5), "");
    blanks.shiftRight();
    EXPECT_EQ(blanks.between(l, 2, 3), "1.0");
    EXPECT_THROW(blanks(8), Error);
    blanks.drop(1);
    EXPECT_EQ(blanks.between(l, 1, 2), "1.0");
}

TEST(Cutter, Spans) {
    const std::string l = "s 1.0 [0:0 1:0]";
    EXPECT_EQ(span(l, 2, 4), "1.0");
    EXPECT_EQ(span(l, 14, 14), "]");
    // a range that ends before it starts is empty, also far behind its end or past the line
    EXPECT_EQ(span(l, 3, 2), "");
    EXPECT_EQ(span(l, 12, 7), "");
    EXPECT_EQ(span(l, 40, 7), "");
    // a range that runs past the line's end is an error
    EXPECT_THROW(span(l, 10, 15), Error);
}

TEST(Cutter, Numbers) {
    EXPECT_EQ(readNumber("1.5"), 1.5);
    EXPECT_EQ(readNumber("-2"), -2);
    EXPECT_EQ(readNumber("+3e2"), 300);
    for (const char* bad : {"", "0x2", "inf", "nan", "1.5x", "abc", "."}) EXPECT_FALSE(readNumber(bad)) << bad;
    EXPECT_EQ(readHex("ffffffff"), 4294967295LL);
    EXPECT_EQ(readHex("a"), 10);
    EXPECT_EQ(readHex("-1"), -1);
    EXPECT_FALSE(readHex("zz"));
    EXPECT_FALSE(readHex(""));
}
