#include "tests/unit/review/windows_fixture.h"

#include <QListWidget>

using namespace zkreview;

// A click on the item that is already chosen (Ctrl-click in Qt deselects it) still chooses
// that item: the packet-type list's callback always has a value to work on.
TEST_F(Windows, ClickingTheChosenListItemAgainKeepsAValue) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    auto* lw = qobject_cast<QListWidget*>(main()["listapak"].object());
    ASSERT_TRUE(lw);
    ASSERT_GT(lw->count(), 0);
    QListWidgetItem* item = lw->item(0);
    std::string before = s().pole;
    for (int click = 0; click < 2; ++click) {
        item = lw->item(0);
        item->setSelected(false);  // what Qt does to the chosen item on a Ctrl-click
        testing::internal::CaptureStdout();
        emit lw->itemClicked(item);
        QCoreApplication::processEvents();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "click " << click;
        EXPECT_EQ(main()["listapak"].value(), std::vector<double>{1});
    }
    EXPECT_EQ(s().pole, before);  // two clicks on one item: its mark is back where it was
}
