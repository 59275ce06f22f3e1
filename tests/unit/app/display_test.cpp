// Which platforms count as having a display: a batch run without one ends by itself when its
// script cannot end well (tests/e2e/batch_end_test.cpp runs it).
#include "platform/dialogs.h"

#include <QString>

#include <gtest/gtest.h>

TEST(Display, PlatformsWithoutADisplay) {
    struct Case { const char* what; const char* platform; bool display; };
    const Case cases[] = {
        {.what = "the tests' and servers' platform", .platform = "offscreen", .display = false},
        {.what = "the smallest platform", .platform = "minimal", .display = false},
        {.what = "X11", .platform = "xcb", .display = true},
        {.what = "Wayland", .platform = "wayland", .display = true},
    };
    for (const Case& c : cases) EXPECT_EQ(zk::hasDisplay(QString::fromLatin1(c.platform)), c.display) << c.what;
}
