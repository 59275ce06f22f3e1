/*
 * Checks that controls added to a handle set keep list items with their blanks, start popups and
 * items at fixed values, and refuse unknown names.
 */
#include "platform/controls.h"
#include "platform/error.h"

#include <gtest/gtest.h>

using namespace zk;

TEST(Controls, ListItemsAndValues) {
    Handles h("main");
    Control& list = h.add("pakiety", Kind::ListBox);
    list.setString("+tcp            |-ack            ");
    ASSERT_EQ(list.items().size(), 2u);
    EXPECT_EQ(list.items()[1], "-ack            ");   // blanks kept
    EXPECT_EQ(list.string(), "+tcp            |-ack            ");
    Control& popup = h.add("stracelevel", Kind::Popup);
    // A new popup starts at 1 and a new item starts unchecked, shown as "off".
    EXPECT_EQ(popup.value1(), 1);
    Control& item = h.add("timeint", Kind::Item);
    EXPECT_EQ(item.checkedText(), "off");
    item.setChecked(true);
    EXPECT_EQ(item.checkedText(), "on");
    // An unknown tag throws Error.
    EXPECT_THROW(h["nosuch"], Error);
}
