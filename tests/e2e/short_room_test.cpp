// A picture of the graph window that the room the run's limits leave could not hold is refused
// before the window library begins it, naming the picture, what it needs and the room: the
// script stops at the graph's line with status 1, the graph's data file stays and no image is
// written. The room is made to look short by as much on every machine (RunOptions::roomLeft),
// with no limit set in truth, so that the verdict does not hang on where libraries map.
#include "tests/support/run.h"

#include <gtest/gtest.h>

#include <optional>
#include <regex>
#include <string>

using namespace zktest;

namespace {

// examples/sample.tr with a script that saves the graph of its line (line 8) as a JPEG image,
// seeing `room` bytes left where given.
RunResult jpegRun(const std::string& graphLine, std::optional<unsigned long> room) {
    RunOptions o;
    o.copies = {sourcePath("examples/sample.tr")};
    o.inputs = {{"run.zks", "SAVE GRAPHS TO JPEG: ON\n\n\n\n\n\nGRAPHS\n" + graphLine + "\n"}};
    o.roomLeft = room;
    return runZelkorn({"sample.tr", "-script", "run.zks"}, o);
}

} // namespace

TEST(ShortRoom, APictureIsRefusedBeforeItIsBegunWhereTheRoomIsSeenToBeShort) {
    const std::string refused = "There is not enough memory for the picture of the graph window (W x H pixels): it "
                                "needs N bytes (X MB), and N bytes (X MB) are available.\nError processing script "
                                "file: line 8 !\n";
    struct Case {
        const char* what;
        std::string graph;        // the script's graph line
        unsigned long room;       // the bytes the run sees left
        bool drawn;
    };
    const Case cases[] = {
        {.what = "a 3-D graph with 1 MiB left", .graph = "Node pair matrix of received packets,", .room = 1ul << 20,
         .drawn = false},
        {.what = "a 2-D graph with 16 MiB left: the picture's own bytes do not fit beside the margin",
         .graph = "Cumulative count of received packets at node,CN: 5", .room = 16ul << 20, .drawn = false},
        {.what = "a histogram with nothing left",
         .graph = "End to end delay frequency distribution in network,HISTINT: 20", .room = 0, .drawn = false},
        {.what = "a 3-D graph with 64 MiB left", .graph = "Node pair matrix of received packets,", .room = 64ul << 20,
         .drawn = true},
    };
    for (const Case& c : cases) {
        const RunResult free = jpegRun(c.graph, std::nullopt);
        std::string picture;
        for (const std::string& name : free.files())
            if (name.ends_with(".jpg")) picture = name;
        ASSERT_NE(picture, "") << c.what << "\n" << free.out;
        const RunResult r = jpegRun(c.graph, c.room);
        ASSERT_FALSE(r.timedOut) << c.what;
        if (c.drawn) {
            EXPECT_EQ(r.exitCode, 0) << c.what << "\n" << r.out;
            EXPECT_TRUE(r.hasFile(picture) && r.file(picture) == free.file(picture)) << c.what << "\n" << r.out;
            continue;
        }
        const std::string out = std::regex_replace(
            std::regex_replace(r.out, std::regex("\\([0-9]+ x [0-9]+ pixels\\)"), "(W x H pixels)"),
            std::regex("[0-9]+ bytes \\([0-9.]+ [MG]B\\)"), "N bytes (X MB)");
        EXPECT_EQ(r.exitCode, 1) << c.what << "\n" << r.out;
        EXPECT_NE(out.find(refused), std::string::npos) << c.what << "\n" << r.out;
        // no image, not even a temporary one; the graph's data file as without a limit
        for (const std::string& name : r.files())
            EXPECT_EQ(name.find(".jpg"), std::string::npos) << c.what << ": " << name;
        for (const std::string& name : free.files())
            if (name.ends_with(".zkn")) {
                EXPECT_TRUE(r.hasFile(name) && r.file(name) == free.file(name)) << c.what << ": " << name;
            }
    }
}
