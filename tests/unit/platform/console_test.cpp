#include "platform/console.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(Bledy, MessageTable) {
    EXPECT_EQ(messageText(1), "ERROR: No data! Choose another time interval.");
    EXPECT_EQ(messageText(2), "ERROR: Start time >= End time!");
    EXPECT_EQ(messageText(6), "ERROR: Bad option!");
    EXPECT_EQ(messageText(11), "Cannot calculate in turbo mode!");
    EXPECT_EQ(messageText(16), "ERROR: Cannot detect file format!");
    for (int nr : {0, -1, 17, 99}) EXPECT_EQ(messageText(nr), "") << nr;
}

TEST(Bledy, PrintsOneLineAndReturnsWithoutTerminal) {
    testing::internal::CaptureStdout();
    bledy(2);   // key wait returns at once: the tests' standard input is no terminal
    bledy(99);
    bledy(3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR: Start time >= End time!\nERROR: Cannot open the file!\n");
}
