// The text tables of a trace (packet types, levels) are limited by what a row's index can
// tell apart, across the whole file: the parallel reader's chunks each hold fewer texts
// than the limit, and their joined table must still not pass it.
#include "load/ownformat.h"
#include "load/wired.h"
#include "platform/error.h"
#include "platform/text.h"
#include "tests/support/error_of.h"
#include "tests/support/run.h"

#include <gtest/gtest.h>

using namespace zk;

namespace {

// A name of this type or level: letters from the number, width characters.
std::string name(size_t k, size_t width) {
    std::string s;
    for (size_t i = 0; i < width; ++i, k /= 26) s += static_cast<char>('a' + k % 26);
    return s;
}

// A wired trace of n lines whose packet types run through `types` names in blocks, so the
// reader's chunks each meet a share of them.
std::string wiredTrace(size_t n, size_t types) {
    std::string t;
    for (size_t i = 0; i < n; ++i)
        t += "r " + std::to_string(i) + " 1 2 " + name(i * types / n, 6) + " 500 ------- 2 1.0 2.0 0 " +
             std::to_string(i) + "\n";
    return t;
}

std::string ownTrace(size_t n, size_t levels) {
    std::string t = "zelkornfmt\n";
    for (size_t i = 0; i < n; ++i)
        t += "r " + std::to_string(i) + " 1 " + name(i * levels / n, 3) + " " + std::to_string(i) + " " +
             padRight("cbr", 15) + "512 0 0 2 0 1\n";
    return t;
}


} // namespace

TEST(TableLimits, PacketTypesAcrossTheWholeFile) {
    const std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "many.tr", wiredTrace(70000, 70000));
    EXPECT_EQ(zktest::errorOf([&] { (void)readWiredFile(dir + "many.tr", std::nullopt); }),
              dir + "many.tr: more than 65536 distinct packet types");

    // the most a trace may hold: every row keeps its own type
    const size_t n = 65536 * 2;
    zktest::writeFile(dir + "most.tr", wiredTrace(n, 65536));
    TraceColumns c = readWiredFile(dir + "most.tr", std::nullopt);
    ASSERT_EQ(c.rows(), n);
    EXPECT_EQ(c.types.size(), 65536u);
    for (size_t r = 0; r < n; r += 997) EXPECT_EQ(c.type(r), padRight(name(r / 2, 6), 15)) << r;
    EXPECT_EQ(c.type(n - 1), padRight(name(65535, 6), 15));
}

TEST(TableLimits, LevelsAcrossTheWholeFile) {
    const std::string dir = zktest::makeTempDir() + "/";
    zktest::writeFile(dir + "levels.tr", ownTrace(60000, 300));
    EXPECT_EQ(zktest::errorOf([&] { (void)readOwnFile(dir + "levels.tr", std::nullopt); }),
              dir + "levels.tr: more than 256 distinct levels");

    zktest::writeFile(dir + "most.tr", ownTrace(60000, 256));
    TraceColumns c = readOwnFile(dir + "most.tr", std::nullopt);
    ASSERT_EQ(c.rows(), 60000u);
    EXPECT_EQ(c.levels.size(), 256u);
    for (size_t r = 0; r < c.rows(); r += 101) EXPECT_EQ(c.level(r), name(r * 256 / 60000, 3)) << r;
}
