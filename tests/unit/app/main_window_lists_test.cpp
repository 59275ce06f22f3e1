#include "tests/unit/app/program_windows.h"

#include "platform/text.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QListWidget>

using namespace zktest;

// A click on the item that is already chosen (Ctrl-click in Qt deselects it) still chooses
// that item: the packet-type list's callback always has a value to work on.
TEST_F(ProgramWindows, ClickingTheChosenListItemAgainKeepsAValue) {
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
TEST_F(ProgramWindows, SpaceOnTheFocusedListItemFlipsItsMarkAsAClickDoes) {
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

// A trace's packet types are outside text: the lists and popups of the main window show each
// escaped as messages show it, while the program keeps them as read (the list texts, the
// descriptions and file names made of them); a click on an item marks that packet type.
TEST_F(ProgramWindows, PacketTypesShowEscapedInTheListsAndStayAsReadInTheProgram) {
    struct Case {
        const char* what;
        std::string type;    // in place of "cbr"
        std::string shown;   // as the lists show it
    };
    const Case cases[] = {
        {.what = "a right-to-left override", .type = "c\xe2\x80\xae" "br", .shown = "c\\xe2\\x80\\xaebr"},
        {.what = "an escape byte", .type = "c\x1b" "br", .shown = "c\\x1bbr"},
        {.what = "a C1 control", .type = "c\xc2\x9b" "br", .shown = "c\\xc2\\x9bbr"},
        {.what = "a byte of no character", .type = "c\xff" "br", .shown = "c\\xffbr"},
    };
    for (const Case& c : cases) {
        const std::string trace = replaceAll(zktest::readFile(ZK_SOURCE_DIR "/examples/sample.tr"), " cbr ",
                                             " " + c.type + " ");
        zktest::writeFile(dir + "made.tr", trace);
        open(dir + "made.tr", "types.tr");
        ASSERT_EQ(s().PAKIETY.size(), 3u) << c.what;
        EXPECT_EQ(s().PAKIETY[0].substr(0, c.type.size()), c.type) << c.what;
        auto* lw = qobject_cast<QListWidget*>(main()["listapak"].object());
        ASSERT_TRUE(lw) << c.what;
        // an item is the type's mark and the type
        auto itemIs = [&](char mark) {
            EXPECT_EQ(s().pole.substr(0, 1 + c.type.size()), mark + c.type) << c.what;
            EXPECT_EQ(main()["listapak"].items()[0].substr(0, 1 + c.type.size()), mark + c.type) << c.what;
            EXPECT_EQ(lw->item(0)->text().toStdString().substr(0, 1 + c.shown.size()), mark + c.shown) << c.what;
        };
        const char mark = s().pole[0];
        itemIs(mark);
        for (const char* popup : {"sentpkt", "ackpkt"}) {
            auto* cb = qobject_cast<QComboBox*>(main()[popup].object());
            ASSERT_TRUE(cb) << popup;
            EXPECT_EQ(cb->itemText(0).toStdString().substr(0, c.shown.size()), c.shown) << c.what << ", " << popup;
        }
        // a click on the item marks the type as read
        lw->item(0)->setSelected(true);
        testing::internal::CaptureStdout();
        emit lw->itemClicked(lw->item(0));
        QCoreApplication::processEvents();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << c.what;
        itemIs(mark == '+' ? '-' : '+');
    }
}
