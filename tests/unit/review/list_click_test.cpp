#include "tests/unit/review/windows_fixture.h"

#include <QKeyEvent>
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

// The keyboard reaches the lists too: the arrow keys move the focus, and Space on the
// focused item does what a click on it does (the same callback flips its mark). The focus
// stays where it was when the callback rebuilds the list.
TEST_F(Windows, SpaceOnTheFocusedListItemFlipsItsMarkAsAClickDoes) {
    open(ZK_SOURCE_DIR "/examples/sample.tr", "sample.tr");
    struct Case { const char* list; const char* what; };
    for (const Case c : {Case{"listapak", "packet types"}, Case{"psize", "packet sizes"}}) {
        auto* lw = qobject_cast<QListWidget*>(main()[c.list].object());
        ASSERT_TRUE(lw) << c.what;
        ASSERT_GT(lw->count(), 2) << c.what;
        const std::string before = main()[c.list].string();
        auto mark = [&](int row) { return lw->item(row)->text().toStdString().substr(0, 1); };
        auto press = [&](Qt::Key key, const char* text) {
            QKeyEvent ev(QEvent::KeyPress, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(lw, &ev);
            QCoreApplication::processEvents();
        };
        const std::string first = mark(1), third = mark(2);
        lw->setCurrentRow(1, QItemSelectionModel::NoUpdate);   // focus moved by the arrow keys
        press(Qt::Key_Space, " ");
        EXPECT_EQ(main()[c.list].value(), std::vector<double>{2}) << c.what;
        EXPECT_NE(mark(1), first) << c.what;
        EXPECT_EQ(lw->currentRow(), 1) << c.what;
        press(Qt::Key_Space, " ");
        EXPECT_EQ(mark(1), first) << c.what;                   // twice: back where it was
        EXPECT_EQ(main()[c.list].string(), before) << c.what;
        press(Qt::Key_Down, "");
        press(Qt::Key_Space, " ");
        EXPECT_EQ(main()[c.list].value(), std::vector<double>{3}) << c.what;
        EXPECT_NE(mark(2), third) << c.what;
        press(Qt::Key_Space, " ");
        EXPECT_EQ(main()[c.list].string(), before) << c.what;
    }
}
