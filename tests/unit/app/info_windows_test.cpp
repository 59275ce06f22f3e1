// The statistics window in-process on a real ns-2 trace: the information menu's items, the
// saving of information files and the automatic refresh after a main-window change, through
// the real widgets and window functions.
#include "app/zelkorn.h"
#include "info/commands.h"
#include "load/commands.h"
#include "platform/controls.h"
#include "platform/dialogs.h"
#include "state/registry.h"
#include "state/state.h"
#include "tests/support/qt_app.h"
#include "tests/support/run.h"
#include "tests/support/stand_ins.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QWidget>

#include <filesystem>

using namespace zk;

TEST(InfoWindows, MenuItemsFilesAndRefreshOnARealTrace) {
    testApp();
    shared() = SharedState{};
    registry().clear();
    registerLoadCommands(registry());
    registerInfoCommands(registry());
    registerWindowFunctions(registry());
    zktest::addQuietStandIns(registry());
    zktest::StandIns graphFramework;
    graphFramework.add(registry(), {"cla"});
    testing::internal::CaptureStdout();
    windowedStart({});
    testing::internal::GetCapturedStdout();
    SharedState& s = shared();
    s.AUTOFORMAT = 0;   // the reader chooses by the trace's first lines
    ASSERT_TRUE(s.fhandles && s.shandles);
    Handles& stats = *s.shandles;
    Handles& main = *s.fhandles;

    const std::string dir = zktest::makeTempDir() + "/";
    std::filesystem::copy_file(zktest::fixture("info/info_chain.tr"), dir + "info_chain.tr");
    auto trigger = [&](Handles& h, const char* tag) {
        testing::internal::CaptureStdout();
        qobject_cast<QAction*>(h[tag].object())->trigger();
        return testing::internal::GetCapturedStdout();
    };
    clearDialogAnswers();
    queueDialogAnswer(ChosenFile{"info_chain.tr", dir});
    ASSERT_EQ(trigger(main, "otworz"), "");
    ASSERT_EQ(s.cols.rows(), 451u);

    // the simulation panel: values, the time boxes, its window controls shown
    EXPECT_EQ(trigger(stats, "syminfo"), "");
    EXPECT_TRUE(stats["syminfo"].checked());
    EXPECT_FALSE(qobject_cast<QWidget*>(stats["frame1"].object())->isHidden());
    EXPECT_EQ(stats["lpakd"].string(), "18");
    EXPECT_EQ(stats["wezlyd"].string(), "2");
    EXPECT_EQ(stats["lnod"].string(), "4");
    EXPECT_EQ(main["starttime"].string(), "0.05");
    EXPECT_EQ(main["endtime"].string(), "0.59952");

    // saving on: the files of the panels on show are written at once
    EXPECT_EQ(trigger(stats, "zapisuj_info"), "");
    EXPECT_TRUE(std::filesystem::exists(dir + "info_chain.tr-Simulation info.zkn"));

    // a hop panel switches direct connections off
    main["directcon"].setChecked(true);
    EXPECT_EQ(trigger(stats, "hopnr"), "");
    EXPECT_FALSE(main["directcon"].checked());
    EXPECT_TRUE(std::filesystem::exists(dir + "info_chain.tr-Average number of intermediate nodes between node 0 and node 0.zkn"));

    // the node panel follows the current node while automatic refresh is on
    EXPECT_EQ(trigger(stats, "wezinfo"), "");
    EXPECT_EQ(stats["aktlpakd"].string(), "0");
    EXPECT_EQ(trigger(stats, "autozminf"), "");
    EXPECT_EQ(s.CHECK[Switch::AutoInfoRefresh], 1);
    auto* node = qobject_cast<QLineEdit*>(main["aktwez"].object());
    ASSERT_NE(node, nullptr);
    node->setText("2");
    testing::internal::CaptureStdout();
    emit node->editingFinished();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(stats["aktlpakd"].string(), "18");
    EXPECT_TRUE(std::filesystem::exists(dir + "info_chain.tr-node 2 info.zkn"));

    // switching a panel off hides it and writes nothing
    std::filesystem::remove(dir + "info_chain.tr-node 2 info.zkn");
    EXPECT_EQ(trigger(stats, "wezinfo"), "");
    EXPECT_FALSE(stats["wezinfo"].checked());
    EXPECT_TRUE(qobject_cast<QWidget*>(stats["frame2"].object())->isHidden());
    EXPECT_FALSE(std::filesystem::exists(dir + "info_chain.tr-node 2 info.zkn"));

    s.fig->close();
    registry().clear();
    shared() = SharedState{};
}
